#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "model/link.h"
#include "model/time.h"
#include "model/words.h"

namespace veltrow {

// Where a strength came from. Stored in the session CSV as they are; the window translates them.
inline constexpr std::string_view kSourceMacReport = "Mac report";
inline constexpr std::string_view kSourceConnectedLink =
    QT_TRANSLATE_NOOP("Words", "Connected link");
inline constexpr std::string_view kSourceBluetoothLELink =
    QT_TRANSLATE_NOOP("Words", "Bluetooth LE link");
inline constexpr std::string_view kSourceAdvertisement =
    QT_TRANSLATE_NOOP("Words", "Advertisement");

// One Bluetooth device from the system's Bluetooth report.
struct Accessory {
  std::string id;  // normalized Bluetooth address; also the identity
  std::string name;
  Link link = Link::unknown;
  std::optional<int> strength;  // dBm
  std::string source;
  std::map<std::string, std::string> properties;  // the report's own fields, for display
  std::optional<TimePoint> strengthObserved;

  bool connected() const { return link == Link::connected; }
  // The report's battery level ("device_batteryLevelMain", "85%" or "85") when it is a whole
  // percentage from 0 to 100; none otherwise.
  std::optional<int> batteryLevel() const;
  // "id · name", then " · connected" when connected.
  std::string label() const;

  // Trims white space and line breaks, upper-cases and turns "-" into ":".
  // Example: " aa-bb-cc-dd-ee-ff\n" gives "AA:BB:CC:DD:EE:FF".
  static std::string normalizedAddress(std::string_view text);
  // Six pairs of upper-case hex digits joined by ":", as normalizedAddress gives a real address.
  static bool isNormalizedAddress(std::string_view address);

  // A keypad or keyboard that uses HID over Bluetooth LE: "device_minorType" is "Keyboard" or
  // "Keypad" in any letter case, and "device_services" contains "HID BLE" in any letter case
  // (as in "0x800000 < HID BLE >"). The report does not show such a device's link reliably.
  bool isBLEKeyboard() const;

  // `properties` with the report keys that have a readable label renamed ("device_minorType"
  // becomes "Device type", "device_rssi" "Reported RSSI", …); other keys stay as they are.
  // When a label is also a key of its own, the labelled report key's value is kept.
  std::map<std::string, std::string> identificationFields() const;

  bool operator==(const Accessory&) const = default;
};

}  // namespace veltrow
