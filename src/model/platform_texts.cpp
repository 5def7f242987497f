#include "model/platform_texts.h"

namespace veltrow {

std::string shownValue(std::string_view stored, const PlatformTexts& texts) {
  std::string shown(stored);
  for (const auto& [from, to] : texts.shownValues) {
    if (from == to) continue;
    for (std::size_t at = shown.find(from); at != std::string::npos;
         at = shown.find(from, at + to.size())) {
      shown.replace(at, from.size(), to);
    }
  }
  return shown;
}

}  // namespace veltrow
