/*
 * Answers link and scan requests from two stored values that the setters replace, and counts the
 * requests. One mutex guards the values and the counters, so a caller gets a whole copy of either
 * the old or the new script. Reading uses nothing up: the same answer repeats until it is
 * replaced.
 */
#include "support/fake_wifi.h"

namespace veltrow {

FakeWifi::FakeWifi() : link_(poweredLink()), scanResult_(std::vector<WifiNetworkValues>{}) {}

void FakeWifi::setLink(std::optional<WifiLinkValues> link) {
  std::lock_guard lock(mutex_);
  link_ = std::move(link);
}

void FakeWifi::setNetworks(std::vector<WifiNetworkValues> networks) {
  std::lock_guard lock(mutex_);
  scanResult_ = std::move(networks);
}

void FakeWifi::failScan(WifiError error) {
  std::lock_guard lock(mutex_);
  // Networks and error share one slot, so the later of `setNetworks` and `failScan` wins.
  scanResult_ = std::move(error);
}

int FakeWifi::linkReads() const {
  std::lock_guard lock(mutex_);
  return linkReads_;
}

int FakeWifi::scans() const {
  std::lock_guard lock(mutex_);
  return scans_;
}

std::optional<WifiLinkValues> FakeWifi::link() {
  std::lock_guard lock(mutex_);
  ++linkReads_;
  return link_;
}

WifiScanResult FakeWifi::scan() {
  std::lock_guard lock(mutex_);
  ++scans_;
  return scanResult_;
}

WifiLinkValues FakeWifi::poweredLink(long long channel) {
  WifiLinkValues link;
  link.powerOn = true;
  link.channel = WifiChannelValues{channel, 1, 1};
  link.rssi = -55;
  link.noise = -92;
  link.transmitRate = 144.0;
  link.phyMode = 4;
  link.security = 4;
  link.interfaceName = "en0";
  link.ssid = "Judging Hall";
  link.bssid = "a4:2b:8c:10:22:3e";
  link.countryCode = "DE";
  return link;
}

WifiNetworkValues FakeWifi::network(long long channel, long long band, long long rssi) {
  return WifiNetworkValues{WifiChannelValues{channel, band, 1}, rssi};
}

}  // namespace veltrow
