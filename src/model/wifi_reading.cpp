#include "model/wifi_reading.h"

#include "model/text.h"

namespace veltrow {

std::string WiFiReading::label() const {
  if (!channel) return status;
  return band + std::string(kSeparator) + "Ch " + std::to_string(*channel);
}

}  // namespace veltrow
