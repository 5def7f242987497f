#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/uuid.h"

namespace veltrow {

// The Bluetooth LE peripheral identifier of a device on Linux, where the stack gives none of
// its own: a name-based (version 5) UUID in this project's namespace
// 37E368FE-7679-4E6F-AD3F-DE42616C42CB, named by the adapter's address, "/" and the device's
// address, both normalized ("F0:18:98:2A:4C:7E/C4:7C:8D:6A:11:01").
//
// It is stable across runs and reboots for one adapter, and different for the same keypad on
// another adapter, as a platform identifier is. The BlueZ central gives it to its peripherals
// and the input layer gives the same one to the keypad's input device (from its `phys` and
// `uniq`), which is how the link-signal reader finds the peripheral of an attached keypad.
inline constexpr std::string_view kPeripheralNamespace = "37E368FE-7679-4E6F-AD3F-DE42616C42CB";

// Example: ("f0:18:98:2a:4c:7e", "C4-7C-8D-6A-11-01") gives the identifier named
// "F0:18:98:2A:4C:7E/C4:7C:8D:6A:11:01". None when either text is not a Bluetooth address.
std::optional<Uuid> peripheralIdentifier(std::string_view adapterAddress,
                                         std::string_view deviceAddress);

// The normalized form of a Bluetooth address text: six pairs of hex digits separated by ':' or
// '-', white space around it ignored, any letter case. None for anything else.
// Example: " c4-7c-8d-6a-11-01\n" gives "C4:7C:8D:6A:11:01".
std::optional<std::string> bluetoothAddress(std::string_view text);

}  // namespace veltrow
