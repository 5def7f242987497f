/*
 * Builds the short text for a Wi-Fi link, translating only the channel part.
 */
#include "model/wifi_reading.h"

#include "model/text.h"
#include "model/words.h"

namespace veltrow {

std::string WiFiReading::label() const {
  if (!channel) return status;
  return band + std::string(kSeparator) + Words::trf("Ch {}", *channel);
}

}  // namespace veltrow
