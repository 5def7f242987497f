#pragma once

#include <memory>

#include "app/cli/radio_world.h"
#include "seams/runtime.h"

namespace veltrow::cli {

// The radios of this computer, as far as this build has backends for them. This is the one
// place that chooses the backends: a service without one stays absent (no Wi-Fi, no link
// signal, no HID input, centrals that report "unsupported"), and the engine shows its
// "unavailable" statuses for it; nothing is made up.
//
// Today: the Bluetooth report from /usr/sbin/system_profiler where that tool exists, and
// Bluetooth LE centrals that report "unsupported". `runtime` must outlive the result.
std::unique_ptr<RadioWorld> makeSystemRadios(Runtime& runtime);

}  // namespace veltrow::cli
