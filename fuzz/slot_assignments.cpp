// Restoring saved assignments from any stored bytes: a decoded list encodes back to the same
// list, and restoring always yields six slots numbered 1 to 6.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/slot_assignments.h"
#include "seams/preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veltrow;
  const Bytes bytes(data, data + size);
  if (const auto slots = decodeSlots(bytes)) {
    if (const auto encoded = encodeSlots(*slots)) {
      const auto again = decodeSlots(*encoded);
      if (!again || *again != *slots) std::abort();
    }
  }
  MemoryPreferences preferences;
  preferences.setData(std::string(kAssignmentsKey), bytes);
  const auto restored = restoreSlots(preferences);
  if (restored.size() != 6) std::abort();
  for (std::size_t i = 0; i < restored.size(); ++i) {
    if (restored[i].id != static_cast<int>(i) + 1) std::abort();
  }
  // What restoring wrote back, if anything, restores to the same slots.
  if (restoreSlots(preferences) != restored) std::abort();
  return 0;
}
