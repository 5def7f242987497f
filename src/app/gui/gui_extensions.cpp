/*
 * Collects the session's services into the extensions the window is built with, and adds the venue
 * page, the engine hook and the link line only when a broker link exists. The callbacks keep plain
 * pointers into the session, so the session must outlive the window that holds them.
 */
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
  extensions.alerts = session.alerts.get();
  extensions.preferences = session.preferences.get();
  if (session.mqtt) {
    VenueFeed* feed = session.mqtt->feed.get();
    mqtt::Publisher* publisher = session.mqtt->publisher.get();
    Monitor* monitor = session.monitor.get();
    extensions.pages[MonitorPage::venue] = [feed](PageContext&, QWidget* parent) -> QWidget* {
      return new VenuePage(*feed, parent);
    };
    extensions.engineChanged = [publisher, monitor] { publisher->update(*monitor); };
    // The second value is true in every link state but connected, so a link still being set up is
    // marked as well.
    extensions.linkLine = [publisher] {
      return LinkLine{publisher->summary(), publisher->status().state != mqtt::LinkState::connected};
    };
  }
  return extensions;
}

}  // namespace veltrow::gui
