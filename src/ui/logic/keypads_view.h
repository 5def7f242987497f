#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/reading.h"
#include "model/slot.h"
#include "model/time.h"
#include "model/words.h"
#include "ui/logic/chart_geometry.h"
#include "ui/logic/semantic_color.h"

namespace veltrow {

// What a click on a keypad row does.
enum class RowAction {
  inspect,  // open the device details of the slot's keypad
  assign,   // open the assignment sheet
};

// The texts and colours of one keypad row.
struct KeypadRowView {
  int slot = 1;
  SemanticColor icon = SemanticColor::secondary;  // teal when the slot is assigned
  std::string title;                              // "Keypad 3"
  std::string subtitle;                           // the slot's subtitle
  SemanticColor linkDot = SemanticColor::secondary;
  std::string linkText;         // "Waiting", a link text, or "—" for an unassigned slot
  std::string disconnects;      // the count, or "—" without a paired keypad
  std::string strength;         // "-61 dBm" or "—"
  std::optional<std::string> detail;  // the line under the strength; none for an empty slot
  std::string battery;          // "Battery 84%" under the link, "Battery 18% · low" at or
                                // below 20 %; "" when the keypad reports none
  std::string tooltip;          // "Show device details" or "Assign a keypad"
  RowAction action = RowAction::assign;
  bool divider = false;         // a divider follows every row but the last slot's

  bool operator==(const KeypadRowView&) const = default;
};

// The row of `slot`, from its latest reading (none when the engine has none) and its disconnect
// count (none when the slot has no paired keypad).
KeypadRowView keypadRow(const Slot& slot, const std::optional<Reading>& reading,
                        std::optional<int> disconnects);

// What a screen reader says for a row: its name ("Keypad 3 · Scoring Keypad C") and its value,
// each column under its title ("Connection: Connected, Battery 84%; Disconnects: 0; …").
std::string keypadRowName(const KeypadRowView& row);
std::string keypadRowValue(const KeypadRowView& row);

// The note under the rows: how to start when nothing is assigned, how to read the numbers
// otherwise.
std::string_view keypadNote(const std::vector<Slot>& slots);

// The right-hand edge of the sparklines: the last sample's time, or `current` before the first.
TimePoint chartNow(const std::optional<TimePoint>& updated, TimePoint current);

// One column of the keypad table. A width of 0 takes all remaining space.
struct KeypadColumn {
  std::string_view title;
  int width = 0;  // points
  bool trailing = false;

  bool operator==(const KeypadColumn&) const = default;
};
inline constexpr std::array<KeypadColumn, 5> kKeypadColumns = {{
    {QT_TRANSLATE_NOOP("Words", "Device"), 0, false},
    {QT_TRANSLATE_NOOP("Words", "Connection"), 110, false},
    {QT_TRANSLATE_NOOP("Words", "Disconnects"), 75, true},
    {QT_TRANSLATE_NOOP("Words", "Last 2 minutes"), 153, false},
    {QT_TRANSLATE_NOOP("Words", "Signal strength"), 120, true},
}};

inline constexpr std::string_view kKeypadsTitle = QT_TRANSLATE_NOOP("Words", "Keypad signals");
inline constexpr std::string_view kSessionDisconnectsLabel =
    QT_TRANSLATE_NOOP("Words", "Session disconnects");
inline constexpr std::string_view kSessionDisconnectsTooltip = QT_TRANSLATE_NOOP(
    "Words", "Each observed change from connected to disconnected counts once for that keypad.");
inline constexpr std::string_view kAssignButton = QT_TRANSLATE_NOOP("Words", "Assign keypads…");

// The two-minute sparkline of a keypad row.
inline constexpr double kSparklineSpan = 120.0;    // seconds across the full width
inline constexpr double kSparklineJoin = 7.0;      // largest gap, in seconds, that is joined
inline constexpr double kSparklineTop = -20.0;     // dBm on the top edge
inline constexpr double kSparklineBottom = -110.0; // dBm on the bottom edge
inline constexpr double kSparklineLineWidth = 1.8;
inline constexpr double kSparklineDot = 2.6;       // dot diameter
inline constexpr double kSparklineWidth = 153.0;
inline constexpr double kSparklineHeight = 29.0;
inline constexpr std::string_view kSparklineAccessibleName =
    QT_TRANSLATE_NOOP("Words", "Signal trend over the last two minutes");

// The sparkline in words, for screen readers: the latest, lowest and highest strength of the
// samples it draws, or that it has none yet.
std::string sparklineValue(std::span<const SignalPoint> points, TimePoint now);
// The latest strength the sparkline draws; none when it draws nothing.
std::optional<int> sparklineLatest(std::span<const SignalPoint> points, TimePoint now);
inline constexpr std::string_view kSparklineEmpty =
    QT_TRANSLATE_NOOP("Words", "No signal in the last two minutes");

struct SparklineGeometry {
  // The dashed guides at −80 dBm and −50 dBm: y = H × 2/3 and H × 1/3.
  std::array<double, 2> guides{};
  ChartTrace trace;

  bool operator==(const SparklineGeometry&) const = default;
};

// The sparkline of `points` (oldest first) on a W × H surface whose right edge is `now`.
// A sample is drawn when it has a strength and an observation time 0 to 120 s before `now`;
// a repeated observation adds nothing; two samples are joined when their observations are 0 to
// 7 s apart and their sources are equal. Strengths are clamped to −110 … −20 dBm.
SparklineGeometry sparkline(std::span<const SignalPoint> points, TimePoint now, double width,
                            double height);

}  // namespace veltrow
