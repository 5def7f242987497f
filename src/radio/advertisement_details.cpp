/*
 * Turns one advertisement into labelled texts in a string map. `write` does the work both for
 * `fields`, which starts from an empty map, and for `mergeFields`, which writes over a map the
 * caller keeps. It makes one pass over the data, rendering each value under its label and noting
 * pointers to the values that the derived rows need; the company rows and then the service row are
 * built from those afterwards. The helpers append straight to the string held in the map. The only
 * state held here between calls is the constant label table.
 */
#include "radio/advertisement_details.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <vector>

#include <fmt/format.h>

#include "model/text.h"

namespace veltrow::AdvertisementDetails {
namespace {

using Properties = std::map<std::string, std::string>;

// Labels as strings, so that finding one that is already present allocates nothing.
struct LabelTexts {
  // The order must match `KeyIndex`: `write` uses an entry's position both to pick the label and
  // to decide how the value is treated.
  std::array<std::pair<std::string_view, std::string>, 8> byKey{{
      {AdvertisementKey::localName, std::string(kLocalName)},
      {AdvertisementKey::manufacturerData, std::string(kManufacturerData)},
      {AdvertisementKey::serviceUUIDs, std::string(kServiceUUIDs)},
      {AdvertisementKey::serviceData, std::string(kServiceData)},
      {AdvertisementKey::overflowServiceUUIDs, std::string(kOverflowServiceUUIDs)},
      {AdvertisementKey::solicitedServiceUUIDs, std::string(kSolicitedServiceUUIDs)},
      {AdvertisementKey::txPowerLevel, std::string(kTxPowerLevel)},
      {AdvertisementKey::isConnectable, std::string(kConnectable)},
  }};
  std::string companyIdentifier{kCompanyIdentifier};
  std::string advertisingCompany{kAdvertisingCompany};
  std::string advertisedServices{kAdvertisedServices};
};

const LabelTexts& labels() {
  // Built on the first call and shared from then on; initialization of a local static is
  // thread-safe.
  static const LabelTexts texts;
  return texts;
}

// Positions in `LabelTexts::byKey`.
enum KeyIndex : std::size_t {
  kLocalNameKey,
  kManufacturerKey,
  kServiceUUIDsKey,
  kServiceDataKey,
  kOverflowKey,
  kSolicitedKey,
  kTxPowerKey,
  kConnectableKey,
};

// Which table key `key` is; none for keys the table does not know.
std::optional<std::size_t> keyIndex(const std::string& key) {
  const auto& byKey = labels().byKey;
  for (std::size_t i = 0; i < byKey.size(); ++i) {
    if (byKey[i].first == key) return i;
  }
  return std::nullopt;
}

// The value string under `label`, emptied and ready to be written.
std::string& slot(Properties& out, const std::string& label) {
  // Creates the row if it is missing. Clearing an existing string normally keeps its buffer, which
  // is what makes repeated merges cheap.
  std::string& value = out[label];
  value.clear();
  return value;
}

constexpr char kHex[] = "0123456789ABCDEF";

void appendBytes(std::string& out, const Bytes& bytes) {
  // Without this return, the length below would wrap around for zero bytes.
  if (bytes.empty()) return;
  const std::size_t start = out.size();
  // Each byte takes two digits and a space, except that the last has no space: 4 bytes give 11
  // characters. The fill supplies the spaces, so the loop writes digits only.
  out.resize(start + bytes.size() * 3 - 1, ' ');
  char* p = out.data() + start;
  for (std::size_t i = 0; i < bytes.size(); ++i, p += 3) {
    p[0] = kHex[bytes[i] >> 4];
    p[1] = kHex[bytes[i] & 0x0F];
  }
}

void appendNumber(std::string& out, double value) {
  // Whole numbers (transmit power, flags) are the common case and need no float formatting.
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    char buffer[24];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value)).ptr;
    out.append(buffer, end);
  } else {
    fmt::format_to(std::back_inserter(out), "{}", value);
  }
}

void appendUuids(std::string& out, const UuidList& list) {
  for (std::size_t i = 0; i < list.uuids.size(); ++i) {
    if (i > 0) out += ", ";
    out += list.uuids[i];
  }
}

void appendServiceData(std::string& out, const ServiceDataMap& map) {
  // The map is ordered by UUID text already.
  bool first = true;
  for (const auto& [uuid, bytes] : map) {
    if (!first) out.push_back('\n');
    first = false;
    out += uuid;
    out += kSeparator;
    appendBytes(out, bytes);
  }
}

void appendDescription(std::string& out, const AdvertisementValue& value) {
  std::visit(
      [&out](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          out += v;
        } else if constexpr (std::is_same_v<T, Bytes>) {
          appendBytes(out, v);
        } else if constexpr (std::is_same_v<T, UuidList>) {
          appendUuids(out, v);
        } else if constexpr (std::is_same_v<T, ServiceDataMap>) {
          appendServiceData(out, v);
        } else {
          // Takes every alternative not named above, so it must have a numeric `value` member; one
          // without it fails to compile.
          appendNumber(out, v.value);
        }
      },
      value);
}

