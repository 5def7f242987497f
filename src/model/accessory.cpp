#include "model/accessory.h"

#include "model/text.h"

namespace veltrow {

std::string Accessory::label() const {
  std::string out = id;
  out += kSeparator;
  out += name;
  if (connected()) {
    out += kSeparator;
    out += "connected";
  }
  return out;
}

std::string Accessory::normalizedAddress(std::string_view text) {
  std::string out = upper(trimmed(text));
  for (char& c : out) {
    if (c == '-') c = ':';
  }
  return out;
}

}  // namespace veltrow
