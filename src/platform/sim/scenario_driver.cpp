#include "platform/sim/scenario_driver.h"

#include <algorithm>

namespace veltrow {
namespace {

// Actions run this much after their time, for the same reason the world's changes do: a
// rounded timer delay must never put an action before its moment.
constexpr double kLate = 1e-6;
// How often an action that needs a running session looks again while the session waits for
// its start (in the window, for the operator's button).
constexpr double kSessionPoll = 0.5;

bool needsSession(const ScenarioAction& action) {
  return action.kind == ScenarioAction::Kind::markPosition ||
         action.kind == ScenarioAction::Kind::survey;
}

}  // namespace

ScenarioDriver::ScenarioDriver(Monitor& monitor, Runtime& runtime, const Scenario& scenario)
    : monitor_(monitor), runtime_(runtime), slots_(scenario.slots), actions_(scenario.actions) {}

ScenarioDriver::~ScenarioDriver() = default;

double ScenarioDriver::elapsed() const {
  return std::chrono::duration<double>(runtime_.uptime() - origin_).count();
}

std::vector<Slot> ScenarioDriver::merged(const std::vector<Slot>& changes, bool whole) const {
  std::vector<Slot> proposal = monitor_.slots();
  if (whole) {
    for (Slot& slot : proposal) slot = Slot(slot.id);
  }
  for (const Slot& change : changes) {
    const auto it = std::find_if(proposal.begin(), proposal.end(),
                                 [&](const Slot& s) { return s.id == change.id; });
    if (it != proposal.end()) *it = change;
  }
  return proposal;
}

void ScenarioDriver::begin(bool startSession) {
  if (begun_) return;
  begun_ = true;
  origin_ = runtime_.uptime();
  if (!slots_.empty() && !monitor_.assign(merged(slots_, true))) refused_.push_back(0);
  if (startSession) monitor_.start();
  schedule();
}

void ScenarioDriver::schedule() {
  timer_.reset();
  while (performed_ < actions_.size() && actions_[performed_].at <= elapsed() + kLate / 2) {
    // Marking and surveying mean nothing without a session: they wait for one, and the
    // actions after them keep their order.
    if (needsSession(actions_[performed_]) && !monitor_.running()) {
      timer_ = runtime_.startTimer(kSessionPoll, false, [this] { schedule(); });
      return;
    }
    perform(actions_[performed_++]);
  }
  if (performed_ == actions_.size()) return;
  const double delay = std::max(0.0, actions_[performed_].at - elapsed() + kLate);
  timer_ = runtime_.startTimer(delay, false, [this] { schedule(); });
}

void ScenarioDriver::perform(const ScenarioAction& action) {
  switch (action.kind) {
    case ScenarioAction::Kind::markPosition:
      monitor_.markPosition(action.position);
      break;
    case ScenarioAction::Kind::assign:
      if (!monitor_.assign(merged(action.slots, false))) refused_.push_back(action.at);
      break;
    case ScenarioAction::Kind::survey:
      monitor_.survey();
      break;
    case ScenarioAction::Kind::stop:
      monitor_.stop();
      break;
  }
}

}  // namespace veltrow
