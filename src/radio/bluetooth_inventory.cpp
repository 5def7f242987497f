#include "radio/bluetooth_inventory.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>

#include "model/json_screen.h"
#include "model/text.h"
#include "model/utf8.h"
#include "model/valid_rssi.h"

namespace veltrow {
namespace {

using nlohmann::json;

// Real reports nest five or six levels. The tree code recurses when it copies, compares or
// writes a value, so a document nested deeper than this is refused before it is built.
constexpr int kMaximumNesting = 512;

// The plain text form of a value: a text as it is, a number in decimal.
std::string plainText(const json& value) {
  switch (value.type()) {
    case json::value_t::string:
      return value.get_ref<const std::string&>();
    case json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case json::value_t::number_integer:
      return fmt::format("{}", value.get<std::int64_t>());
    case json::value_t::number_unsigned:
      return fmt::format("{}", value.get<std::uint64_t>());
    case json::value_t::number_float: {
      // A whole number written as -54.0 reads as -54, as the platform's own number text does.
      const double number = value.get<double>();
      if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15) {
        return fmt::format("{}", static_cast<std::int64_t>(number));
      }
      return fmt::format("{}", number);
    }
    case json::value_t::null:
      return "null";
    default:
      return value.dump(-1, ' ', false, json::error_handler_t::replace);
  }
}

// The first piece of `text` split at white space, empty pieces dropped.
std::string_view firstPiece(std::string_view text) {
  std::size_t begin = 0;
  while (std::size_t n = whiteSpaceAt(text, begin)) begin += n;
  std::size_t end = begin;
  while (end < text.size() && whiteSpaceAt(text, end) == 0) ++end;
  return text.substr(begin, end - begin);
}

// A decimal integer with an optional sign and nothing else: "-54" and "+3" read, "-54dBm",
// "--5" and "5.0" do not.
std::optional<long long> decimalInteger(std::string_view piece) {
  bool negative = false;
  if (!piece.empty() && (piece.front() == '-' || piece.front() == '+')) {
    negative = piece.front() == '-';
    piece.remove_prefix(1);
  }
  if (piece.empty()) return std::nullopt;
  for (const char c : piece) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  unsigned long long magnitude = 0;
  const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), magnitude);
  if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
  // Anything this large is out of every signal range; only the sign and size matter.
  if (magnitude > 1'000'000'000ULL) magnitude = 1'000'000'000ULL;
  const auto value = static_cast<long long>(magnitude);
  return negative ? -value : value;
}

// "device_rssi" as the report writes it: -54, "-54" or "-54 dBm".
std::optional<long long> reportedSignal(const json& value) {
  return decimalInteger(firstPiece(plainText(value)));
}

// A device group must be a list of objects whose members are all objects.
bool wellFormedGroup(const json& group) {
  if (!group.is_array()) return false;
  for (const json& element : group) {
    if (!element.is_object()) return false;
    for (const auto& [name, properties] : element.items()) {
      if (!properties.is_object()) return false;
    }
  }
  return true;
}

void addDevice(const std::string& name, const json& properties, Link link, DeviceMap& devices) {
  if (properties.empty()) return;
  const auto address = properties.find("device_address");
  if (address == properties.end() || !address->is_string()) return;
  std::string id = Accessory::normalizedAddress(address->get_ref<const std::string&>());
  // An address of white space only normalizes to nothing and cannot key a device.
  if (id.empty()) return;

  Accessory device{.id = id, .name = name, .link = link, .source = std::string(kSourceMacReport)};
  if (link == Link::connected) {
    if (const auto rssi = properties.find("device_rssi"); rssi != properties.end()) {
      device.strength = validRSSI(reportedSignal(*rssi));
    }
  }
  device.properties = BluetoothInventory::describe(properties.get_ref<const json::object_t&>());
  devices.insert_or_assign(std::move(id), std::move(device));
}

// Adds the devices of one group; false when the group has the wrong shape.
bool addGroup(const json& entry, const char* key, Link link, DeviceMap& devices) {
  const auto group = entry.find(key);
  if (group == entry.end()) return true;
  if (!wellFormedGroup(*group)) return false;
  for (const json& element : *group) {
    for (const auto& [name, properties] : element.items()) {
      addDevice(name, properties, link, devices);
    }
  }
  return true;
}

