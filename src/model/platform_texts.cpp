/*
 * Rewords stored statuses and report fields for the screen using the tables of a PlatformTexts,
 * leaving the stored input unchanged.
 */
#include "model/platform_texts.h"

namespace veltrow {

std::string shownValue(std::string_view stored, const PlatformTexts& texts) {
  std::string shown(stored);
  for (const auto& [from, to] : texts.shownValues) {
    if (from == to) continue;
    // Resuming after the inserted text keeps a replacement containing its own stored part from
    // being matched again.
    for (std::size_t at = shown.find(from); at != std::string::npos;
         at = shown.find(from, at + to.size())) {
      shown.replace(at, from.size(), to);
    }
  }
  return shown;
}

const RadioGuidance* radioGuidance(std::string_view stored, const PlatformTexts& texts) {
  for (const RadioGuidance& guidance : texts.radioGuidance) {
    // The result points into `texts`, which must outlive it; an empty hint counts as no guidance.
    if (guidance.status == stored && !guidance.hint.empty()) return &guidance;
  }
  return nullptr;
}

std::map<std::string, std::string> shownReportFields(
    const std::map<std::string, std::string>& fields, const PlatformTexts& texts) {
  std::map<std::string, std::string> shown;
  for (const auto& [key, value] : fields) {
    std::string name = key;
    for (const auto& [from, to] : texts.reportFieldNames) {
      // Compares the original key, so renames never chain; unlisted keys stay as they are.
      if (from == key) name = to;
    }
    std::string word = value;
    for (const auto& [from, to] : texts.reportValueWords) {
      if (from == value) word = to;
    }
    // Two keys of one name (never in one report) keep the first.
    shown.emplace(std::move(name), std::move(word));
  }
  return shown;
}

}  // namespace veltrow
