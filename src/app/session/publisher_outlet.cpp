#include "app/session/publisher_outlet.h"

namespace veltrow::session {

void PublisherOutlet::observe(const Monitor& monitor) {
  publisher_.update(monitor);
}

std::string PublisherOutlet::finish(std::chrono::milliseconds grace) {
  const std::size_t lost = publisher_.stop(grace);
  if (lost == 0) return "";
  return "MQTT: " + std::to_string(lost) + (lost == 1 ? " incident was" : " incidents were") +
         " not delivered to the broker; the session CSV keeps " + (lost == 1 ? "it." : "them.");
}

std::string PublisherOutlet::problem() const {
  const mqtt::LinkStatus status = publisher_.status();
  const bool refused =
      status.state == mqtt::LinkState::refused || status.state == mqtt::LinkState::untrusted;
  return refused ? "MQTT: " + status.text : "";
}

}  // namespace veltrow::session
