#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include "seams/wifi_interface.h"

namespace veltrow {

// A scripted Wi-Fi interface. It starts as a powered interface on 2.4 GHz channel 6; tests set
// the link values (or none: no interface) and what the next scans return. Safe to use from the
// background jobs of a runtime while the test thread scripts it.
class FakeWifi final : public WifiInterface {
 public:
  FakeWifi();

  // The values `link()` returns; none stands for a computer without a Wi-Fi interface.
  void setLink(std::optional<WifiLinkValues> link);
  // Every later scan finds these networks.
  void setNetworks(std::vector<WifiNetworkValues> networks);
  // Every later scan fails with this error.
  void failScan(WifiError error);

  int linkReads() const;
  int scans() const;

  std::optional<WifiLinkValues> link() override;
  WifiScanResult scan() override;

  // A powered link on a 2.4 GHz channel with a signal, as a starting point for scripts.
  static WifiLinkValues poweredLink(long long channel = 6);
  static WifiNetworkValues network(long long channel, long long band, long long rssi);

 private:
  mutable std::mutex mutex_;
  std::optional<WifiLinkValues> link_;
  WifiScanResult scanResult_;
  int linkReads_ = 0;
  int scans_ = 0;
};

}  // namespace veltrow
