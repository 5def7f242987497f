#pragma once

#include <memory>

#include "seams/ble_central.h"
#include "seams/runtime.h"

namespace veltrow {

// Bluetooth LE where this build has no backend for the platform. Each central reports the state
// `unsupported` once, soon after it is made (posted to the main thread, never from inside the
// factory call), scans nothing, knows no peripherals, and answers a connect with
// didFailToConnect and kAbsentCentralError. The engine then shows "Bluetooth scanning
// unavailable".
class AbsentBleCentralFactory final : public BleCentralFactory {
 public:
  // `runtime` must outlive the factory and every central it makes.
  explicit AbsentBleCentralFactory(Runtime& runtime) : runtime_(runtime) {}

  std::unique_ptr<BleCentral> makeCentral(BleCentralDelegate* delegate) override;

 private:
  Runtime& runtime_;
};

inline constexpr const char* kAbsentCentralError =
    "Bluetooth LE is not available on this computer.";

}  // namespace veltrow
