#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace veltrow {
class MainWindow;
class ManualRuntime;
class Monitor;
}  // namespace veltrow

namespace veltrow::gui {

// Runs the session for a simulated minute with monitoring started, then writes one PNG per page
// (named by the page's case: keypads.png, graphs.png, …) and one per sheet (position.png,
// assign.png, device.png) into `folder`, at the window's size. Pages and sheets not available in
// this build are left out. Returns the files written, or throws nothing and returns an empty
// list with `error` set when the folder cannot be made or a picture cannot be saved.
// `pictured`, when given, sees each window or sheet just before its picture is taken.
std::vector<std::filesystem::path> takeScreenshots(
    Monitor& monitor, ManualRuntime& runtime, MainWindow& window,
    const std::filesystem::path& folder, std::string& error,
    const std::function<void(QWidget&)>& pictured = {});

}  // namespace veltrow::gui
