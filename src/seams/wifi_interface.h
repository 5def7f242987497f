#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace veltrow {

// A channel as the Wi-Fi stack reports it, with the stack's own codes.
struct WifiChannelValues {
  long long number = 0;  // channel number; 0 or below means none
  long long band = 0;    // 1 = 2.4 GHz, 2 = 5 GHz, 3 = 6 GHz, anything else unknown
  long long width = 0;   // 1 = 20, 2 = 40, 3 = 80, 4 = 160 MHz, anything else unknown

  bool operator==(const WifiChannelValues&) const = default;
};

// The current link of the Wi-Fi interface, unprocessed: the core maps the codes to texts and
// decides which measurements are valid.
struct WifiLinkValues {
  bool powerOn = false;
  std::optional<WifiChannelValues> channel;  // none when no channel is reported
  long long rssi = 0;                        // dBm; 0 means no measurement
  long long noise = 0;                       // dBm; 0 means no measurement
  double transmitRate = 0;                   // Mbit/s; 0 means none
  long long phyMode = 0;                     // 1 = 802.11a … 7 = 802.11be; 0 none
  long long security = -1;  // 0 = open … 15 = enhanced open transition; others unknown
  std::optional<std::string> interfaceName;  // "en0"
  std::optional<std::string> ssid;
  std::optional<std::string> bssid;        // "a4:2b:8c:10:22:3e"
  std::optional<std::string> countryCode;  // "DE"

  bool operator==(const WifiLinkValues&) const = default;
};

// One network found by a scan.
struct WifiNetworkValues {
  std::optional<WifiChannelValues> channel;
  long long rssi = 0;  // dBm; 0 means no measurement

  bool operator==(const WifiNetworkValues&) const = default;
};

// A failure as the platform reports it.
struct WifiError {
  std::string domain;
  long long code = 0;
  std::string description;  // a sentence for the user

  bool operator==(const WifiError&) const = default;
};

// The networks a scan found, or why it failed.
using WifiScanResult = std::variant<std::vector<WifiNetworkValues>, WifiError>;

// The computer's default Wi-Fi interface. Called from background threads (the sample probes and
// the channel survey may overlap), so implementations must be safe to call concurrently.
class WifiInterface {
 public:
  virtual ~WifiInterface() = default;
  // The link values of the default interface; none when the computer has no Wi-Fi interface.
  virtual std::optional<WifiLinkValues> link() = 0;
  // Scans for nearby networks of every name, hidden ones left out. Blocks for several seconds.
  virtual WifiScanResult scan() = 0;
};

}  // namespace veltrow
