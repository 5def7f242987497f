#include "model/advert.h"

#include <fmt/format.h>

#include "model/text.h"

namespace veltrow {

std::string Advert::displayName() const {
  if (!name.empty() && name != kUnnamedDevice) return name;
  if (auto it = properties.find("Advertising company"); it != properties.end()) {
    return it->second + " advertisement";
  }
  if (auto it = properties.find("Advertised services"); it != properties.end()) {
    return it->second;
  }
  return std::string(kUnnamedDevice);
}

std::string Advert::label() const {
  return displayName() + std::string(kSeparator) + lastCharacters(id, 6);
}

std::string Advert::signalLabel() const {
  if (!strength) return std::string(kAbsent);
  return fmt::format("{} dBm", *strength);
}

bool Advert::strongestFirst(const Advert& a, const Advert& b) {
  if (a.strength != b.strength) {
    if (!b.strength) return true;
    if (!a.strength) return false;
    return *a.strength > *b.strength;
  }
  const int byName = naturalCompare(a.displayName(), b.displayName());
  if (byName != 0) return byName < 0;
  return a.id < b.id;
}

}  // namespace veltrow
