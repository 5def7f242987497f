#include "platform/linux/peripheral_identifier.h"

#include "model/accessory.h"

namespace veltrow {
namespace {

bool hexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

}  // namespace

std::optional<std::string> bluetoothAddress(std::string_view text) {
  std::string address = Accessory::normalizedAddress(text);
  if (address.size() != 17) return std::nullopt;
  for (std::size_t i = 0; i < address.size(); ++i) {
    const bool separator = i % 3 == 2;
    if (separator ? address[i] != ':' : !hexDigit(address[i])) return std::nullopt;
  }
  return address;
}

std::optional<Uuid> peripheralIdentifier(std::string_view adapterAddress,
                                         std::string_view deviceAddress) {
  const auto adapter = bluetoothAddress(adapterAddress);
  const auto device = bluetoothAddress(deviceAddress);
  if (!adapter || !device) return std::nullopt;
  static const Uuid kNamespace = *Uuid::parse(kPeripheralNamespace);
  return Uuid::fromName(kNamespace, *adapter + "/" + *device);
}

}  // namespace veltrow
