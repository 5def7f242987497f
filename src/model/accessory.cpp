#include "model/accessory.h"

#include <array>
#include <charconv>
#include <utility>

#include "model/text.h"
#include "model/words.h"

namespace veltrow {

std::optional<int> Accessory::batteryLevel() const {
  const auto it = properties.find("device_batteryLevelMain");
  if (it == properties.end()) return std::nullopt;
  std::string_view text = trimmedView(it->second);
  if (!text.empty() && text.back() == '%') text = trimmedView(text.substr(0, text.size() - 1));
  int level = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), level);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  if (level < 0 || level > 100) return std::nullopt;
  return level;
}
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kIdentificationLabels{{
    {"device_minorType", QT_TRANSLATE_NOOP("Words", "Device type")},
    {"device_majorType", QT_TRANSLATE_NOOP("Words", "Device category")},
    {"device_manufacturer", QT_TRANSLATE_NOOP("Words", "Manufacturer")},
    {"device_serialNumber", QT_TRANSLATE_NOOP("Words", "Serial number")},
    {"device_firmwareVersion", QT_TRANSLATE_NOOP("Words", "Firmware version")},
    {"device_productID", QT_TRANSLATE_NOOP("Words", "Product ID")},
    {"device_vendorID", QT_TRANSLATE_NOOP("Words", "Vendor ID")},
    {"device_address", QT_TRANSLATE_NOOP("Words", "Device address")},
    {"device_rssi", QT_TRANSLATE_NOOP("Words", "Reported RSSI")},
}};

std::optional<std::string_view> identificationLabel(std::string_view key) {
  for (const auto& [reportKey, label] : kIdentificationLabels) {
    if (reportKey == key) return label;
  }
  return std::nullopt;
}

}  // namespace

std::string Accessory::label() const {
  std::string out = id;
  out += kSeparator;
  out += name;
  if (connected()) {
    out += kSeparator;
    out += Words::tr("connected");
  }
  return out;
}

std::string Accessory::normalizedAddress(std::string_view text) {
  std::string out = upper(trimmed(text));
  for (char& c : out) {
    if (c == '-') c = ':';
  }
  return out;
}

bool Accessory::isNormalizedAddress(std::string_view address) {
  if (address.size() != 17) return false;
  for (std::size_t i = 0; i < address.size(); ++i) {
    const char c = address[i];
    const bool valid = i % 3 == 2 ? c == ':' : (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    if (!valid) return false;
  }
  return true;
}

bool Accessory::isBLEKeyboard() const {
  const auto minorType = properties.find("device_minorType");
  const auto services = properties.find("device_services");
  if (minorType == properties.end() || services == properties.end()) return false;
  const std::string type = upper(minorType->second);
  return (type == "KEYBOARD" || type == "KEYPAD") &&
         upper(services->second).find("HID BLE") != std::string::npos;
}

std::map<std::string, std::string> Accessory::identificationFields() const {
  std::map<std::string, std::string> fields;
  for (const auto& [key, value] : properties) {
    if (!identificationLabel(key)) fields[key] = value;
  }
  for (const auto& [key, value] : properties) {
    if (auto label = identificationLabel(key)) fields[std::string(*label)] = value;
  }
  return fields;
}

}  // namespace veltrow
