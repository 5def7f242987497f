/*
 * Completes a selection from whichever identifier the caller knows, using the slots to find the
 * other, then copies the current records of both.
 */
#include "ui/logic/device_selection.h"

#include <algorithm>

namespace veltrow {

DeviceSelection inspectSelection(const std::vector<Slot>& slots,
                                 const std::map<std::string, Accessory>& devices,
                                 const AdvertList& nearby, std::string_view paired,
                                 std::string_view beacon, std::string_view name) {
  const auto found = std::find_if(slots.begin(), slots.end(), [&](const Slot& slot) {
    // The empty checks keep a blank argument from matching a slot whose own field is blank.
    return (!paired.empty() && paired == slot.device) || (!beacon.empty() && beacon == slot.beacon);
  });
  const Slot* slot = found == slots.end() ? nullptr : &*found;

  DeviceSelection selection;
  // The caller's identifier wins over the slot's, even when the slot was matched by the other one.
  selection.pairedID = !paired.empty() ? std::string(paired) : slot ? slot->device : std::string();
  selection.beaconID = !beacon.empty() ? std::string(beacon) : slot ? slot->beacon : std::string();
  if (const auto entry = devices.find(selection.pairedID); entry != devices.end()) {
    selection.paired = entry->second;
  }
  if (const NearbyAdvert* advert = nearby.find(selection.beaconID)) {
    selection.beacon = *advert->record;
  }
  selection.name = std::string(name);
  return selection;
}

}  // namespace veltrow
