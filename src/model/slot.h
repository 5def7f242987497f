#pragma once

#include <string>

namespace veltrow {

inline constexpr int kSlotCount = 6;

// One numbered keypad position, holding at most one paired keypad and one advertising signal.
struct Slot {
  int id = 1;               // 1…6; also the identity
  std::string device;       // normalized address of the paired keypad; "" when none
  std::string deviceName;   // the keypad's name when it was assigned
  std::string beacon;       // upper-case advertiser identifier; "" when none
  std::string beaconName;   // the advertiser's label when it was assigned

  Slot() = default;
  explicit Slot(int slotId) : id(slotId) {}
  Slot(int slotId, std::string dev, std::string devName, std::string bcn, std::string bcnName)
      : id(slotId),
        device(std::move(dev)),
        deviceName(std::move(devName)),
        beacon(std::move(bcn)),
        beaconName(std::move(bcnName)) {}

  bool assigned() const { return !device.empty() || !beacon.empty(); }
  // "Keypad 3".
  std::string title() const;
  // "device · deviceName", else "beaconName · last six of beacon", else "Unassigned".
  std::string subtitle() const;

  bool operator==(const Slot&) const = default;
};

}  // namespace veltrow
