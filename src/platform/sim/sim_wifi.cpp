#include "platform/sim/sim_wifi.h"

namespace veltrow {
namespace {

// The POSIX errors the platform's scan reports, in its own error domain.
constexpr std::string_view kPosixDomain = "NSPOSIXErrorDomain";
constexpr long long kNetworkDown = 50;
constexpr long long kCanceled = 89;

}  // namespace

std::optional<WifiLinkValues> SimWifiInterface::link() {
  return radio_.wifi(clock_.elapsed());
}

WifiScanResult SimWifiInterface::scan() {
  const std::optional<WifiLinkValues> now = radio_.wifi(clock_.elapsed());
  if (!now || !now->powerOn) {
    return WifiError{std::string(kPosixDomain), kNetworkDown, "Network is down"};
  }
  if (!clock_.wait(kScanSeconds)) {
    return WifiError{std::string(kPosixDomain), kCanceled, "Operation canceled"};
  }
  return radio_.networks();
}

}  // namespace veltrow
