#include "radio/advert_update.h"

#include <algorithm>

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
  static constexpr char kHex[] = "0123456789ABCDEF";
  thread_local std::string text(36, '-');
  char* p = text.data();
  const auto& bytes = identifier.bytes();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) ++p;  // over the dash
    *p++ = kHex[bytes[i] >> 4];
    *p++ = kHex[bytes[i] & 0x0F];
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
  // back every new sample until the clock caught up with them.
  samples.erase(std::remove_if(samples.begin(), samples.end(),
                               [now](const SignalPoint& point) {
                                 const double age = secondsBetween(point.date, now);
                                 return age > kAdvertSampleWindow || age < 0.0;
                               }),
                samples.end());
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
