#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/session/radio_world.h"
#include "engine/monitor.h"
#include "mqtt/publisher.h"
#include "platform/posix/posix_session_files.h"
#include "platform/sim/scenario.h"
#include "seams/manual_runtime.h"
#include "seams/preferences.h"

namespace veltrow::test {

// One simulated panel in the test's process: the built-in scenario on a virtual clock, its
// session CSV in `folder`, and a publisher to the broker fed by the engine's change handler.
struct PanelRig {
  PanelRig(const std::string& name, const mqtt::Settings& settings,
           const std::filesystem::path& folder);
  ~PanelRig();

  void start();
  // Moves the virtual clock on, one second at a time.
  void advance(double seconds);
  void stopSession();
  // The session CSV.
  std::filesystem::path csv() const;

  Scenario scenario;
  std::filesystem::path folder;
  ManualRuntime runtime;
  MemoryPreferences preferences;
  std::unique_ptr<session::RadioWorld> world;
  PosixSessionFiles files;
  std::unique_ptr<Monitor> monitor;
  mqtt::Publisher publisher;
};

}  // namespace veltrow::test
