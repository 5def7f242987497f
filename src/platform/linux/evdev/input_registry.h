#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/evdev/input_capabilities.h"
#include "seams/hid_input.h"

namespace veltrow {

// One event device as sysfs describes it under the input class folder
// ("/sys/class/input/event5/device/…").
struct InputNode {
  std::string event;   // "event5"
  std::string node;    // "/dev/input/event5"
  std::string device;  // the device folder it belongs to, "…/input17": tells a new device apart
  std::string name;    // product name
  std::string uniq;    // for Bluetooth HID: the remote device's address, "c4:7c:8d:6a:11:01"
  std::string phys;    // for Bluetooth HID: the adapter's address
  std::uint16_t bus = 0;  // 0x0005 Bluetooth, 0x0003 USB, …
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;
  InputKind kind = InputKind::other;

  bool bluetooth() const { return bus == 0x0005; }
  bool operator==(const InputNode&) const = default;
};

// Every "eventN" entry under `inputClass`, in the order of N, with its node under `devInput`.
// Entries whose description cannot be read are left out; none when `inputClass` itself cannot
// be listed. Reads small sysfs files only; opens no device.
std::optional<std::vector<InputNode>> listInputNodes(const std::filesystem::path& inputClass,
                                                     const std::filesystem::path& devInput);

// The registry properties the core reads, from a node: "Transport" ("Bluetooth", "USB", …),
// "PrimaryUsagePage"/"PrimaryUsage" (generic desktop keyboard 6, keypad 7, mouse 2; consumer
// control 0x0C/1), "Product", and for Bluetooth devices "DeviceAddress" (from `uniq`) and
// "PhysicalDeviceUniqueID" (the peripheral identifier of `phys` and `uniq`). Also "VendorID",
// "ProductID" and "DeviceNode".
HidProperties hidProperties(const InputNode& node);

// The bus names of the input layer: 0x0003 "USB", 0x0005 "Bluetooth", 0x0018 "I2C", …;
// "Bus 0x0042" for the rest.
std::string transportName(std::uint16_t bus);

}  // namespace veltrow
