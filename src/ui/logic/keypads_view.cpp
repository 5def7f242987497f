/*
 * Turns slots, readings and signal history into the texts, colours and points of the keypad table,
 * with no state kept between calls. keypadRow builds a row that keypadRowName and keypadRowValue
 * later put into words. sparkline and drawnStrengths apply the same time span to the same points,
 * so the spoken summary matches the drawing. Both need points ordered oldest first and the same
 * `now`, which chartNow supplies.
 */
#include "ui/logic/keypads_view.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/early_warnings.h"
#include "model/platform_texts.h"
#include "model/text.h"
#include "model/words.h"

namespace veltrow {

namespace {

// Without a default case, compilers that check switches can report a newly added Link. The return
// after the switch covers values outside the enumerators.
SemanticColor linkColor(Link link) {
  switch (link) {
    case Link::connected: return SemanticColor::green;
    case Link::disconnected: return SemanticColor::red;
    case Link::signalOnly: return SemanticColor::blue;
    case Link::unknown:
    case Link::unassigned: return SemanticColor::secondary;
  }
  return SemanticColor::secondary;
}

}  // namespace

KeypadRowView keypadRow(const Slot& slot, const std::optional<Reading>& reading,
                        std::optional<int> disconnects) {
  const bool assigned = slot.assigned();
  KeypadRowView row;
  row.slot = slot.id;
  row.icon = assigned ? SemanticColor::teal : SemanticColor::secondary;
  row.title = slot.title();
  row.subtitle = slot.subtitle();
  row.linkDot = reading ? linkColor(reading->link) : SemanticColor::secondary;
  if (!assigned) {
    row.linkText = std::string(kAbsent);
  } else {
    row.linkText =
        reading ? std::string(text(reading->link)) : QT_TRANSLATE_NOOP("Words", "Waiting");
  }
  row.disconnects = disconnects ? std::to_string(*disconnects) : std::string(kAbsent);
  row.strength = reading && reading->strength ? std::to_string(*reading->strength) + " dBm"
                                              : std::string(kAbsent);
  // The source takes precedence, even when the strength is absent. Without one, a connected keypad
  // is told apart from one with no usable reading. An unassigned slot without a reading matches no
  // branch, so its detail stays empty.
  if (reading && !reading->source.empty()) {
    row.detail = shownValue(reading->source);
  } else if (reading && reading->link == Link::connected) {
    row.detail = QT_TRANSLATE_NOOP("Words", "No signal reported");
  } else if (assigned) {
    row.detail = QT_TRANSLATE_NOOP("Words", "No reading");
  }
  if (reading && reading->battery) {
    row.battery = Words::trf("Battery {}%", *reading->battery);
    // The limit is the first entry of the thresholds shared with the early warnings, so reordering
    // that array changes when "low" appears. A battery exactly at the limit counts as low.
    if (*reading->battery <= EarlyWarnings::kBatteryThresholds.front())
      row.battery += std::string(kSeparator) + Words::tr("low");
  }
  row.tooltip = assigned ? QT_TRANSLATE_NOOP("Words", "Show device details")
                         : QT_TRANSLATE_NOOP("Words", "Assign a keypad");
  row.action = assigned ? RowAction::inspect : RowAction::assign;
  row.divider = slot.id <= kSlotCount - 1;
  return row;
}

std::string_view keypadNote(const std::vector<Slot>& slots) {
  const bool any = std::any_of(slots.begin(), slots.end(), [](const Slot& s) { return s.assigned(); });
  if (!any) {
    return QT_TRANSLATE_NOOP("Words",
                             "Connect your keypads, then open Assign keypads and press a key on "
                             "each one to give it a number.");
  }
  return kPlatformTexts.keypadsGapNote;
}

// Before the first sample there is no update time, so the caller's clock stands in.
TimePoint chartNow(const std::optional<TimePoint>& updated, TimePoint current) {
  return updated.value_or(current);
}

SparklineGeometry sparkline(std::span<const SignalPoint> points, TimePoint now, double width,
                            double height) {
  SparklineGeometry geometry;
  // Follows the same scale as the points: −80 dBm lies 60 of 90 dB below the top, which is 2/3 of
  // the height. Changing the top or bottom limit means changing these fractions too.
  geometry.guides = {height * 2.0 / 3.0, height / 3.0};

  struct Previous {
    TimePoint time;
    std::string_view source;
  };
  // The last point drawn, not the last one looked at. Empty means the next point starts a new
  // line.
  std::optional<Previous> previous;
  TraceBuilder builder;
  for (const SignalPoint& point : points) {
    const Reading& reading = point.reading;
    if (!reading.strength || !reading.observed) {
      // A sample without a signal breaks the line, even if its neighbours are close enough in time
      // to be joined.
      previous.reset();
      continue;
    }
    const TimePoint observed = *reading.observed;
    // A reading carried forward from an earlier sample keeps its observation time.
    if (previous && previous->time == observed) continue;
    const double age = secondsBetween(observed, now);
    // A negative age means the observation is later than `now` and would fall beyond the right
    // edge.
    if (age < 0 || age > kSparklineSpan) {
      previous.reset();
      continue;
    }
    const double clamped =
        std::clamp(static_cast<double>(*reading.strength), kSparklineBottom, kSparklineTop);
    // On a 153 × 29 surface, −65 dBm observed 30 s ago lands at x = 153 × 0.75 = 114.75 and y = 29
    // × 45 / 90 = 14.5.
    const ChartPoint at{width * (1.0 - age / kSparklineSpan),
                        height * (kSparklineTop - clamped) / (kSparklineTop - kSparklineBottom)};
    bool joined = false;
    if (previous) {
      const double gap = secondsBetween(previous->time, observed);
      // An observation older than the previous one gives a negative gap and starts a new line
      // instead of drawing backwards.
      joined = gap >= 0 && gap <= kSparklineJoin && previous->source == reading.source;
    }
    builder.add(at, joined);
    previous = Previous{observed, reading.source};
  }
  geometry.trace = builder.finish();
  return geometry;
}

std::string keypadRowName(const KeypadRowView& row) {
  if (row.subtitle.empty()) return row.title;
  return row.title + std::string(kSeparator) + row.subtitle;
}

std::string keypadRowValue(const KeypadRowView& row) {
  // The link text and detail are held untranslated and are translated here. The battery text was
  // already translated by keypadRow, so it is added as it is.
  std::string connection = Words::tr(row.linkText);
  if (!row.battery.empty()) connection += ", " + row.battery;
  std::string signal = row.strength;
  if (row.detail && !row.detail->empty()) signal += ", " + Words::tr(*row.detail);
  // The titles are picked by index from kKeypadColumns, so reordering that table would put the
  // wrong title before a value. Index 3, the sparkline column, is left out because sparklineValue
  // describes it.
  return fmt::format("{}: {}; {}: {}; {}: {}", Words::tr(kKeypadColumns[1].title), connection,
                     Words::tr(kKeypadColumns[2].title), row.disconnects,
                     Words::tr(kKeypadColumns[4].title), signal);
}

namespace {

// The strengths the sparkline draws: measured 0 to 120 s before `now`, oldest first.
std::vector<int> drawnStrengths(std::span<const SignalPoint> points, TimePoint now) {
  std::vector<int> strengths;
  for (const SignalPoint& point : points) {
    const Reading& reading = point.reading;
    if (!reading.strength || !reading.observed) continue;
    const double age = secondsBetween(*reading.observed, now);
    // Strengths are kept unclamped: −115 dBm is drawn on the bottom edge but still reported as
    // −115.
    if (age >= 0 && age <= kSparklineSpan) strengths.push_back(*reading.strength);
  }
  return strengths;
}

}  // namespace

std::optional<int> sparklineLatest(std::span<const SignalPoint> points, TimePoint now) {
  const std::vector<int> strengths = drawnStrengths(points, now);
  if (strengths.empty()) return std::nullopt;
  return strengths.back();
}

std::string sparklineValue(std::span<const SignalPoint> points, TimePoint now) {
  const std::vector<int> strengths = drawnStrengths(points, now);
  if (strengths.empty()) return std::string(kSparklineEmpty);
  // Both iterators can be dereferenced because the empty case has returned. Strengths −70, −61,
  // −66 give latest −66, lowest −70, highest −61.
  const auto [lowest, highest] = std::minmax_element(strengths.begin(), strengths.end());
  return Words::trf("Latest {} dBm, lowest {} dBm, highest {} dBm", strengths.back(), *lowest,
                    *highest);
}

}  // namespace veltrow
