/*
 * Derives one name-based UUID from an adapter and device address pair. Both texts pass through the
 * same normalization, so letter case or separator style cannot change the identifier.
 */
#include "platform/linux/peripheral_identifier.h"

#include "model/accessory.h"

namespace veltrow {

std::optional<std::string> bluetoothAddress(std::string_view text) {
  std::string address = Accessory::normalizedAddress(text);
  if (!Accessory::isNormalizedAddress(address)) return std::nullopt;
  return address;
}

std::optional<Uuid> peripheralIdentifier(std::string_view adapterAddress,
                                         std::string_view deviceAddress) {
  const auto adapter = bluetoothAddress(adapterAddress);
  const auto device = bluetoothAddress(deviceAddress);
  if (!adapter || !device) return std::nullopt;
  // Parsed once, on the first call with two valid addresses.
  static const Uuid kNamespace = *Uuid::parse(kPeripheralNamespace);
  return Uuid::fromName(kNamespace, *adapter + "/" + *device);
}

}  // namespace veltrow
