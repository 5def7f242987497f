// Device Information decoding: any value of any characteristic gives labelled fields without
// crashing; the fields of the known characteristics carry their labels.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "identify/device_identity.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veltrow;
  if (size == 0) return 0;
  const auto& known = DeviceIdentity::characteristics();
  // The first byte picks one of the known characteristics, or a made-up one.
  const std::size_t pick = data[0];
  const BleUuid characteristic = pick < known.size() ? known[pick] : fmt::format("{:04X}", pick * 257);
  const Bytes value(data + 1, data + size);
  const auto fields = DeviceIdentity::fields(characteristic, value);
  for (const auto& [label, text] : fields) {
    if (label.empty()) std::abort();
  }
  const std::string_view label = DeviceIdentity::textLabel(characteristic);
  if (!label.empty() && fields.size() > 1) std::abort();
  if (size >= 3) (void)DeviceIdentity::vendor(static_cast<std::uint16_t>(data[1] | data[2] << 8), data[0]);
  return 0;
}
