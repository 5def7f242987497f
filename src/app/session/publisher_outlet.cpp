#include "app/session/publisher_outlet.h"

#include <algorithm>
#include <string>

namespace veltrow::session {

void PublisherOutlet::observe(const Monitor& monitor) {
  publisher_.update(monitor);
}

std::string PublisherOutlet::finish(std::chrono::milliseconds grace) {
  const std::size_t lost = publisher_.stop(grace);
  // Those still waiting at the end and those the full outbox gave up on the way are told apart:
  // only the first say the broker was away at the end.
  const std::size_t dropped = std::min(lost, publisher_.dropped());
  const std::size_t waiting = lost - dropped;
  if (lost == 0) return "";
  const auto count = [](std::size_t n) {
    return std::to_string(n) + (n == 1 ? " incident was" : " incidents were");
  };
  std::string text = "MQTT: ";
  if (waiting > 0) text += count(waiting) + " not delivered to the broker";
  if (waiting > 0 && dropped > 0) text += " and ";
  if (dropped > 0) text += count(dropped) + " dropped from the full outbox";
  return text + "; the session CSV keeps " + (lost == 1 ? "it." : "them.");
}

std::string PublisherOutlet::problem() const {
  const mqtt::LinkStatus status = publisher_.status();
  const bool refused =
      status.state == mqtt::LinkState::refused || status.state == mqtt::LinkState::untrusted;
  return refused ? "MQTT: " + status.text : "";
}

}  // namespace veltrow::session
