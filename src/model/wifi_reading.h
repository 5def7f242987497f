#pragma once

#include <optional>
#include <string>

namespace veltrow {

// The computer's current Wi-Fi link. The default value is the empty reading.
struct WiFiReading {
  std::string band;               // "2.4 GHz", "5 GHz", …
  std::optional<int> channel;
  std::optional<int> signal;      // dBm
  std::optional<int> noise;       // dBm
  std::string status = "Unavailable";
  std::optional<std::string> interfaceName;
  std::optional<std::string> network;
  std::optional<std::string> bssid;
  std::optional<int> width;       // MHz
  std::optional<double> rate;     // Mbit/s
  std::optional<std::string> phy;
  std::optional<std::string> security;
  std::optional<std::string> country;

  std::optional<int> snr() const {
    if (signal && noise) return *signal - *noise;
    return std::nullopt;
  }
  // `status` without a channel, else "band · Ch N".
  std::string label() const;

  bool operator==(const WiFiReading&) const = default;
};

}  // namespace veltrow
