#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/cli/arguments.h"
#include "radio/bluetooth_inventory.h"

namespace veltrow::cli {

// Saved reports are a few hundred kilobytes; anything past this is not one.
inline constexpr std::size_t kLargestReport = std::size_t{256} * 1024 * 1024;

// The report as Veltrow reads it: the controller's properties, then a table of the devices
// by address with name, connection, strength ("-54 dBm" or "—"), source and whether each
// counts as a Bluetooth LE keyboard or keypad ("yes"/"no").
std::string reportText(const BluetoothInventory& inventory);

// The report as one JSON object and a line feed: {"controller":{…},"devices":[{"id":"…",
// "name":"…","link":"Connected","strength":-60,"source":"Mac report","bleKeyboard":false},…]}
// with the devices in ascending order of id and "strength" null when absent.
std::string reportJson(const BluetoothInventory& inventory);

// `veltrow-cli report`: parses options.file like a live report and prints what it holds.
// An unreadable file gives "Could not read the file “FILE”: <reason>." on `err` and kExitUsage;
// one that holds no usable report gives "No usable Bluetooth report in FILE." and kExitFailure.
// Nothing reaches `out` then.
int reportCommand(const ReportOptions& options, std::ostream& out, std::ostream& err);

}  // namespace veltrow::cli
