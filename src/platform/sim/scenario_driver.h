#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/monitor.h"
#include "platform/sim/scenario.h"
#include "seams/runtime.h"

namespace veltrow {

// Plays a scenario's operator part on the engine: the initial slot assignment, the start of
// the session, and every action at its time (marking a position, reassigning slots, a Wi-Fi
// survey, stopping), all through the engine's own operations and on the runtime's timers.
// Main thread only; the monitor and the runtime must outlive the driver.
class ScenarioDriver {
 public:
  ScenarioDriver(Monitor& monitor, Runtime& runtime, const Scenario& scenario);
  ~ScenarioDriver();
  ScenarioDriver(const ScenarioDriver&) = delete;
  ScenarioDriver& operator=(const ScenarioDriver&) = delete;

  // Applies the scenario's `slots` (when it lists any: they become the whole assignment, slots
  // it leaves out unassigned), starts the session when `startSession`, then performs each
  // action at its time counted from this call — those at 0 at once. Begin at the moment the
  // world is made, so that both count time alike. Marking a position and surveying need a
  // running session: when one falls due before the session runs, it and the actions after it
  // wait for the start, so a window's demo still plays them once its operator starts it.
  // Calling it again does nothing.
  void begin(bool startSession = true);

  bool finished() const { return performed_ == actions_.size(); }
  // The times (seconds) of assignments the engine refused: the merged slots held one keypad
  // or signal twice. The initial assignment counts as time 0.
  const std::vector<double>& refusedAssignments() const { return refused_; }

 private:
  void schedule();
  void perform(const ScenarioAction& action);
  // The engine's slots with `changes` laid over them; each listed slot is replaced whole.
  std::vector<Slot> merged(const std::vector<Slot>& changes, bool whole) const;
  double elapsed() const;

  Monitor& monitor_;
  Runtime& runtime_;
  std::vector<Slot> slots_;
  std::vector<ScenarioAction> actions_;
  bool begun_ = false;
  std::chrono::steady_clock::time_point origin_{};
  std::size_t performed_ = 0;
  std::vector<double> refused_;
  std::unique_ptr<Timer> timer_;
};

}  // namespace veltrow
