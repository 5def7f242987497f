#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "model/bytes.h"
#include "radio/advertisement_details.h"
#include "seams/ble_central.h"

// Decoding of the Bluetooth Device Information service (0x180A). No state.
namespace veltrow::DeviceIdentity {

inline const BleUuid service = "180A";

// The six text characteristics, then System ID ("2A23") and PnP ID ("2A50").
const std::vector<BleUuid>& characteristics();

// The label of a text characteristic ("2A29" → "Manufacturer"); empty for any other UUID.
std::string_view textLabel(std::string_view characteristic);

// The labelled fields one characteristic value gives; empty when nothing usable.
//   text characteristics: UTF-8, trimmed of white space, line breaks and control characters
//     (NUL included) at both ends: "2A25" with "AB12  \0" gives {"Serial number": "AB12"};
//   "2A23" with exactly 8 bytes: {"System ID": the bytes last first, "08:07:06:05:04:03:02:01"};
//   "2A50" with exactly 7 bytes (source, then vendor, product and version little-endian):
//     01 4C 00 01 02 03 04 gives "Vendor ID", "Product ID" 0x0201 and "Product version" 0x0403.
// `characteristic` is the platform's UUID text, four upper-case hex digits for these.
std::map<std::string, std::string> fields(std::string_view characteristic, const Bytes& data);

// A vendor identifier named by its source: 1 (Bluetooth SIG) "Apple, Inc. (0x004C)", or
// "Bluetooth SIG (0x004C)" without a company name; 2 (USB Implementers Forum) "USB-IF 0x05AC";
// any other "0x1234 (source 3)".
//
// Defined here so that the cached profile in the radio library can use it: that library is
// built below this one and does not link it.
inline std::string vendor(std::uint16_t identifier, std::uint16_t source) {
  const std::string hex = fmt::format("0x{:04X}", identifier);
  switch (source) {
    case 1:
      return fmt::format("{} ({})",
                         AdvertisementDetails::company(identifier).value_or("Bluetooth SIG"), hex);
    case 2:
      return "USB-IF " + hex;
    default:
      return fmt::format("{} (source {})", hex, source);
  }
}

}  // namespace veltrow::DeviceIdentity
