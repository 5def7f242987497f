/*
 * Builds the display texts of a slot and cleans a list of slots so that no device or beacon
 * address is held twice. Resolving works on copies and normalizes before comparing, so " ab" and
 * "AB" are the same beacon; the result keeps the input's length and order.
 */
#include "model/slot.h"

#include <set>

#include "model/accessory.h"
#include "model/text.h"

namespace veltrow {

std::string Slot::title() const { return "Keypad " + std::to_string(id); }

std::string Slot::subtitle() const {
  if (!device.empty()) return device + std::string(kSeparator) + deviceName;
  if (!beacon.empty()) return beaconName + std::string(kSeparator) + lastCharacters(beacon, 6);
  return "Unassigned";
}

SlotResolution Slot::resolve(const std::vector<Slot>& slots) {
  SlotResolution out;
  out.slots.reserve(slots.size());
  std::set<std::string> devices;
  std::set<std::string> beacons;
  for (const Slot& slot : slots) {
    Slot resolved(slot.id, Accessory::normalizedAddress(slot.device), slot.deviceName,
                  upper(trimmed(slot.beacon)), slot.beaconName);
    // The first slot in the list keeps a contested address.
    if (!resolved.device.empty() && !devices.insert(resolved.device).second) {
      resolved.device.clear();
      resolved.deviceName.clear();
      out.duplicates = true;
    }
    // A slot that lost its device above can still keep its beacon; one that loses both stays in
    // the list, unassigned.
    if (!resolved.beacon.empty() && !beacons.insert(resolved.beacon).second) {
      resolved.beacon.clear();
      resolved.beaconName.clear();
      out.duplicates = true;
    }
    out.slots.push_back(std::move(resolved));
  }
  return out;
}

}  // namespace veltrow
