#include "radio/advert_update.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "model/accessory.h"
#include "model/text.h"
#include "model/valid_rssi.h"
#include "radio/advertisement_details.h"

namespace veltrow {
namespace {

const std::string& nameReportedLabel() {
  static const std::string label(AdvertisementDetails::kNameReportedBySystem);
  return label;
}

// Puts `candidate` without surrounding white space into `name`; false when nothing is left.
bool takeName(std::string& name, std::string_view candidate) {
  const auto graphic = [](char c) { return c > ' ' && c < 0x7F; };
  if (!candidate.empty() && graphic(candidate.front()) && graphic(candidate.back())) {
    // Nothing to trim, as with most names: no copy needed.
    if (name != candidate) name.assign(candidate);
    return true;
  }
  std::string clean = trimmed(candidate);
  if (clean.empty()) return false;
  if (name != clean) name = std::move(clean);
  return true;
}

void chooseName(Advert& advert, const AdvertisementData& data,
                const std::optional<std::string>& peripheralName) {
  if (auto it = data.find(AdvertisementKey::localName); it != data.end()) {
    if (const auto* local = std::get_if<std::string>(&it->second)) {
      if (takeName(advert.name, *local)) return;
    }
  }
  if (peripheralName && takeName(advert.name, *peripheralName)) return;
  if (takeName(advert.name, advert.name)) return;
  advert.name.assign(kUnnamedDevice);
}

// The identifier in the form of Uuid::text(), written into a buffer that is reused, so that
// finding an advertiser already known allocates nothing.
const std::string& identifierText(const Uuid& identifier) {
  // Both digits of every byte value at once: the key is made for every advertisement.
  static constexpr auto kPairs = [] {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> pairs{};
    for (std::size_t b = 0; b < pairs.size(); ++b) pairs[b] = {kHex[b >> 4], kHex[b & 0x0F]};
    return pairs;
  }();
  // Where each byte's two digits go in "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX".
  static constexpr std::array<std::uint8_t, 16> kAt = {0,  2,  4,  6,  9,  11, 14, 16,
                                                       19, 21, 24, 26, 28, 30, 32, 34};
  thread_local std::string text(36, '-');
  const auto& bytes = identifier.bytes();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::memcpy(text.data() + kAt[i], kPairs[bytes[i]].data(), 2);
  }
  return text;
}

void addSample(Advert& advert, TimePoint now) {
  auto& samples = advert.samples;
  if (!samples.empty()) {
    const double age = secondsBetween(samples.back().date, now);
    if (age >= 0.0 && age < kAdvertSampleSpacing) return;
  }
  // Samples dated after `now` come from before the clock was set back; kept, they would hold
  // back every new sample until the clock caught up with them. The window is compared in
  // clock ticks: the same test as in seconds, without a conversion for every sample.
  const TimePoint oldest = now - std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(kAdvertSampleWindow));
  samples.keepWithin(oldest, now);
  samples.push_back(SignalPoint{
      now, Reading{Link::signalOnly, advert.strength, std::string(kSourceAdvertisement), now}});
}

}  // namespace

void foldAdvertisement(Advert& advert, std::string_view id,
                       const std::optional<std::string>& peripheralName,
                       const AdvertisementData& data, int rssi, TimePoint now,
                       const Numbers* table) {
  if (advert.id != id) advert.id.assign(id);
  chooseName(advert, data, peripheralName);
  if (!advert.firstSeen) advert.firstSeen = now;
  advert.seen = now;
  ++advert.packets;

  advert.strength = validRSSI(std::optional<int>(rssi));
  if (advert.strength) {
    if (!advert.minimum || *advert.minimum > *advert.strength) advert.minimum = advert.strength;
    if (!advert.maximum || *advert.maximum < *advert.strength) advert.maximum = advert.strength;
  }

  AdvertisementDetails::mergeFields(data, advert.properties, table);
  if (peripheralName && !peripheralName->empty()) {
    advert.properties[nameReportedLabel()] = *peripheralName;
  }

  addSample(advert, now);
}

Advert& foldAdvertisement(AdvertMap& adverts, const Uuid& identifier,
                          const std::optional<std::string>& peripheralName,
                          const AdvertisementData& data, int rssi, TimePoint now,
                          const Numbers* table) {
  const std::string& key = identifierText(identifier);
  auto it = adverts.find(key);
  if (it == adverts.end()) it = adverts.try_emplace(key).first;
  foldAdvertisement(it->second, it->first, peripheralName, data, rssi, now, table);
  return it->second;
}

}  // namespace veltrow
