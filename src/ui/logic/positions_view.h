#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/position_summary.h"
#include "model/incident.h"
#include "model/slot.h"
#include "model/words.h"
#include "ui/logic/time_text.h"

namespace veltrow {

// One cell of the positions grid: a mean in dBm, or "—" with the tooltip "No readings".
struct PositionCell {
  std::string text;
  std::string tooltip;  // the source and sample count of the mean

  bool operator==(const PositionCell&) const = default;
};

struct PositionRow {
  std::string name;
  std::vector<PositionCell> pads;  // one per slot, in slot order
  std::string disconnects;
  // Missed presses reported there: the total, and per keypad in the tooltip
  // ("Keypad 2: 2 · Unknown keypad: 1"; "None reported" for 0).
  PositionCell missedPresses;

  bool operator==(const PositionRow&) const = default;
};

struct PositionsGrid {
  // "Position", "Pad 1" … "Pad 6", "Disconnects", "Missed presses".
  std::vector<std::string> headers;
  // In the natural order of the names: "table 2" before "Table 10".
  std::vector<PositionRow> rows;

  bool operator==(const PositionsGrid&) const = default;
};

PositionsGrid positionsGrid(const std::map<std::string, PositionSummary>& positions,
                            const std::vector<Slot>& slots);

inline constexpr std::string_view kPositionsTitle =
    QT_TRANSLATE_NOOP("Words", "Compare laptop positions");
inline constexpr std::string_view kPositionsIntro = QT_TRANSLATE_NOOP(
    "Words",
    "Mark a position and leave the laptop there for several readings. Compare each keypad’s mean "
    "signal in dBm. A less negative value is stronger.");
inline constexpr std::string_view kPositionsEmpty =
    QT_TRANSLATE_NOOP("Words", "Your marked positions will appear here.");
inline constexpr std::string_view kPositionsHint = QT_TRANSLATE_NOOP(
    "Words",
    "Hover over a reading for its source and sample count. Each average uses one signal source.");

// The mark-position sheet.
inline constexpr std::string_view kMarkSheetTitle =
    QT_TRANSLATE_NOOP("Words", "Mark laptop position");
inline constexpr std::string_view kMarkSheetNote = QT_TRANSLATE_NOOP(
    "Words", "Subsequent readings will be labelled with this position in the session log.");
inline constexpr std::string_view kMarkSheetPlaceholder =
    QT_TRANSLATE_NOOP("Words", "e.g. Town hall, front table");
inline constexpr std::string_view kMarkSheetCancel = QT_TRANSLATE_NOOP("Words", "Cancel");
inline constexpr std::string_view kMarkSheetConfirm = QT_TRANSLATE_NOOP("Words", "Mark position");

// True when `typed` would mark a position: something is left once surrounding white space and
// line breaks are removed. The typed text itself is what goes to the engine.
bool canMarkPosition(std::string_view typed);

// One entry of the event log page.
struct EventEntry {
  std::string time;                   // time of day, no date
  std::string kind;
  std::optional<std::string> detail;  // none when the incident has no detail
  std::string location;               // "" when no position was marked

  bool operator==(const EventEntry&) const = default;
};

// The log in the engine's order (newest first).
std::vector<EventEntry> eventLog(const std::deque<Incident>& events, const TimeText& timeText);

inline constexpr std::string_view kEventsTitle = QT_TRANSLATE_NOOP("Words", "Session events");
inline constexpr std::string_view kEventsEmpty =
    QT_TRANSLATE_NOOP("Words", "Connection changes and position markers will appear here.");

}  // namespace veltrow
