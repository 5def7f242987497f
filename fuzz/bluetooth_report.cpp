// The Bluetooth report parser on arbitrary bytes, and the property describer on any JSON
// object those bytes hold. Both must return, never throw or crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "radio/bluetooth_inventory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view document(reinterpret_cast<const char*>(data), size);
  if (auto inventory = veltrow::BluetoothInventory::report(document)) {
    for (const auto& [address, device] : inventory->devices) {
      // Devices are keyed by the address they carry.
      if (address.empty() || address != device.id) std::abort();
    }
  }
  // Nesting is bounded as the parser bounds it: the tree code recurses.
  const auto value = nlohmann::json::parse(document.begin(), document.end(), nullptr, false);
  if (!value.is_discarded() && value.is_object()) {
    const auto described = veltrow::BluetoothInventory::describe(value.get_ref<const nlohmann::json::object_t&>());
    if (described.size() != value.size()) std::abort();
  }
  return 0;
}
