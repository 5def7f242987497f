#pragma once

#include <optional>

#include "platform/sim/sim_clock.h"
#include "platform/sim/sim_radio.h"
#include "seams/wifi_interface.h"

namespace veltrow {

// The simulated Wi-Fi interface: the scenario's raw link values (signal jittered by up to
// 2 dB each second, noise raised inside a noise burst) and its networks for a scan. Reads only
// the immutable radio model and the clock, so the sample probes and a survey may call it at
// the same time.
class SimWifiInterface final : public WifiInterface {
 public:
  // A scan blocks this long under real-time pacing, as a real one takes a few seconds.
  static constexpr double kScanSeconds = 3.0;

  SimWifiInterface(const SimRadio& radio, const SimClock& clock) : radio_(radio), clock_(clock) {}

  std::optional<WifiLinkValues> link() override;
  // The scenario's networks. Fails as the system does when the interface is off ("Network is
  // down") or the wait was interrupted for shutdown ("Operation canceled").
  WifiScanResult scan() override;

 private:
  const SimRadio& radio_;
  const SimClock& clock_;
};

}  // namespace veltrow
