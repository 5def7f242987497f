#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "engine/monitor.h"
#include "platform/sim/scenario.h"
#include "platform/sim/scenario_driver.h"
#include "platform/sim/sim_world.h"
#include "seams/manual_runtime.h"
#include "seams/preferences.h"
#include "seams/time_formatter.h"
#include "sessionlog/recorded_session.h"
#include "support/fake_session_files.h"

namespace veltrow {

// The real engine running on the simulated world in virtual time, its operator part played by
// the scenario driver from the scenario's start.
class SimSession {
 public:
  explicit SimSession(const Scenario& scenario, bool startSession = true);
  ~SimSession();

  // Moves virtual time on by `seconds`, running everything that falls due.
  void run(double seconds) { runtime.advance(seconds); }
  // The session CSV written so far, as the recorded-session reader reads it back from a file.
  RecordedSession recorded() const;
  // The CSV's event rows as (seconds from the start, kind, detail), in file order.
  std::vector<std::tuple<int, std::string, std::string>> events() const;
  // The same, only those of one kind, as (seconds, detail).
  std::vector<std::pair<int, std::string>> events(std::string_view kind) const;

  ManualRuntime runtime;
  SimWorld world;
  MemoryPreferences preferences;
  FakeSessionFiles files;
  FixedOffsetTimeFormatter formatter;
  Monitor monitor;
  ScenarioDriver driver;
  TimePoint start;
};

}  // namespace veltrow
