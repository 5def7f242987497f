#pragma once

#include <string_view>

namespace veltrow::gui {

// The one reverse-DNS identifier of the desktop application: the name of its .desktop file,
// AppStream component and icon.
inline constexpr std::string_view kDesktopId = "org.veltrow.Veltrow";

// Ties the application's windows to its desktop entry (so the desktop groups them and shows the
// entry's icon) and gives them the icon: the installed theme's, else the one built in.
// Needs the QGuiApplication.
void applyDesktopIdentity();

}  // namespace veltrow::gui
