/*
 * Joins a simulated world and the scenario's operator behind the one RadioWorld interface. The
 * world is built at once and supplies the seams, centrals, HID input and activity; the operator's
 * driver exists only from attach() until interrupt(). Refused assignments are kept by the driver,
 * so problems() is empty outside that span.
 */
#include "app/session/simulated_world.h"

#include <fmt/format.h>

#include <optional>

#include "engine/monitor.h"
#include "platform/sim/scenario_driver.h"
#include "platform/sim/sim_world.h"

namespace veltrow::session {
namespace {

class SimulatedWorld final : public RadioWorld {
 public:
  SimulatedWorld(Runtime& runtime, const Scenario& scenario, SimPacing pacing)
      : runtime_(runtime), world_(scenario, runtime, pacing) {}

  RadioSeams radio() override { return world_.radioSeams(); }
  BleCentralFactory& centrals() override { return world_.centrals(); }
  HidInput* hid() override { return &world_.hid(); }
  ActivityAssertion* activity() override { return &world_.activity(); }

  // The scenario's operator: its assignment first, then its actions on their times. The
  // session itself is started by the caller, after the command line's own assignments.
  void attach(Monitor& monitor) override {
    driver_.emplace(monitor, runtime_, world_.scenario());
    driver_->begin(false);
  }

  std::vector<std::string> problems() const override {
    std::vector<std::string> out;
    if (!driver_) return out;
    // One message for each refused assignment, with its scenario time in seconds, in the order the
    // driver holds them.
    for (const double at : driver_->refusedAssignments()) {
      out.push_back(fmt::format(
          "The scenario\u2019s assignment at {} s was refused: it gives one keypad or advertising "
          "signal to two slots.",
          at));
    }
    return out;
  }

  void interrupt() override {
    // The driver goes before the waits are interrupted. Read problems() earlier, as the refusals
    // go with it.
    driver_.reset();
    world_.interruptWaits();
  }

 private:
  Runtime& runtime_;
  // Declared before driver_, so it is destroyed after the driver that was built from its scenario.
  SimWorld world_;
  std::optional<ScenarioDriver> driver_;
};

}  // namespace

std::unique_ptr<RadioWorld> makeSimulatedWorld(Runtime& runtime, const Scenario& scenario,
                                               SimPacing pacing) {
  return std::make_unique<SimulatedWorld>(runtime, scenario, pacing);
}

}  // namespace veltrow::session
