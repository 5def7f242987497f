#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/accessory.h"
#include "model/advert.h"
#include "model/advert_list.h"
#include "model/slot.h"

namespace veltrow {

// What the device-details sheet shows: one device seen as a paired device in the Bluetooth
// report, as an advertiser, or both.
struct DeviceSelection {
  std::string pairedID;             // normalized address; "" when none
  std::string beaconID;             // upper-case advertiser identifier; "" when none
  std::optional<Accessory> paired;  // the reported device when the sheet opened
  std::optional<Advert> beacon;     // the advertiser when the sheet opened
  std::string name;                 // the sheet's title

  std::string id() const { return pairedID + "/" + beaconID; }

  bool operator==(const DeviceSelection&) const = default;
};

// The selection for a click on a keypad, an advertiser or a known device. The first slot whose
// device equals a non-empty `paired`, or whose beacon equals a non-empty `beacon`, fills in the
// side the caller did not know, so both sides of one keypad are shown together. Comparisons are
// exact. Example: paired "", beacon "E2C5…" of slot 2 gives slot 2's device as `pairedID`.
DeviceSelection inspectSelection(const std::vector<Slot>& slots,
                                 const std::map<std::string, Accessory>& devices,
                                 const AdvertList& nearby, std::string_view paired,
                                 std::string_view beacon, std::string_view name);

}  // namespace veltrow
