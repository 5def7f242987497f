#pragma once

#include <optional>

namespace veltrow {

// One 2.4 GHz channel of a Wi-Fi survey.
struct WiFiChannelSummary {
  int id = 0;        // channel number; also the identity
  int networks = 0;  // networks found on it
  std::optional<int> strongest;  // dBm

  bool operator==(const WiFiChannelSummary&) const = default;
};

}  // namespace veltrow
