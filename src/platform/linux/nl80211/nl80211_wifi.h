#pragma once

#include <optional>
#include <string>

#include "seams/wifi_interface.h"

namespace veltrow {

struct Nl80211Options {
  // The interface to report, "wlp2s0"; none: the first station interface that is up.
  std::optional<std::string> interfaceName;
};

// The Wi-Fi interface over nl80211 (generic netlink, libnl-genl).
//
// `link` asks GET_INTERFACE, then for the chosen interface GET_STATION (signal, transmit rate
// and radio mode), GET_SURVEY (noise of the channel in use), GET_SCAN (SSID, BSSID and
// security of the BSS joined) and GET_REG (country); see `linkValues`. None without a station
// interface, or when the kernel has no nl80211 (no wireless driver loaded).
//
// `scan` reads the kernel's cached scan results (GET_SCAN): asking for a fresh scan needs
// network-admin rights, and the system's network manager scans regularly anyway.
//
// Every call opens a netlink socket of its own, with a receive timeout, so calls from the
// serial queue and the pool may overlap and none can hang.
class Nl80211Wifi final : public WifiInterface {
 public:
  explicit Nl80211Wifi(Nl80211Options options = {}) : options_(std::move(options)) {}

  std::optional<WifiLinkValues> link() override;
  WifiScanResult scan() override;

  // Whether the kernel offers the nl80211 family at all.
  static bool available();

 private:
  Nl80211Options options_;
};

inline constexpr const char* kNl80211ErrorDomain = "nl80211";
inline constexpr const char* kNoWifiInterface = "No Wi-Fi interface was found.";
inline constexpr const char* kScanUnreadable = "The Wi-Fi scan results could not be read.";

}  // namespace veltrow
