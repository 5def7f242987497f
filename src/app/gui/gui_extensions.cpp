#include "app/gui/gui_extensions.h"

#include "ui/radio_environment.h"

namespace veltrow::gui {

WindowExtensions desktopExtensions(DesktopSession& session) {
  WindowExtensions extensions = radioEnvironmentExtensions(
      session.world->centrals(), session.world->hid(), session.world->radio());
  extensions.timeFormatter = session.timeFormatter.get();
  extensions.alerts = session.alerts.get();
  extensions.preferences = session.preferences.get();
  return extensions;
}

}  // namespace veltrow::gui
