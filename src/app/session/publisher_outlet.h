#pragma once

#include "alerts/outlet.h"
#include "mqtt/publisher.h"

namespace veltrow::session {

// The panel publisher as one of the session's outlets: it queues each change for the broker,
// says so when the broker refuses the panel, and at the end counts what it could not deliver.
class PublisherOutlet final : public IncidentOutlet {
 public:
  explicit PublisherOutlet(mqtt::Publisher& publisher) : publisher_(publisher) {}

  void observe(const Monitor& monitor) override;
  std::string finish(std::chrono::milliseconds grace) override;
  std::string problem() const override;

 private:
  mqtt::Publisher& publisher_;
};

}  // namespace veltrow::session