// "0x004C".
void appendCompanyHex(std::string& out, std::uint16_t id) {
  out += "0x";
  // Takes the digits from the highest down, keeping leading zeros: 76 gives 0, 0, 4, C.
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(id >> shift) & 0x0F]);
}

// The values the company and service rows are made from, found in the one pass over the data.
struct Sources {
  // These point into the advertisement being written and are valid only while it lives. Null means
  // the entry is absent or holds another type.
  const Bytes* manufacturer = nullptr;
  const UuidList* services = nullptr;
  const UuidList* overflow = nullptr;
  const ServiceDataMap* serviceData = nullptr;
};

// Up to this many services are collected without touching the heap.
constexpr std::size_t kInlineServices = 16;

void writeServices(const Sources& sources, const Numbers* table, Properties& out) {
  std::array<std::string_view, kInlineServices> inlineNames{};
  std::vector<std::string_view> heapNames;
  std::size_t count = 0;
  auto add = [&](std::string_view uuid) {
    // A service the table does not know is listed by its UUID text. The views refer to the data or
    // the table, so nothing is copied until the row is written.
    std::string_view name = uuid;
    if (table) {
      if (auto found = table->service(uuid)) name = *found;
    }
    if (count < kInlineServices) {
      inlineNames[count] = name;
    } else {
      // The 17th service moves the 16 collected so far to the heap, so that all names stay in one
      // contiguous range for the sort.
      if (heapNames.empty()) heapNames.assign(inlineNames.begin(), inlineNames.end());
      heapNames.push_back(name);
    }
    ++count;
  };
  for (const UuidList* list : {sources.services, sources.overflow}) {
    if (list) {
      for (const auto& uuid : list->uuids) add(uuid);
    }
  }
  if (sources.serviceData) {
    for (const auto& entry : *sources.serviceData) add(entry.first);
  }
  // Returns before `slot`, so a merge without services leaves an existing row as it is.
  if (count == 0) return;

  std::string_view* begin = heapNames.empty() ? inlineNames.data() : heapNames.data();
  std::string_view* end = begin + count;
  std::sort(begin, end);
  // `unique` drops only neighbours, hence the sort. Duplicates are judged by the resolved name, so
  // a service found in both the UUID list and the service data appears once.
  end = std::unique(begin, end);

  std::string& text = slot(out, labels().advertisedServices);
  for (auto* it = begin; it != end; ++it) {
    if (it != begin) text += ", ";
    text += *it;
  }
}

void write(const AdvertisementData& data, const Numbers* table, Properties& out) {
  Sources sources;
  for (const auto& [key, value] : data) {
    // An empty index equals none of the positions tested below, so a key outside the table is only
    // described.
    const auto index = keyIndex(key);
    std::string& text = slot(out, index ? labels().byKey[*index].second : key);
    // A value of any other type under this key falls through to the general description.
    if (index == kConnectableKey && std::holds_alternative<Number>(value)) {
      text = std::get<Number>(value).value != 0 ? "Yes" : "No";
      continue;
    }
    appendDescription(text, value);
    if (index == kManufacturerKey) {
      sources.manufacturer = std::get_if<Bytes>(&value);
    } else if (index == kServiceUUIDsKey) {
      sources.services = std::get_if<UuidList>(&value);
    } else if (index == kOverflowKey) {
      sources.overflow = std::get_if<UuidList>(&value);
    } else if (index == kServiceDataKey) {
      sources.serviceData = std::get_if<ServiceDataMap>(&value);
    }
  }

  if (const Bytes* bytes = sources.manufacturer; bytes && bytes->size() >= 2) {
    // The identifier comes low byte first: 4C 00 gives 76 + 256 * 0 = 76, written as "0x004C". The
    // largest result, 65535, still fits.
    const auto id = static_cast<std::uint16_t>((*bytes)[0] + 256 * (*bytes)[1]);
    appendCompanyHex(slot(out, labels().companyIdentifier), id);
    std::string& name = slot(out, labels().advertisingCompany);
    std::optional<std::string_view> known;
    if (table) known = table->company(id);
    if (known) {
      name = *known;
    } else {
      // With no table or no name for the identifier, its hex form stands in as the company name.
      appendCompanyHex(name, id);
    }
  }

  writeServices(sources, table, out);
}

}  // namespace

std::map<std::string, std::string> fields(const AdvertisementData& data) {
  return fields(data, Numbers::shared());
}

std::map<std::string, std::string> fields(const AdvertisementData& data, const Numbers* table) {
  Properties out;
  write(data, table, out);
  return out;
}

void mergeFields(const AdvertisementData& data, std::map<std::string, std::string>& properties,
                 const Numbers* table) {
  write(data, table, properties);
}

std::optional<std::string> company(std::uint16_t identifier) {
  if (const Numbers* table = Numbers::shared()) {
    if (auto name = table->company(identifier)) return std::string(*name);
  }
  return std::nullopt;
}

std::string describe(const AdvertisementValue& value) {
  std::string out;
  // Yes/No wording belongs to `write`, so a connectable flag of 1 passed here reads "1".
  appendDescription(out, value);
  return out;
}

}  // namespace veltrow::AdvertisementDetails
