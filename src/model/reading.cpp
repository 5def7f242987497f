/*
 * Works out a slot's link state, signal and battery at one moment from the device report and the
 * advertisements heard. The keypad's report entry is looked up first and decides the link; its own
 * strength wins, and a recent advertisement only fills in where none was found. Battery is added
 * afterwards, whichever signal was chosen.
 */
#include "model/reading.h"

#include "model/accessory.h"
#include "model/advert.h"
#include "model/slot.h"

namespace veltrow {

namespace {

Reading signalOf(const Slot& slot, const Accessory* entry, const AdvertMap& adverts, TimePoint now);

}  // namespace

Reading Reading::make(const Slot& slot, const std::optional<DeviceMap>& devices,
                      const AdvertMap& adverts, TimePoint now) {
  const Accessory* entry = nullptr;
  if (!slot.device.empty() && devices) {
    // For an assigned keypad, an unreadable report and a report without its address both leave
    // `entry` null, so signalOf treats them alike, as Link::unknown.
    if (auto it = devices->find(slot.device); it != devices->end()) entry = &it->second;
  }
  Reading reading = signalOf(slot, entry, adverts, now);
  if (entry) reading.battery = entry->batteryLevel();
  return reading;
}

namespace {

Reading signalOf(const Slot& slot, const Accessory* entry, const AdvertMap& adverts,
                 TimePoint now) {
  Link link = Link::unassigned;
  if (!slot.device.empty()) {
    if (!entry) {
      link = Link::unknown;
    } else if (entry->connected() && entry->strength) {
      return Reading{Link::connected, entry->strength, entry->source,
                     entry->strengthObserved.value_or(now)};
    } else if (entry->connected()) {
      // Connected but without a strength: the link is kept, and the beacon's advertisement may
      // still supply the number below.
      link = Link::connected;
    } else if (entry->link == Link::disconnected) {
      // A disconnected keypad never falls back to its advertising signal.
      return Reading{Link::disconnected, std::nullopt, "", std::nullopt};
    } else {
      link = entry->link;
    }
  } else if (slot.beacon.empty()) {
    return Reading{Link::unassigned, std::nullopt, "", std::nullopt};
  } else {
    link = Link::signalOnly;
  }

  if (!slot.beacon.empty()) {
    if (auto it = adverts.find(slot.beacon); it != adverts.end()) {
      const Advert& advert = it->second;
      const double age = secondsBetween(advert.seen, now);
      if (age >= 0.0 && age <= 5.0 && advert.strength) {
        return Reading{link, advert.strength, std::string(kSourceAdvertisement), advert.seen};
      }
    }
  }
  return Reading{link, std::nullopt, "", std::nullopt};
}

}  // namespace
}  // namespace veltrow
