#include "app/gui/gui_extensions.h"

namespace veltrow::gui {

WindowExtensions desktopExtensions(DesktopSession& session) {
  WindowExtensions extensions;
  extensions.timeFormatter = session.timeFormatter.get();
  return extensions;
}

}  // namespace veltrow::gui
