#pragma once

#include <optional>
#include <set>
#include <string>

#include "radio/bluetooth_inventory.h"
#include "radio/radio_seams.h"

namespace veltrow::Radio {

// One Bluetooth report: the document from `seams.report`, parsed, with the live link signal
// of connected classic keypads laid over it.
//
// `selected` holds the normalized device addresses of the slots. For each of them that the
// report lists as connected, `seams.linkSignal` (when present) is asked for the open link;
// when the system holds one and its signal lies in −127…20 dBm and is not 0, that strength
// replaces the report's, with source "Connected link". Devices outside `selected` keep what
// the report says.
//
// None when `seams.report` is null, gives no document, or the document is not a usable
// report. Blocking for as long as the report takes (seconds); run on the serial background
// queue, never on the main thread.
std::optional<BluetoothInventory> bluetooth(const RadioSeams& seams,
                                            const std::set<std::string>& selected);

}  // namespace veltrow::Radio
