/*
 * Renders a BlueZ snapshot as an indented JSON document about the default adapter and its devices,
 * split into connected and not connected ones. The report source copies the bus snapshot, asks the
 * link reader about the same controller, and hands both to the document builder, which depends on
 * those two inputs alone. Helpers derive a device's type, services and displayed name from
 * whichever properties BlueZ supplied, and facts that are absent are mostly left out rather than
 * written empty. Device lists hold pointers into the snapshot, so it has to stay alive and
 * unchanged until the text is made.
 */
#include "platform/linux/bluez/bluez_report.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <set>
#include <nlohmann/json.hpp>
#include <utility>

#include "model/text.h"
#include "platform/linux/bluez/bluez_bus.h"
#include "platform/linux/bluez/hci_link_signal.h"

namespace veltrow {
namespace {

using nlohmann::json;

// Controller flags are written with these tokens, whereas device flags use the words from yesNo.
std::string onOff(bool on) {
  return on ? "attrib_on" : "attrib_off";
}
std::string yesNo(bool yes) {
  return yes ? "Yes" : "No";
}

// A class of 0 counts as not given. Otherwise it would appear in the report as a real class, and
// isLowEnergy would take it as a sign against Low Energy.
std::optional<std::uint32_t> classOf(const BluezDevice& device) {
  if (!device.classOfDevice || *device.classOfDevice == 0) return std::nullopt;
  return device.classOfDevice;
}

// Zero is treated as absent here too, so it neither gets printed nor marks a device as Low Energy.
std::optional<std::uint16_t> appearanceOf(const BluezDevice& device) {
  if (!device.appearance || *device.appearance == 0) return std::nullopt;
  return device.appearance;
}

// True when at least one of the device's UUIDs has a 16-bit form found in the list; a UUID without
// such a form cannot match.
bool offers(const BluezDevice& device, const std::vector<std::uint16_t>& services) {
  return std::any_of(device.uuids.begin(), device.uuids.end(), [&](const std::string& uuid) {
    const auto shortened = shortUuid16(uuid);
    return shortened && std::find(services.begin(), services.end(), *shortened) != services.end();
  });
}

// Reads the major class from bits 8-12 and the minor from bits 2-7. For 0x002540 the major is 5
// and the minor 0x10, so `input` is 1 and the answer is "Keyboard". For 0x002508 the minor is 2,
// which gives `input` 0, kind 2 and "Gamepad".
std::optional<std::string> minorFromClass(std::uint32_t cod) {
  const unsigned major = (cod >> 8) & 0x1F;
  const unsigned minor = (cod >> 2) & 0x3F;
  switch (major) {
    case 1: {  // computer
      static constexpr std::array<const char*, 8> kComputers{
          nullptr, "Desktop", "Server", "Laptop", "Handheld", "Palm", "Wearable", "Tablet"};
      // The size test must come before the lookup, since a 6-bit minor reaches 63. A null entry
      // and an index past the end both mean no name, which lets the caller try another source.
      if (minor < kComputers.size() && kComputers[minor]) return kComputers[minor];
      return std::nullopt;
    }
    case 2:  // phone
      return minor == 0 ? std::nullopt : std::optional<std::string>("Phone");
    case 4: {  // audio and video
      static constexpr std::array<const char*, 19> kAudio{nullptr,
                                                          "Headset",
                                                          "Handsfree",
                                                          nullptr,
                                                          "Microphone",
                                                          "Speaker",
                                                          "Headphones",
                                                          "Portable Audio",
                                                          "Car Audio",
                                                          "Set-top Box",
                                                          "HiFi Audio",
                                                          "VCR",
                                                          "Video Camera",
                                                          "Camcorder",
                                                          "Video Monitor",
                                                          "Video Display",
                                                          "Video Conferencing",
                                                          nullptr,
                                                          "Gaming Toy"};
      if (minor < kAudio.size() && kAudio[minor]) return kAudio[minor];
      return std::nullopt;
    }
    case 5: {  // peripheral: bits 7-6 keyboard/pointing, bits 5-2 the kind
      const unsigned input = (minor >> 4) & 0x3;
      const unsigned kind = minor & 0xF;
      // Value 3 has both the keyboard and the pointing bit set; it is reported as a keyboard
      // whatever the kind says.
      if (input == 1 || input == 3) return "Keyboard";
      static constexpr std::array<const char*, 10> kKinds{
          nullptr,          "Joystick",       "Gamepad",
          "Remote Control", "Sensing Device", "Digitizer Tablet",
          "Card Reader",    "Digital Pen",    "Handheld Scanner",
          "Gestural Input"};
      if (kind < kKinds.size() && kKinds[kind]) return kKinds[kind];
      // Reached only when the kind has no name, so the more specific kind wins: minor 0x25 (input
      // 2, kind 5) has already returned "Digitizer Tablet", while minor 0x20 ends here as "Mouse".
      if (input == 2) return "Mouse";
      return std::nullopt;
    }
    case 6:  // imaging
      // Imaging minors are separate bits and several can be set, so the order of the tests
      // decides: 0x30 has both the printer and the scanner bit and reads "Printer".
      if (minor & 0x20) return "Printer";
      if (minor & 0x10) return "Scanner";
      if (minor & 0x08) return "Camera";
      if (minor & 0x04) return "Display";
      return std::nullopt;
    case 7:
      return "Wearable";
    default:
      return std::nullopt;
  }
}

// The upper ten bits are the category and the lower six the subtype: 0x03C1 splits into category
// 0x0F and subtype 1, a keyboard. The subtype matters only for category 0x0F; the other named
// categories ignore it.
std::optional<std::string> minorFromAppearance(std::uint16_t appearance) {
  const unsigned category = appearance >> 6;
  const unsigned sub = appearance & 0x3F;
  switch (category) {
    case 0x01:
      return "Phone";
    case 0x02:
      return "Computer";
    case 0x03:
      return "Watch";
    case 0x06:
      return "Remote Control";
    case 0x0F: {  // human interface device
      static constexpr std::array<const char*, 11> kHid{nullptr,
                                                        "Keyboard",
                                                        "Mouse",
                                                        "Joystick",
                                                        "Gamepad",
                                                        "Digitizer Tablet",
                                                        "Card Reader",
                                                        "Digital Pen",
                                                        "Barcode Scanner",
                                                        "Touchpad",
                                                        "Presentation Remote"};
      if (sub < kHid.size() && kHid[sub]) return kHid[sub];
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

// Needs an exact match of the icon name; an unlisted icon gives no type rather than a near guess.
std::optional<std::string> minorFromIcon(const std::string& icon) {
  static constexpr std::pair<std::string_view, std::string_view> kIcons[] = {
      {"input-keyboard", "Keyboard"},
      {"input-mouse", "Mouse"},
      {"input-gaming", "Gamepad"},
      {"input-tablet", "Digitizer Tablet"},
      {"audio-headphones", "Headphones"},
      {"audio-headset", "Headset"},
      {"audio-card", "Speaker"},
      {"phone", "Phone"},
      {"computer", "Computer"},
      {"camera-photo", "Camera"},
      {"camera-video", "Video Camera"},
      {"printer", "Printer"},
      {"scanner", "Scanner"},
      {"video-display", "Display"},
      {"multimedia-player", "Media Player"},
  };
  for (const auto& [name, type] : kIcons) {
    if (icon == name) return std::string(type);
  }
  return std::nullopt;
}

// Pads to four uppercase digits, so 0x4C becomes "0x004C".
std::string hex4(std::uint16_t value) {
  return fmt::format("0x{:04X}", value);
}

std::string shortUuids(const std::vector<std::string>& uuids) {
  std::string out;
  for (const std::string& uuid : uuids) {
    if (!out.empty()) out += ", ";
    out += shortUuid(uuid);
  }
  return out;
}

json controllerProperties(const BluezAdapter& adapter) {
  json p = json::object();
  p["controller_address"] = adapter.address;
  // Falls back from name to alias to address, so the controller has a name even when BlueZ gives
  // neither of the first two.
  p["controller_name"] = adapter.name.value_or(adapter.alias.value_or(adapter.address));
  // These are optionals, so a missing name also differs from a present alias. With no name and the
  // alias "desk", both controller_name and controller_alias read "desk".
  if (adapter.alias && adapter.alias != adapter.name) p["controller_alias"] = *adapter.alias;
  p["controller_state"] = onOff(adapter.powered);
  p["controller_discoverable"] = onOff(adapter.discoverable);
  p["controller_pairable"] = onOff(adapter.pairable);
  if (adapter.addressType) p["controller_addressType"] = *adapter.addressType;
  // A class of 0 is printed here as 0x000000, unlike a device's, which classOf drops.
  if (adapter.classOfDevice)
    p["controller_classOfDevice"] = fmt::format("0x{:06X}", *adapter.classOfDevice);
  if (adapter.modalias) {
    // The three identifiers come from one string, so they appear together or, when it cannot be
    // decoded, not at all.
    if (auto ids = decodeModalias(*adapter.modalias)) {
      p["controller_vendorID"] = hex4(ids->vendor);
      p["controller_productID"] = hex4(ids->product);
      p["controller_productVersion"] = hex4(ids->version);
    }
  }
  if (!adapter.uuids.empty()) p["controller_uuids"] = shortUuids(adapter.uuids);
  return p;
}

// Serves as the device's key in the report and as its sort key. Trimming is used only to skip a
// blank alias or name; the text returned keeps its spaces.
std::string displayName(const BluezDevice& device) {
  if (device.alias && !trimmed(*device.alias).empty()) return *device.alias;
  if (device.name && !trimmed(*device.name).empty()) return *device.name;
  return device.address;
}

json deviceProperties(const BluezDevice& device, const BluezLinkFacts& links, bool forgotten) {
  json p = json::object();
  p["device_address"] = device.address;
  if (device.addressType) p["device_addressType"] = *device.addressType;
  if (auto minor = deviceMinorType(device)) p["device_minorType"] = *minor;
  if (auto major = deviceMajorType(device)) p["device_majorType"] = *major;
  if (const std::string services = deviceServices(device); !services.empty()) {
    p["device_services"] = services;
  }
  // Written as a number, while transmit power and battery below are text with a unit; a reader of
  // the document must expect both forms.
  if (device.rssi) p["device_rssi"] = *device.rssi;
  if (device.modalias) {
    if (auto ids = decodeModalias(*device.modalias)) {
      p["device_vendorID"] = hex4(ids->vendor);
      p["device_productID"] = hex4(ids->product);
      p["device_productVersion"] = hex4(ids->version);
    }
  }
  // The name is added only when it is not already the entry's key, as happens when an alias has
  // replaced it.
  if (device.name && *device.name != displayName(device)) p["device_name"] = *device.name;
  if (device.icon && !device.icon->empty()) p["device_icon"] = *device.icon;
  if (auto appearance = appearanceOf(device)) p["device_appearance"] = hex4(*appearance);
  if (auto cod = classOf(device)) p["device_classOfDevice"] = fmt::format("0x{:06X}", *cod);
  if (device.txPower) p["device_txPower"] = fmt::format("{} dBm", *device.txPower);
  if (device.battery) p["device_batteryLevelMain"] = fmt::format("{}%", *device.battery);
  if (!device.uuids.empty()) p["device_uuids"] = shortUuids(device.uuids);
  // Either flag is enough to be shown as paired.
  p["device_paired"] = yesNo(device.paired || device.bonded);
  p["device_trusted"] = yesNo(device.trusted);
  p["device_blocked"] = yesNo(device.blocked);
  if (forgotten) p["device_forgotten"] = std::string(kForgottenDevice);
  // The links are read after the snapshot was taken, so the two can disagree; the note requires
  // the snapshot to show the device connected as well. The address must be spelled exactly as in
  // `links.classic` to match.
  if (device.connected && links.classic.contains(device.address)) {
    p["device_linkSignal"] = std::string(kClassicLinkSignal);
  }
  return p;
}

// Takes its own copy of the pointer list to sort; the devices themselves are neither copied nor
// changed.
json group(std::vector<const BluezDevice*> devices, const BluezLinkFacts& links,
           const std::set<const BluezDevice*>& forgotten = {}) {
  std::stable_sort(devices.begin(), devices.end(), [](const BluezDevice* a, const BluezDevice* b) {
    const int order = naturalCompare(displayName(*a), displayName(*b));
    // Devices with the same displayed name are ordered by address, so their order does not depend
    // on how the snapshot lists them.
    return order != 0 ? order < 0 : a->address < b->address;
  });
  json list = json::array();
  for (const BluezDevice* device : devices) {
    // Each device becomes an object of its own with a single key. Two devices both called "Keypad"
    // thus stay separate entries, where one shared object would have room for just one of them.
    list.push_back(json{
        {displayName(*device), deviceProperties(*device, links, forgotten.contains(device))}});
  }
  return list;
}

}  // namespace

// Tries the class, then the appearance, then the icon. A source that is present but has no name
// for the device falls through to the next: class 0x1F00 names nothing, so an appearance of 0x03C1
// still yields "Keyboard".
std::optional<std::string> deviceMinorType(const BluezDevice& device) {
  if (auto cod = classOf(device)) {
    if (auto type = minorFromClass(*cod)) return type;
  }
  if (auto appearance = appearanceOf(device)) {
    if (auto type = minorFromAppearance(*appearance)) return type;
  }
  if (device.icon) return minorFromIcon(*device.icon);
  return std::nullopt;
}

// Uses the class alone. A class that is not 0 can still have major 0: 0x002000 reads
// "Miscellaneous", while a class of 0 gives no type.
std::optional<std::string> deviceMajorType(const BluezDevice& device) {
  const auto cod = classOf(device);
  if (!cod) return std::nullopt;
  static constexpr std::array<const char*, 10> kMajors{
      "Miscellaneous", "Computer", "Phone",    "Networking", "Audio",
      "Peripheral",    "Imaging",  "Wearable", "Toy",        "Health"};
  const unsigned major = (*cod >> 8) & 0x1F;
  if (major < kMajors.size()) return kMajors[major];
  // Majors 10 to 30 have no name here; 31, with all five bits set, is the separate uncategorized
  // value.
  if (major == 0x1F) return "Uncategorized";
  return std::nullopt;
}

// Infers Low Energy from indirect signs, and one is enough: a random address, service 0x1812, or
// an appearance without a class. A device with a public address and a class but without that
// service is not counted.
bool isLowEnergy(const BluezDevice& device) {
  if (device.addressType == "random") return true;
  if (offers(device, {0x1812})) return true;
  return !classOf(device) && appearanceOf(device).has_value();
}

// Names follow the table's order, not the device's, and a profile appears once however many of its
// UUIDs are offered. A device offering just 0x1812 gives "< HID BLE >". With no names the result
// is empty, and deviceProperties then leaves the key out.
std::string deviceServices(const BluezDevice& device) {
  // HID last but one, so that an LE keypad reads "HID BLE".
  static const std::vector<std::pair<std::string, std::vector<std::uint16_t>>> kProfiles{
      {"A2DP", {0x110A, 0x110B, 0x110D}}, {"AVRCP", {0x110C, 0x110E, 0x110F}},
      {"HFP", {0x111E, 0x111F}},          {"HSP", {0x1108, 0x1112}},
      {"PAN", {0x1115, 0x1116, 0x1117}},  {"SerialPort", {0x1101}},
      {"HID", {0x1124, 0x1812}},
  };
  std::vector<std::string> names;
  for (const auto& [name, uuids] : kProfiles) {
    if (offers(device, uuids)) names.push_back(name);
  }
  if (isLowEnergy(device)) names.emplace_back("BLE");
  if (names.empty()) return {};
  std::string out = "<";
  for (const std::string& name : names) out += " " + name;
  return out + " >";
}

// Gives no document, rather than an empty one, when BlueZ is not ready or there is no default
// adapter with an address.
std::optional<std::string> bluezReportDocument(const BluezSnapshot& snapshot,
                                               const BluezLinkFacts& links) {
  if (snapshot.availability != BluezAvailability::ready) return std::nullopt;
  const BluezAdapter* adapter = snapshot.defaultAdapter();
  if (!adapter || adapter->address.empty()) return std::nullopt;

  std::vector<const BluezDevice*> connected;
  std::vector<const BluezDevice*> notConnected;
  for (const BluezDevice* device : snapshot.devicesOf(adapter->path)) {
    // A connected device is listed whether or not it is known(); a disconnected one has to pass
    // that test.
    if (device->connected) {
      connected.push_back(device);
    } else if (device->known()) {
      notConnected.push_back(device);
    }
  }
  std::set<const BluezDevice*> forgotten;
  // Binding by reference is essential: the addresses of these entries are stored below, and a copy
  // made for each turn of the loop would be gone by the time group reads it.
  for (const auto& [path, device] : snapshot.forgotten) {
    if (device.adapterPath != adapter->path || device.address.empty()) continue;
    // A forgotten device that is back on this adapter under the same address is already covered by
    // the loop above, so its old record is skipped to avoid showing it twice.
    if (snapshot.device(adapter->path, device.address)) continue;
    notConnected.push_back(&device);
    // The set identifies records by pointer, so group must receive the same pointers that went
    // into `notConnected`.
    forgotten.insert(&device);
  }
  json properties = controllerProperties(*adapter);
  // The reason the link signal cannot be read is stated once on the controller, not on each
  // device.
  if (links.unavailable) properties["controller_linkSignal"] = *links.unavailable;
  json controller{{"controller_properties", std::move(properties)}};
  // The key is left out when there is nothing to list, so a reader must accept that it may be
  // missing.
  if (!connected.empty()) controller["device_connected"] = group(std::move(connected), links);
  if (!notConnected.empty()) {
    controller["device_not_connected"] = group(std::move(notConnected), links, forgotten);
  }
  // The root key holds a list even though exactly one controller is reported; json::array makes
  // that explicit instead of leaving it to how nested braces are interpreted.
  const json document{{"SPBluetoothDataType", json::array({controller})}};
  // Names and values from the bus are UTF-8 as D-Bus requires; anything else is replaced
  // rather than thrown.
  return document.dump(2, ' ', false, json::error_handler_t::replace);
}

std::optional<std::string> BluezReportSource::reportDocument() {
  // A local copy, because `adapter` and the device pointers made while building the document point
  // into it.
  const BluezSnapshot snapshot = bus_.snapshot();
  BluezLinkFacts links;
  const BluezAdapter* adapter = snapshot.defaultAdapter();
  // Without a link reader, an adapter or a controller index, `links` stays empty: the report then
  // carries neither a reason nor classic link notes, but is still attempted.
  if (linkSignal_ && adapter) {
    if (const auto controller = controllerIndex(adapter->path)) {
      // prepare must come first: it returns a reason when reading is not possible, and the classic
      // links are requested only when there is none.
      links.unavailable = linkSignal_->prepare(*controller);
      if (!links.unavailable) links.classic = linkSignal_->classicLinks(*controller);
    }
  }
  return bluezReportDocument(snapshot, links);
}

}  // namespace veltrow
