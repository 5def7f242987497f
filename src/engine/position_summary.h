#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "model/accessory.h"
#include "model/reading.h"
#include "model/time.h"

namespace veltrow {


// Signal statistics of one laptop position: a running mean per slot and signal source, and the
// keypad disconnects raised while it was the current position.
struct PositionSummary {
  // A running mean of strengths in dBm.
  struct Average {
    std::int64_t total = 0;  // dBm
    std::int64_t count = 0;
    std::optional<TimePoint> lastObserved;  // measurement time of the last strength added

    bool operator==(const Average&) const = default;
  };

  // The mean shown for a slot, and which source and how many readings made it.
  struct Typical {
    int value = 0;       // dBm
    std::string detail;  // "Mac report · 12 reading(s)"

    bool operator==(const Typical&) const = default;
  };

  // The sources `typical` reports, most trusted first.
  static constexpr std::array<std::string_view, 4> kPreferredSources = {
      kSourceBluetoothLELink, kSourceConnectedLink, kSourceMacReport, kSourceAdvertisement};

  std::string id;  // the position name; also its key in the engine's map
  std::map<int, std::map<std::string, Average>> signals;  // slot id → source → mean
  int disconnects = 0;  // "Disconnected" incidents while this position was current
  // "Missed press reported" while this position was current, by slot id; 0 for "Unknown keypad".
  std::map<int, int> missedPresses;

  PositionSummary() = default;
  explicit PositionSummary(std::string name) : id(std::move(name)) {}

  // Adds this sample's fresh measurements, keyed by slot id. A reading without a strength or
  // a measurement time adds nothing, and one whose measurement time is the same as the last
  // one added for its slot and source was already counted.
  void record(const std::map<int, Reading>& readings);

  // The mean of the most trusted source that has readings for `slot`, rounded to the nearest
  // dBm with halves away from zero (−60.5 gives −61); none when no listed source has any.
  std::optional<Typical> typical(int slot) const;

  // Forgets the signals recorded for `slot`; `disconnects` and `missedPresses` stay.
  void clear(int slot);

  bool operator==(const PositionSummary&) const = default;
};

// The engine's summaries, keyed by position name.
using PositionMap = std::map<std::string, PositionSummary>;

// The name a typed position is marked under: the text without surrounding white space and line
// breaks, or none when nothing is left. Example: "  Stage left\n" gives "Stage left".
std::optional<std::string> markedPositionName(std::string_view typed);

// The summary of `name`, added empty when the position is new; marking a known name again
// continues its summary.
PositionSummary& openPosition(PositionMap& positions, const std::string& name);

// Forgets `slot` in every position, for a slot whose assignment changed.
void clearPositionsOfSlot(PositionMap& positions, int slot);

}  // namespace veltrow
