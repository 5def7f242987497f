#include "platform/qt/app_folders.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace veltrow {

namespace {

const std::filesystem::path kAppFolder = "Veltrow";

}  // namespace

AppFolders AppFolders::standard() {
  // The generic location is the bare per-user folder; the application location would append
  // the organization and application names a second time.
  const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (root.isEmpty()) return {};
  return {.dataRoot = QFileInfo(root).filesystemFilePath()};
}

std::optional<std::filesystem::path> AppFolders::sessions(RunMode mode) const {
  if (dataRoot.empty()) return std::nullopt;
  return dataRoot / kAppFolder / (mode == RunMode::simulated ? "Simulated sessions" : "Sessions");
}

std::optional<std::filesystem::path> AppFolders::simulatedPreferences() const {
  if (dataRoot.empty()) return std::nullopt;
  return dataRoot / kAppFolder / "Simulated preferences.ini";
}

}  // namespace veltrow
