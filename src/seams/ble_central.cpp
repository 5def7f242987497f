/*
 * Trims and upper-cases a UUID text before comparing it with the Bluetooth base UUID, so
 * lower-case input shortens too.
 */
#include "seams/ble_central.h"

#include "model/text.h"

namespace veltrow {

BleUuid shortUuid(std::string_view text) {
  std::string u = upper(trimmed(text));
  static constexpr std::string_view kBaseTail = "-0000-1000-8000-00805F9B34FB";
  if (u.size() == 36 && u.compare(0, 4, "0000") == 0 && u.compare(8, kBaseTail.size(), kBaseTail) == 0) {
    return u.substr(4, 4);
  }
  return u;
}

}  // namespace veltrow
