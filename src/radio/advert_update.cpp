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

std::string chooseName(const AdvertisementData& data,
                       const std::optional<std::string>& peripheralName, const Advert& advert) {
  if (auto it = data.find(AdvertisementKey::localName); it != data.end()) {
    if (const auto* local = std::get_if<std::string>(&it->second)) {
      if (std::string name = trimmed(*local); !name.empty()) return name;
    }
  }
  if (peripheralName) {
    if (std::string name = trimmed(*peripheralName); !name.empty()) return name;
  }
  if (std::string name = trimmed(advert.name); !name.empty()) return name;
  return std::string(kUnnamedDevice);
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
  std::string name = chooseName(data, peripheralName, advert);
  if (advert.name != name) advert.name = std::move(name);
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
  const auto it = adverts.try_emplace(identifier.text()).first;
  foldAdvertisement(it->second, it->first, peripheralName, data, rssi, now, table);
  return it->second;
}

}  // namespace veltrow
