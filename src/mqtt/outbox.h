#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace veltrow::mqtt {

// One message for the broker.
struct OutMessage {
  std::string topic;
  std::string payload;

  bool operator==(const OutMessage&) const = default;
};

// What waits for the broker: incidents in the order they were raised, each kept until the
// broker has acknowledged it, and the latest state (a newer one replaces the waiting one).
// Bounded: when full, the oldest incident gives way and is counted as dropped. Not locked; the
// publisher holds its own lock around every call.
class Outbox {
 public:
  static constexpr std::size_t kCapacity = 10000;
  // Incidents handed to the client library and not yet acknowledged, at most.
  static constexpr std::size_t kWindow = 100;

  explicit Outbox(std::size_t capacity = kCapacity) : capacity_(capacity) {}

  void addIncident(OutMessage message);
  void setState(OutMessage message);

  // The waiting state, taken out; none when no newer state waits.
  std::optional<OutMessage> takeState();
  // Puts back a state that could not be handed over, unless a newer one came meanwhile.
  void restoreState(OutMessage message);

  // The oldest incident not handed over yet, while fewer than kWindow are in flight.
  const OutMessage* nextIncident() const;
  // The incident nextIncident() gave was handed over as message `mid`.
  void handedOver(int mid);
  // The broker acknowledged message `mid`; unknown ids are ignored. A lost connection changes
  // nothing here: the client library keeps what it was handed and sends it again itself after
  // the next connect, under the same id, so each reconnect sends an incident in flight once.
  void acknowledged(int mid);

  // Incidents not yet acknowledged.
  std::size_t waiting() const { return incidents_.size(); }
  std::size_t dropped() const { return dropped_; }
  bool empty() const { return incidents_.empty() && !state_; }

 private:
  struct Entry {
    OutMessage message;
    std::optional<int> mid;
  };

  std::size_t capacity_;
  std::deque<Entry> incidents_;
  std::size_t inFlight_ = 0;
  std::optional<OutMessage> state_;
  std::size_t dropped_ = 0;
};

}  // namespace veltrow::mqtt
