#pragma once

#include <string>
#include <vector>

namespace veltrow {

inline constexpr int kSlotCount = 6;

struct SlotResolution;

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

  // Normalizes every address (devices as in Accessory::normalizedAddress, beacons trimmed and
  // upper-cased) and empties an address, with its name, that an earlier slot in the list
  // already holds. Devices and beacons are checked separately. Never fails.
  static SlotResolution resolve(const std::vector<Slot>& slots);

  bool operator==(const Slot&) const = default;
};

// What Slot::resolve gives: the normalized list, and whether a duplicate had to be removed.
struct SlotResolution {
  std::vector<Slot> slots;
  bool duplicates = false;

  bool operator==(const SlotResolution&) const = default;
};

}  // namespace veltrow
