#pragma once

#include <filesystem>
#include <optional>

namespace veltrow {

// Whether a run watches the system's radios or a simulated radio world.
enum class RunMode { system, simulated };

// The folders the application keeps its files in, below the platform's per-user data folder.
// Nothing here creates a folder: the session log creates its own when it opens a file.
struct AppFolders {
  // The per-user data folder: ~/Library/Application Support on macOS, ~/.local/share (or
  // $XDG_DATA_HOME) on Linux. Empty when the platform reports none.
  std::filesystem::path dataRoot;

  // The folders of the running platform.
  static AppFolders standard();

  // The folder of the session CSV files: dataRoot/"Veltrow/Sessions", or
  // dataRoot/"Veltrow/Simulated sessions" for simulated runs, so simulated sessions never mix
  // with recorded ones. None when there is no data folder.
  std::optional<std::filesystem::path> sessions(RunMode mode) const;

  // The INI file of the preferences of simulated runs: dataRoot/"Veltrow/Simulated
  // preferences.ini". None when there is no data folder.
  std::optional<std::filesystem::path> simulatedPreferences() const;

  bool operator==(const AppFolders&) const = default;
};

}  // namespace veltrow
