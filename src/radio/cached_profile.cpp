/*
 * Turns one cached device record into text rows keyed by label. Device facts are written first,
 * then a single pass over the service records adds a row for each and, for PnP records, the
 * identity rows. A device or identity fact that is missing gets no row, whereas a service row
 * falls back to placeholder text. The result is a sorted map, so the order of writing decides only
 * which value wins when a label repeats.
 */
#include "radio/cached_profile.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include <fmt/format.h>

#include "identify/device_identity.h"
#include "model/text.h"
#include "model/valid_rssi.h"
#include "seams/bluetooth_cache.h"

namespace veltrow::Radio {
namespace {

// A service class UUID, matched against a record's `uuids`; the four constants after it are
// attribute identifiers, used as keys into its attributes.
constexpr std::uint16_t kPnpInformation = 0x1200;
constexpr std::uint16_t kVendorID = 0x0201;
constexpr std::uint16_t kProductID = 0x0202;
constexpr std::uint16_t kProductVersion = 0x0203;
constexpr std::uint16_t kVendorIDSource = 0x0205;

// An attribute that is present but holds no number counts as absent. Example of the wrapping:
// 0x1004C is read as 0x004C.
std::optional<std::uint16_t> number(const std::map<std::uint16_t, SdpDataElement>& attributes,
                                    std::uint16_t id) {
  auto it = attributes.find(id);
  if (it == attributes.end() || !it->second.number) return std::nullopt;
  // The cache's number read as unsigned 16-bit, wrapping as the platform's conversion does.
  return static_cast<std::uint16_t>(*it->second.number);
}

std::string attributeLines(const std::map<std::uint16_t, SdpDataElement>& attributes) {
  std::string lines;
  for (const auto& [id, element] : attributes) {
    if (!lines.empty()) lines += '\n';
    lines += fmt::format("0x{:04X}   {}", id, element.description.value_or("Unavailable"));
  }
  return lines;
}

}  // namespace

CachedProfile cachedProfile(const RadioSeams& seams, const std::string& address,
                            const std::function<std::string(TimePoint)>& dateText) {
  CachedProfile profile;
  if (address.empty() || seams.cache == nullptr) return profile;
  const std::optional<CachedDevice> device = seams.cache->device(address);
  if (!device) return profile;

  if (device->paired) profile["Paired in Bluetooth cache"] = "Yes";
  // Zero is taken as no class known, so it gets no row.
  if (device->classOfDevice != 0) {
    profile["Class of device"] = fmt::format("0x{:06X}", device->classOfDevice);
  }
  if (device->recentAccess) {
    profile["Recent access"] = dateText(*device->recentAccess);
  }
  if (device->connected) {
    profile["Connection handle"] = fmt::format("0x{:04X}", device->connectionHandle);
    const std::optional<int> rssi = measuredLinkRSSI(device->rawRSSI);
    if (rssi) profile["Link RSSI at inspection"] = fmt::format("{} dBm", *rssi);
  }

  // Counts every record, named or not, so that two records with the same name still get different
  // labels. Labels sort as text: "Service 10" comes before "Service 2".
  int n = 0;
  for (const SdpServiceRecord& record : device->services) {
    ++n;
    // A lasting empty map for the reference below to bind to, so records with no attributes and
    // with an empty set take the same path.
    static const std::map<std::uint16_t, SdpDataElement> kNone;
    const auto& attributes = record.attributes ? *record.attributes : kNone;
    const bool pnp =
        std::find(record.uuids.begin(), record.uuids.end(), kPnpInformation) != record.uuids.end();
    if (pnp) {
      const auto vendor = number(attributes, kVendorID);
      const auto source = number(attributes, kVendorIDSource);
      // Needs both numbers, because a vendor number has meaning only within the registry its
      // source names. With several PnP records, a later one overwrites these rows.
      if (vendor && source) profile["Vendor ID"] = DeviceIdentity::vendor(*vendor, *source);
      if (const auto product = number(attributes, kProductID)) {
        profile["Product ID"] = fmt::format("0x{:04X}", *product);
      }
      if (const auto version = number(attributes, kProductVersion)) {
        profile["Product version"] = fmt::format("0x{:04X}", *version);
      }
    }
    const std::string label =
        fmt::format("Service {}{}{}", n, kSeparator, record.name.value_or("Unnamed"));
    profile[label] =
        attributes.empty() ? std::string("Cached service record") : attributeLines(attributes);
  }
  return profile;
}

}  // namespace veltrow::Radio
