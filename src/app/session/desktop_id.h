#pragma once

#include <string_view>

namespace veltrow::session {

// The one reverse-DNS identifier of the desktop application: the name of its .desktop file,
// AppStream component and icon, and the entry notifications name so the desktop can group them.
inline constexpr std::string_view kDesktopId = "org.veltrow.Veltrow";

}  // namespace veltrow::session
