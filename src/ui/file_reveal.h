#pragma once

#include <filesystem>

namespace veltrow {

// Shows `file` selected in the system's file manager. On Linux it asks the desktop's file
// manager over D-Bus (org.freedesktop.FileManager1.ShowItems) without waiting for it; when no
// session bus or file manager answers, the file's folder is opened instead.
void revealInFileManager(const std::filesystem::path& file);

}  // namespace veltrow
