/*
 * Accumulates signal strengths per slot and source for each position and derives the shown mean on
 * request. record fills the map that typical reads and clear empties. Sums and counts are kept
 * rather than means, so rounding happens once, at reading time, and never builds up.
 */
#include "engine/position_summary.h"

#include <fmt/format.h>

#include "model/text.h"

namespace veltrow {
namespace {

// total / count rounded half away from zero, in integers so that halves are exact.
int roundedMean(std::int64_t total, std::int64_t count) {
  // Division truncates toward zero and the remainder takes the sign of total: −121 / 2 gives −60
  // and −1, and 2 · 1 >= 2 moves it to −61. count must be positive.
  std::int64_t quotient = total / count;
  const std::int64_t remainder = total % count;
  const std::int64_t magnitude = remainder < 0 ? -remainder : remainder;
  if (2 * magnitude >= count) quotient += total < 0 ? -1 : 1;
  return static_cast<int>(quotient);
}

}  // namespace

void PositionSummary::record(const std::map<int, Reading>& readings) {
  for (const auto& [slot, reading] : readings) {
    if (!reading.strength || !reading.observed) continue;
    Average& average = signals[slot][reading.source];
    // Advertisement and report values repeat in later samples until renewed; each
    // measurement counts once.
    if (average.lastObserved == reading.observed) continue;
    average.total += *reading.strength;
    average.count += 1;
    average.lastObserved = reading.observed;
  }
}

std::optional<PositionSummary::Typical> PositionSummary::typical(int slot) const {
  const auto bySource = signals.find(slot);
  if (bySource == signals.end()) return std::nullopt;
  for (std::string_view source : kPreferredSources) {
    const auto it = bySource->second.find(std::string(source));
    // A source without readings falls through to the next one; this check also keeps zero out of
    // the division.
    if (it == bySource->second.end() || it->second.count <= 0) continue;
    const Average& average = it->second;
    return Typical{roundedMean(average.total, average.count),
                   fmt::format("{}{}{} reading(s)", source, kSeparator, average.count)};
  }
  return std::nullopt;
}

void PositionSummary::clear(int slot) {
  signals.erase(slot);
}

std::optional<std::string> markedPositionName(std::string_view typed) {
  std::string name = oneLine(typed);
  if (name.empty()) return std::nullopt;
  return name;
}

PositionSummary& openPosition(PositionMap& positions, const std::string& name) {
  // try_emplace leaves an existing summary untouched, and map references survive later insertions.
  return positions.try_emplace(name, name).first->second;
}

void clearPositionsOfSlot(PositionMap& positions, int slot) {
  for (auto& entry : positions) entry.second.clear(slot);
}

}  // namespace veltrow
