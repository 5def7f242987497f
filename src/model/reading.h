#pragma once

#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "model/link.h"
#include "model/time.h"

namespace veltrow {

struct Slot;
struct Accessory;
struct Advert;

// Devices of one Bluetooth report, keyed by normalized address.
using DeviceMap = std::map<std::string, Accessory>;
// Advertisers keyed by their upper-case identifier.
using AdvertMap = std::unordered_map<std::string, Advert>;

// The state of one slot at one sample.
struct Reading {
  Link link = Link::unassigned;
  std::optional<int> strength;        // dBm
  std::string source;                 // where `strength` came from; "" when none
  std::optional<TimePoint> observed;  // when `strength` was measured
  std::optional<int> battery;         // percent, 0…100, as the report gives it; none: not known

  // The reading of `slot` for a sample taken at `now`. `devices` is none when the report could
  // not be read. An advertisement counts when it was seen 0 to 5.0 seconds before `now`.
  // `battery` comes from the keypad's report entry ("device_batteryLevelMain", "85%").
  static Reading make(const Slot& slot, const std::optional<DeviceMap>& devices,
                      const AdvertMap& adverts, TimePoint now);

  bool operator==(const Reading&) const = default;
};

// One reading with the time it was taken.
struct SignalPoint {
  TimePoint date;
  Reading reading;

  bool operator==(const SignalPoint&) const = default;
};

}  // namespace veltrow
