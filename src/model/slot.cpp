#include "model/slot.h"

#include "model/text.h"

namespace veltrow {

std::string Slot::title() const { return "Keypad " + std::to_string(id); }

std::string Slot::subtitle() const {
  if (!device.empty()) return device + std::string(kSeparator) + deviceName;
  if (!beacon.empty()) return beaconName + std::string(kSeparator) + lastCharacters(beacon, 6);
  return "Unassigned";
}

}  // namespace veltrow
