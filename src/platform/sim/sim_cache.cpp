/*
 * Builds a simulated keypad's cached Bluetooth record afresh on each lookup, from the radio's
 * links and signal at the clock's current time. No result is kept here, so answers change as the
 * run advances. Only classic keypads get a device class and service records.
 */
#include "platform/sim/sim_cache.h"

#include <fmt/format.h>

#include <chrono>

namespace veltrow {
namespace {

SdpDataElement numberElement(std::int64_t value) {
  return SdpDataElement{value, fmt::format("{}", value)};
}

SdpDataElement textElement(std::string text) {
  return SdpDataElement{std::nullopt, std::move(text)};
}

// Each keypad takes two consecutive handles, hence the factor of two: index 3 gives 0x00010006 and
// 0x00010007, and index 4 starts at 0x00010008.
std::vector<SdpServiceRecord> classicRecords(const SimKeypad& keypad) {
  const auto handle = static_cast<std::int64_t>(0x00010000 + 2 * keypad.index);
  SdpServiceRecord hid;
  hid.name = "Keypad";
  hid.attributes = std::map<std::uint16_t, SdpDataElement>{
      {0x0000, numberElement(handle)},
      {0x0001, textElement("Human Interface Device (0x1124)")},
      {0x0004, textElement("L2CAP (0x0100), HIDP (0x0011)")},
      {0x0100, textElement("Keypad")},
      {0x0101, textElement(keypad.entry.name)},
      {0x0102, textElement(std::string(SimKeypadInfo::manufacturer))},
      // The descriptor list is a nested sequence the cache keeps without a value.
      {0x0206, SdpDataElement{}},
  };
  // Repeats as numbers the identifiers that attributes 0x0001 and 0x0004 hold only as text, so
  // change them together.
  hid.uuids = {0x1124, 0x0100, 0x0011};

  SdpServiceRecord pnp;
  pnp.name = "PnP Information";
  pnp.attributes = std::map<std::uint16_t, SdpDataElement>{
      {0x0000, numberElement(handle + 1)},
      {0x0001, textElement("PnP Information (0x1200)")},
      {0x0200, numberElement(0x0103)},
      {0x0201, numberElement(SimKeypadInfo::vendor)},
      {0x0202, numberElement(SimKeypadInfo::product)},
      {0x0203, numberElement(SimKeypadInfo::version)},
      {0x0204, numberElement(1)},
      {0x0205, numberElement(1)},  // the vendor identifier is a Bluetooth SIG one
  };
  pnp.uuids = {0x1200};
  return {std::move(hid), std::move(pnp)};
}

}  // namespace

// An address the radio does not know gives no device, while a known but disconnected keypad still
// gives a paired one, without handle or signal.
std::optional<CachedDevice> SimBluetoothCache::device(const std::string& address) const {
  const SimKeypad* keypad = radio_.keypad(address);
  if (keypad == nullptr) return std::nullopt;
  const double t = clock_.elapsed();
  const bool classic = keypad->entry.kind == ScenarioKeypadKind::classic;
  const std::optional<std::size_t> link = radio_.link(*keypad, t);

  CachedDevice device;
  device.paired = true;
  device.connected = link.has_value();
  device.classOfDevice = classic ? kKeypadClass : 0;
  // Ended links count too, and the last match wins, so `links` must ascend: with starts at 10 and
  // 50, t = 30 gives 10.
  for (const SimLink& l : keypad->links) {
    if (l.from <= t) device.recentAccess = clock_.wallAt(l.from);
  }
  if (link) {
    device.connectionHandle = static_cast<std::uint16_t>(0x0040 + keypad->index);
    device.rawRSSI = static_cast<std::int8_t>(radio_.signal(*keypad, t, "cache"));
  }
  if (classic) device.services = classicRecords(*keypad);
  return device;
}


}  // namespace veltrow
