#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/linux/bluez/bluez_snapshot.h"
#include "seams/bluetooth_report_source.h"

namespace veltrow {

class BluezBus;
class HciLinkSignal;

// What the kernel tells of the adapter's links, for the report.
struct BluezLinkFacts {
  // Why the link signal of connected devices cannot be read here; none when it can.
  std::optional<std::string> unavailable;
  // Connected devices held only by a classic link, whose signal is therefore not shown.
  std::set<std::string> classic;
};

// The Bluetooth report document of a BlueZ snapshot, in the layout the report parser reads
// (BluetoothInventory::report): one controller, the default adapter, with
//   "controller_properties": "controller_address", "controller_name", "controller_state"
//     ("attrib_on" when powered, else "attrib_off"), "controller_discoverable",
//     "controller_pairable" (attrib_on/attrib_off), and where BlueZ gives them
//     "controller_alias", "controller_addressType", "controller_classOfDevice" ("0x7C010C"),
//     "controller_vendorID", "controller_productID", "controller_productVersion" (from its
//     Modalias, "0x1D6B") and "controller_uuids" (short UUIDs, "1800, 1801");
//   "device_connected": every connected device of the adapter;
//   "device_not_connected": the paired, bonded or trusted devices not connected, and the devices
//     BlueZ forgot when their link ended (BluezSnapshot::forgotten) with "device_forgotten"
//     (kForgottenDevice): so a keypad that was never paired reads as dropped, not as missing.
// Each device is one object {name: properties}, sorted by name, named by its alias, else its
// name, else its address. Properties: "device_address"; where known "device_minorType" (see
// `deviceMinorType`), "device_majorType", "device_services" (see `deviceServices`),
// "device_rssi" (a number, dBm of the latest advertisement), "device_vendorID",
// "device_productID", "device_productVersion" (from the Modalias), "device_addressType",
// "device_name" (when the key is the alias), "device_icon", "device_appearance" ("0x03C1"),
// "device_classOfDevice" ("0x002540"), "device_txPower" ("4 dBm"), "device_batteryLevelMain"
// ("80%"), "device_uuids", and always "device_paired", "device_trusted", "device_blocked"
// ("Yes"/"No"); "device_linkSignal" (kClassicLinkSignal) for a connected device in
// `links.classic`, and "controller_linkSignal" for `links.unavailable`.
//
// None while BlueZ's objects are not loaded, without BlueZ, or without an adapter: then no
// complete report exists.
std::optional<std::string> bluezReportDocument(const BluezSnapshot& snapshot,
                                               const BluezLinkFacts& links = {});

// The device type the report shows, from the class of device, then the GAP appearance, then the
// icon: a keyboard (class minor 0x40 or 0xC0, appearance 0x03C1, icon "input-keyboard") is
// "Keyboard", a mouse "Mouse", a gamepad "Gamepad", headphones "Headphones", …; none when
// nothing tells.
std::optional<std::string> deviceMinorType(const BluezDevice& device);
// The major class of device ("Peripheral", "Audio", "Phone", "Computer", …); none without one.
std::optional<std::string> deviceMajorType(const BluezDevice& device);
// Whether a device is a Bluetooth LE device: a random address, the HID-over-GATT service
// (0x1812), or a GAP appearance without a class of device.
bool isLowEnergy(const BluezDevice& device);
// The profiles of a device by their short names, with "BLE" last for an LE device:
// "< A2DP AVRCP HFP >" for headphones, "< HID BLE >" for an LE keypad (the HID service 0x1124
// or 0x1812); "" when there is nothing to name.
std::string deviceServices(const BluezDevice& device);

inline constexpr std::string_view kForgottenDevice =
    "Bluetooth forgot this device when its link ended, since it is not paired.";

// The report source of the Linux app: renders the latest snapshot of the bus, with the link
// facts of `linkSignal` (when given) for the default adapter. Called on the serial queue; never
// calls D-Bus and asks the kernel only for its list of links, so it returns at once.
class BluezReportSource final : public BluetoothReportSource {
 public:
  // `bus` and `linkSignal` must outlive this source and every probe still running.
  explicit BluezReportSource(const BluezBus& bus, HciLinkSignal* linkSignal = nullptr)
      : bus_(bus), linkSignal_(linkSignal) {}
  std::optional<std::string> reportDocument() override;

 private:
  const BluezBus& bus_;
  HciLinkSignal* linkSignal_;
};

}  // namespace veltrow