bool switchedOn(const json& entry) {
  const auto properties = entry.find("controller_properties");
  if (properties == entry.end() || !properties->is_object()) return false;
  const auto state = properties->find("controller_state");
  return state != properties->end() && state->is_string() &&
         state->get_ref<const std::string&>() == "attrib_on";
}

std::optional<BluetoothInventory> parse(std::string_view document) {
  // Device names in the report can hold any bytes; they are read as text with U+FFFD in place
  // of what is not UTF-8, rather than refusing the whole report.
  std::string repaired;
  if (!isValidUTF8(document)) {
    repaired = decodeUTF8(document);
    document = repaired;
  }
  if (screenJson(document, kMaximumNesting)) return std::nullopt;
  const json root = json::parse(document.begin(), document.end(), nullptr,
                                /*allow_exceptions=*/false, /*ignore_comments=*/false);
  if (root.is_discarded() || !root.is_object()) return std::nullopt;

  const auto controllers = root.find("SPBluetoothDataType");
  if (controllers == root.end() || !controllers->is_array() || controllers->empty()) {
    return std::nullopt;
  }
  const json* chosen = nullptr;
  for (const json& entry : *controllers) {
    if (!entry.is_object()) return std::nullopt;
    if (!chosen && switchedOn(entry)) chosen = &entry;
  }
  if (!chosen) return std::nullopt;

  BluetoothInventory inventory;
  // Connected second: a device listed in both groups ends up connected.
  if (!addGroup(*chosen, "device_not_connected", Link::disconnected, inventory.devices) ||
      !addGroup(*chosen, "device_connected", Link::connected, inventory.devices)) {
    return std::nullopt;
  }
  inventory.controller = BluetoothInventory::describe(
      chosen->at("controller_properties").get_ref<const json::object_t&>());
  return inventory;
}

}  // namespace

std::optional<BluetoothInventory> BluetoothInventory::report(std::string_view document) {
  try {
    return parse(document);
  } catch (const std::exception&) {
    // Out of memory on a huge document; any other failure is already a plain none above.
    return std::nullopt;
  }
}

std::map<std::string, std::string> BluetoothInventory::describe(const json::object_t& properties) {
  std::map<std::string, std::string> texts;
  for (const auto& [key, value] : properties) {
    if (value.is_structured()) {
      // Invalid UTF-8 is replaced rather than thrown, so writing cannot fail.
      texts.emplace(key, value.dump(2, ' ', false, json::error_handler_t::replace));
    } else {
      texts.emplace(key, plainText(value));
    }
  }
  return texts;
}

void BluetoothInventory::reconcileKeypads(const std::vector<Slot>& slots,
                                          const std::optional<AttachedKeypadMap>& attached,
                                          std::map<std::string, std::string>& knownNames) {
  for (const Slot& slot : slots) {
    const std::string& address = slot.device;
    if (address.empty()) continue;

    const AttachedKeypad* attachedKeypad = nullptr;
    if (attached) {
      if (const auto it = attached->find(address); it != attached->end()) {
        attachedKeypad = &it->second;
      }
    }
    const auto listed = devices.find(address);
    if (attachedKeypad) {
      knownNames[address] = attachedKeypad->name;
    } else if (listed != devices.end() && listed->second.isBLEKeyboard()) {
      knownNames[address] = listed->second.name;
    }

    const auto remembered = knownNames.find(address);
    if (remembered == knownNames.end()) continue;

    // A remembered keypad the report no longer lists still gets its state.
    auto entry = listed;
    if (entry == devices.end()) {
      entry = devices
                  .emplace(address, Accessory{.id = address,
                                              .name = remembered->second,
                                              .source = std::string(kSourceMacReport)})
                  .first;
    }
    Accessory& device = entry->second;
    if (attachedKeypad) {
      device.link = Link::connected;
    } else {
      device.link = attached ? Link::disconnected : Link::unknown;
      device.strength.reset();
      device.strengthObserved.reset();
    }
  }
}

}  // namespace veltrow
