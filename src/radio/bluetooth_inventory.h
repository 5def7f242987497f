#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/accessory.h"
#include "model/attached_keypad.h"
#include "model/reading.h"
#include "model/slot.h"

namespace veltrow {

// The parsed Bluetooth system report: every device the Mac knows, connected or not, and the
// properties of its Bluetooth controller. A plain value, made fresh by every report.
struct BluetoothInventory {
  DeviceMap devices;  // by normalized address ("AA:BB:CC:DD:EE:FF"), the same text as each id
  std::map<std::string, std::string> controller;  // controller properties, as text

  // The pure parser of the report's JSON document (the `system_profiler -json
  // SPBluetoothDataType` layout). Takes the raw bytes of the document; gives none when they are
  // not JSON, lack a list "SPBluetoothDataType" of objects, list no controller whose
  // "controller_state" is "attrib_on", or hold a device group of the wrong shape. Devices come
  // from the first such controller; one without a usable "device_address" is skipped, one with
  // an unreadable "device_rssi" just has no strength. Never throws, whatever the bytes.
  static std::optional<BluetoothInventory> report(std::string_view document);

  // Each property value as text: texts unchanged, numbers in decimal ("-54", "3.5"), booleans
  // "true"/"false", null "null", lists and objects as JSON indented by two spaces with the
  // object keys in ascending order. Same keys as `properties`.
  static std::map<std::string, std::string> describe(const nlohmann::json::object_t& properties);

  // Corrects the link of slot keypads that connect as Bluetooth LE HID devices, whose state
  // the report does not show reliably. For each slot with a device, in slot order:
  //  - the keypad's name is learnt into `knownNames` from `attached` (the keypads attached
  //    over HID right now, by normalized address; none when the input devices could not be
  //    listed), or else from the report when the report shows it as a BLE keyboard or keypad;
  //  - once a name is known, the keypad's link comes from `attached`: listed there →
  //    connected (strength kept); not listed → disconnected; `attached` none → unknown (both
  //    clearing the strength and its time). A keypad the report does not list gets an entry
  //    of its own, named with the remembered name and with source "Mac report".
  // Keypads with no remembered name keep the report's state. `knownNames` is only added to
  // or overwritten, never pruned.
  void reconcileKeypads(const std::vector<Slot>& slots,
                        const std::optional<AttachedKeypadMap>& attached,
                        std::map<std::string, std::string>& knownNames);

  bool operator==(const BluetoothInventory&) const = default;
};

}  // namespace veltrow
