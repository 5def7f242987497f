#pragma once

#include "app/session/desktop_id.h"

namespace veltrow::gui {

using session::kDesktopId;

// Ties the application's windows to its desktop entry (so the desktop groups them and shows the
// entry's icon) and gives them the icon: the installed theme's, else the one built in.
// Needs the QGuiApplication.
void applyDesktopIdentity();

}  // namespace veltrow::gui
