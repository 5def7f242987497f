// Advertisement decoding on arbitrary advertisement data: the bytes are read as a list of
// entries (a key, known or not, and a value of any of the five kinds), which is decoded into
// labelled fields, merged over the fields of a second advertisement and folded into an
// advertiser's record.

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/uuid.h"
#include "radio/advert_update.h"
#include "radio/advertisement_details.h"
#include "radio/bluetooth_numbers.h"

namespace veltrow {
namespace {

constexpr std::array<std::string_view, 8> kKeys = {
    AdvertisementKey::localName,           AdvertisementKey::manufacturerData,
    AdvertisementKey::serviceUUIDs,        AdvertisementKey::overflowServiceUUIDs,
    AdvertisementKey::solicitedServiceUUIDs, AdvertisementKey::serviceData,
    AdvertisementKey::txPowerLevel,        AdvertisementKey::isConnectable};

BleUuid uuid(FuzzedDataProvider& in) {
  // Mostly UUIDs of the platform's form, sometimes any text.
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return in.ConsumeRandomLengthString(40);
    case 1: {
      // A full 128-bit UUID in the lower-case form some stacks report.
      std::string text = Uuid::fromName(Uuid{}, in.ConsumeRandomLengthString(8)).text();
      for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return in.ConsumeBool() ? shortUuid(text) : text;
    }
    default: {
      constexpr char kHex[] = "0123456789ABCDEF";
      const auto v = in.ConsumeIntegral<std::uint16_t>();
      return {kHex[v >> 12], kHex[(v >> 8) & 15], kHex[(v >> 4) & 15], kHex[v & 15]};
    }
  }
}

AdvertisementValue value(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0: return in.ConsumeRandomLengthString(64);
    case 1: return in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange(0, 40));
    case 2: {
      UuidList list;
      for (int n = in.ConsumeIntegralInRange(0, 20); n > 0; --n) list.uuids.push_back(uuid(in));
      return list;
    }
    case 3: {
      ServiceDataMap map;
      for (int n = in.ConsumeIntegralInRange(0, 20); n > 0; --n) {
        map[uuid(in)] = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange(0, 24));
      }
      return map;
    }
    default: return Number{in.ConsumeFloatingPoint<double>()};
  }
}

AdvertisementData advertisement(FuzzedDataProvider& in) {
  AdvertisementData data;
  for (int n = in.ConsumeIntegralInRange(0, 10); n > 0 && in.remaining_bytes() > 0; --n) {
    std::string key = in.ConsumeBool() ? std::string(kKeys[in.ConsumeIntegralInRange<std::size_t>(0, kKeys.size() - 1)])
                                       : in.ConsumeRandomLengthString(24);
    data.insert_or_assign(std::move(key), value(in));
  }
  return data;
}

const Numbers* table() {
  static const auto loaded = Numbers::load(std::string(VELTROW_RESOURCES) + "/BluetoothNumbers.json");
  return loaded ? &*loaded : nullptr;
}

}  // namespace
}  // namespace veltrow

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  using namespace veltrow;
  FuzzedDataProvider in(bytes, size);
  const Numbers* names = in.ConsumeBool() ? table() : nullptr;
  const AdvertisementData first = advertisement(in);
  const AdvertisementData second = advertisement(in);

  const auto fields = AdvertisementDetails::fields(second, names);
  for (const auto& [key, v] : second) (void)AdvertisementDetails::describe(v);

  // Merging keeps the labels of the first advertisement and takes every value of the second.
  auto merged = AdvertisementDetails::fields(first, names);
  AdvertisementDetails::mergeFields(second, merged, names);
  for (const auto& [label, text] : fields) {
    const auto it = merged.find(label);
    if (it == merged.end() || it->second != text) std::abort();
  }

  Advert advert;
  const std::optional<std::string> peripheralName =
      in.ConsumeBool() ? std::optional<std::string>(in.ConsumeRandomLengthString(32)) : std::nullopt;
  const TimePoint now = TimePoint{std::chrono::seconds{in.ConsumeIntegralInRange<std::int64_t>(0, 4'000'000'000)}};
  const std::string id = Uuid::fromName(Uuid{}, "advertiser").text();
  foldAdvertisement(advert, id, peripheralName, first, in.ConsumeIntegral<int>(), now, names);
  foldAdvertisement(advert, id, peripheralName, second, in.ConsumeIntegral<int>(),
                    now + std::chrono::milliseconds(in.ConsumeIntegralInRange(-5000, 5000)), names);
  if (advert.packets != 2 || advert.name.empty() || advert.samples.empty()) std::abort();
  if (advert.minimum && advert.maximum && *advert.minimum > *advert.maximum) std::abort();
  return 0;
}
