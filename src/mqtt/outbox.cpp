/*
 * Keeps incidents in one queue whose first inFlight_ entries carry a message id while the rest
 * still wait, so the count alone finds the next one to hand over. nextIncident() and handedOver()
 * work as a pair, and the queue must not change between them. The state has a single place of its
 * own outside this bound.
 */
#include "mqtt/outbox.h"

#include <algorithm>

namespace veltrow::mqtt {

void Outbox::addIncident(OutMessage message) {
  if (capacity_ == 0) {
    ++dropped_;
    return;
  }
  if (incidents_.size() == capacity_) {
    // The oldest incident may be in flight; without this the count would reach past the
    // handed-over prefix and skip a waiting incident.
    if (incidents_.front().mid) --inFlight_;
    incidents_.pop_front();
    ++dropped_;
  }
  incidents_.push_back(Entry{std::move(message), std::nullopt});
}

void Outbox::setState(OutMessage message) {
  state_ = std::move(message);
}

std::optional<OutMessage> Outbox::takeState() {
  std::optional<OutMessage> state = std::move(state_);
  // A moved-from optional still holds a value, so it has to be emptied explicitly.
  state_.reset();
  return state;
}

void Outbox::restoreState(OutMessage message) {
  if (!state_) state_ = std::move(message);
}

const OutMessage* Outbox::nextIncident() const {
  if (inFlight_ >= kWindow) return nullptr;
  // Handed-over incidents form a prefix: they are handed over in order and acknowledged
  // incidents leave the queue.
  if (inFlight_ >= incidents_.size()) return nullptr;
  return &incidents_[inFlight_].message;
}

void Outbox::handedOver(int mid) {
  if (inFlight_ >= incidents_.size()) return;
  incidents_[inFlight_].mid = mid;
  ++inFlight_;
}

void Outbox::acknowledged(int mid) {
  // Only the handed-over prefix can carry an id.
  const auto end = incidents_.begin() + static_cast<std::ptrdiff_t>(inFlight_);
  const auto it =
      std::find_if(incidents_.begin(), end, [&](const Entry& e) { return e.mid == mid; });
  if (it == end) return;
  incidents_.erase(it);
  --inFlight_;
}

}  // namespace veltrow::mqtt
