#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/advert.h"
#include "model/reading.h"
#include "model/time.h"
#include "model/uuid.h"
#include "radio/bluetooth_numbers.h"
#include "seams/ble_central.h"

namespace veltrow {

// An advertiser keeps at most one signal sample per this many seconds…
inline constexpr double kAdvertSampleSpacing = 1.0;
// …covering this many seconds back from its latest advertisement.
inline constexpr double kAdvertSampleWindow = 120.0;

// Folds one received advertisement into `advert`, which is either the record already held for
// this advertiser or a default-constructed one for a new advertiser.
//
// - `id`: the peripheral identifier as upper-case UUID text.
// - `peripheralName`: the name the Bluetooth stack reports for the peripheral, if any.
// - `rssi`: the advertisement's signal in dBm; values outside −127…20 (127 means "none") give no
//   strength and leave `minimum` and `maximum` alone.
// - `table`: the name table for the decoded fields; nullptr for none.
//
// The name is the first non-empty of the advertised local name, the peripheral name and the
// name held so far (each trimmed), else "Unnamed device". `packets` rises by one, `seen` becomes
// `now`, `firstSeen` is set once. The decoded fields are merged into `properties` (labels are
// never removed) and "Name reported by macOS" holds the untrimmed peripheral name. A signal
// sample is added unless the latest one is less than a second old; samples older than two
// minutes, or dated after `now` (the clock went back), are dropped first.
void foldAdvertisement(Advert& advert, std::string_view id,
                       const std::optional<std::string>& peripheralName,
                       const AdvertisementData& data, int rssi, TimePoint now,
                       const Numbers* table = Numbers::shared());

// The same for the advertiser `identifier` in `adverts`, creating its record on its first
// advertisement: one lookup and one store per advertisement. Returns the updated record.
Advert& foldAdvertisement(AdvertMap& adverts, const Uuid& identifier,
                          const std::optional<std::string>& peripheralName,
                          const AdvertisementData& data, int rssi, TimePoint now,
                          const Numbers* table = Numbers::shared());

}  // namespace veltrow
