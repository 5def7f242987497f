#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "model/advert.h"
#include "radio/bluetooth_numbers.h"
#include "seams/ble_central.h"
#include "model/platform_texts.h"

namespace veltrow::AdvertisementDetails {

// Labels of the decoded advertisement fields, as the views show them.
inline constexpr std::string_view kLocalName = "Local name";
inline constexpr std::string_view kManufacturerData = "Manufacturer data (hex)";
inline constexpr std::string_view kServiceUUIDs = "Advertised service UUIDs";
inline constexpr std::string_view kServiceData = "Service data";
inline constexpr std::string_view kOverflowServiceUUIDs = "Overflow service UUIDs";
inline constexpr std::string_view kSolicitedServiceUUIDs = "Solicited service UUIDs";
inline constexpr std::string_view kTxPowerLevel = "Advertised transmit power (dBm)";
inline constexpr std::string_view kConnectable = "Connectable";
inline constexpr std::string_view kCompanyIdentifier = "Bluetooth SIG company identifier";
// Defined with the display name, which falls back on them.
using veltrow::kAdvertisedServices;
using veltrow::kAdvertisingCompany;
inline constexpr std::string_view kNameReportedBySystem = kPlatformTexts.nameReportedBySystem;

// One advertisement as labelled texts: every entry of `data` under its label (the key text
// itself for keys without one), then the company rows when the manufacturer data holds at least
// two bytes, then "Advertised services" when any service is advertised. Names come from the
// shared name table.
//
// Example: manufacturer data 4C 00 02 15 gives "Manufacturer data (hex)" = "4C 00 02 15",
// "Bluetooth SIG company identifier" = "0x004C" and "Advertising company" = "Apple, Inc.".
std::map<std::string, std::string> fields(const AdvertisementData& data);
// The same with a given name table; nullptr stands for no table.
std::map<std::string, std::string> fields(const AdvertisementData& data, const Numbers* table);

// Writes `fields(data, table)` into `properties`: a new value replaces an old one under the same
// label, other labels stay. Reuses the strings already there, so repeating advertisements cost
// no allocations.
void mergeFields(const AdvertisementData& data, std::map<std::string, std::string>& properties,
                 const Numbers* table);

// The company name under a Bluetooth SIG identifier in the shared table. Example: 76 gives
// "Apple, Inc."; none without a table or a name.
std::optional<std::string> company(std::uint16_t identifier);

// One advertisement value as text: bytes as "4C 00 02 15" (empty bytes give ""), UUID lists as
// "180F, 180A", service data as one "UUID · bytes" line per UUID in text order, text unchanged,
// numbers in decimal ("-4", "2.5").
std::string describe(const AdvertisementValue& value);

}  // namespace veltrow::AdvertisementDetails
