#pragma once

#include <memory>

#include "app/session/radio_world.h"
#include "seams/runtime.h"

namespace veltrow::session {

// The radios of this computer, as far as this build has backends for them. This is the one
// place that chooses the backends: a service without one stays absent (no Wi-Fi, no link
// signal, no HID input, centrals that report "unsupported"), and the engine shows its
// "unavailable" statuses for it; nothing is made up.
//
// Where the macOS report tool exists: the Bluetooth report from /usr/sbin/system_profiler and
// Bluetooth LE centrals that report "unsupported". Elsewhere, in a build with the Linux
// backends: BlueZ, evdev and nl80211, each where the machine has it. Make on the main thread
// once the QCoreApplication exists; `runtime` must outlive the result.
std::unique_ptr<RadioWorld> makeSystemRadios(Runtime& runtime);

}  // namespace veltrow::session
