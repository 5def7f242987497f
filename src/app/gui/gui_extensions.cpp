#include "app/gui/gui_extensions.h"

#include "ui/radio_environment.h"
#include "app/gui/venue_link.h"

namespace veltrow::gui {

WindowExtensions desktopExtensions(DesktopSession& session) {
  session::RadioWorld* world = session.world.get();
  WindowExtensions extensions =
      radioEnvironmentExtensions(world->centrals(), world->hid(), world->radio(), {},
                                 [world] { return world->radioNote(); });
  extensions.timeFormatter = session.timeFormatter.get();
  extensions.alerts = session.alerts;
  extensions.outlets = &session.outlets;
  extensions.preferences = session.preferences.get();
  // The session folder is locked while this window records, as veltrow-cli monitor locks it.
  extensions.beforeStart = [&session]() -> std::string {
    if (auto error = session::lockSessionsFolder(session, "veltrow")) return error->message;
    return {};
  };
  extensions.afterStop = [&session] { session.folderLock.reset(); };
  if (session.mqtt) {
    VenueFeed* feed = session.mqtt->feed.get();
    mqtt::Publisher* publisher = session.mqtt->publisher.get();
    extensions.pages[MonitorPage::venue] = [feed](PageContext&, QWidget* parent) -> QWidget* {
      return new VenuePage(*feed, parent);
    };
    extensions.linkLine = [publisher] {
      return LinkLine{publisher->summary(), publisher->status().state != mqtt::LinkState::connected};
    };
  }
  return extensions;
}

}  // namespace veltrow::gui
