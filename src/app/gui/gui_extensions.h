#pragma once

#include "app/gui/desktop_session.h"
#include "ui/window_context.h"

namespace veltrow::gui {

// The pages and sheets the window gets beyond its own, wired to the session's services.
WindowExtensions desktopExtensions(DesktopSession& session);

}  // namespace veltrow::gui
