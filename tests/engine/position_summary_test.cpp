/*
 * Checks the running summary kept for a position: readings go in through record, and typical gives
 * back, for one slot, a rounded mean with a text naming its source and count. The helpers place
 * readings on a fixed time line, because source and measurement time together decide whether a
 * reading is new or a repeat. Later tests cover the trimming of typed position names and the map
 * of positions, where openPosition hands out a summary to record into and clearPositionsOfSlot
 * empties one slot across the map. No state passes from one test to the next.
 */
#include "engine/position_summary.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veltrow {
namespace {

using Typical = PositionSummary::Typical;

// Lies 438,000 hours after the default TimePoint, so even at(0) differs from a default-constructed
// time.
const TimePoint kStart = TimePoint{} + std::chrono::hours(24 * 365 * 50);

TimePoint at(double seconds) {
  return addSeconds(kStart, seconds);
}

// observedAt counts seconds from kStart. Passing the same source and observedAt again describes
// the same measurement, so tests that want a further reading must change one of them.
Reading measured(int strength, std::string source, double observedAt) {
  return Reading{.link = Link::connected,
                 .strength = strength,
                 .source = std::move(source),
                 .observed = at(observedAt)};
}

// Records each reading for `slot` in its own sample, each with a new measurement time.
void recordSeries(PositionSummary& summary, int slot, const std::vector<int>& strengths,
                  const std::string& source) {
  double t = 0;
  for (int strength : strengths) {
    summary.record({{slot, measured(strength, source, t)}});
    // Without this step, twelve equal strengths from one source would share one time and collapse
    // into a single reading.
    t += 3;
  }
}

TEST(PositionSummary, TypicalIsTheMeanRoundedHalfAwayFromZero) {
  struct Case {
    std::vector<int> strengths;
    int value;
  };
  // Halves move away from zero on both sides: -60 and -61 average -60.5 and give -61, while 3 and
  // -2 average 0.5 and give 1. Other fractions go to the nearest integer: -59 with three times -60
  // averages -59.75 and gives -60, where integer division would stop at -59.
  const Case cases[] = {
      {{-60, -61}, -61},      {{-60, -60, -61}, -60},
      {{-61, -61, -60}, -61}, {{-59, -60, -60, -60}, -60},
      {{-60}, -60},           {{-1, -2}, -2},
      {{0, -1}, -1},          {{0, 1}, 1},
      {{3, -2}, 1},           {{5, -6}, -1},
      {{20, 19}, 20},         {{-127, -126}, -127},
  };
  for (const Case& c : cases) {
    PositionSummary summary("Desk");
    recordSeries(summary, 1, c.strengths, "Mac report");
    const Typical expected{
        c.value, "Mac report \u00B7 " + std::to_string(c.strengths.size()) + " reading(s)"};
    EXPECT_EQ(summary.typical(1), expected) << ::testing::PrintToString(c.strengths);
  }
}

TEST(PositionSummary, DetailCountsTheReadings) {
  PositionSummary summary("Desk");
  recordSeries(summary, 2, std::vector<int>(12, -70), "Mac report");
  EXPECT_EQ(summary.typical(2), (Typical{-70, "Mac report \u00B7 12 reading(s)"}));
}

TEST(PositionSummary, EachMeasurementCountsOnce) {
  PositionSummary summary("Desk");
  // The same advertisement is still the freshest one in three samples.
  for (int sample = 0; sample < 3; ++sample) {
    summary.record({{1, measured(-70, "Advertisement", 0)}});
  }
  EXPECT_EQ(summary.typical(1), (Typical{-70, "Advertisement \u00B7 1 reading(s)"}));
  // Strength and source are the same as before, so the new time alone makes this a second reading.
  summary.record({{1, measured(-70, "Advertisement", 3)}});
  EXPECT_EQ(summary.typical(1), (Typical{-70, "Advertisement \u00B7 2 reading(s)"}));
}

TEST(PositionSummary, ReadingsWithoutStrengthOrTimeAddNothing) {
  PositionSummary summary("Desk");
  Reading noStrength = measured(-60, "Mac report", 0);
  noStrength.strength.reset();
  Reading noTime = measured(-60, "Mac report", 0);
  noTime.observed.reset();
  // Slot 1 lacks the strength, slot 2 the time and slot 3 both, so none of them may be counted.
  summary.record({{1, noStrength}, {2, noTime}, {3, Reading{.link = Link::disconnected}}});
  EXPECT_EQ(summary.typical(1), std::nullopt);
  EXPECT_EQ(summary.typical(2), std::nullopt);
  EXPECT_EQ(summary.typical(3), std::nullopt);
  // Equality with a fresh summary asks for more than three empty results: the skipped readings
  // must leave no trace in the compared state either.
  EXPECT_EQ(summary, PositionSummary("Desk"));
}

TEST(PositionSummary, TheMostTrustedSourceWithReadingsWins) {
  struct Case {
    const char* name;
    std::map<std::string, int> readingsPerSource;  // each reading -50 less 10 × source rank
    std::optional<Typical> typical;
  };
  // Distinct strengths show whose readings were averaged. In the first case, mixing two readings
  // of -50 with fifty of -70 would give about -69 instead of -50.
  const std::map<std::string, int> strengthOf = {{"Bluetooth LE link", -50},
                                                 {"Connected link", -60},
                                                 {"Mac report", -70},
                                                 {"Advertisement", -80},
                                                 {"Somewhere else", -90}};
  const Case cases[] = {
      {"a few link reads hide many report values",
       {{"Bluetooth LE link", 2}, {"Mac report", 50}},
       Typical{-50, "Bluetooth LE link \u00B7 2 reading(s)"}},
      {"the connected link before the report",
       {{"Connected link", 1}, {"Mac report", 4}, {"Advertisement", 9}},
       Typical{-60, "Connected link \u00B7 1 reading(s)"}},
      {"the report before advertisements",
       {{"Mac report", 3}, {"Advertisement", 9}},
       Typical{-70, "Mac report \u00B7 3 reading(s)"}},
      {"advertisements alone",
       {{"Advertisement", 5}},
       Typical{-80, "Advertisement \u00B7 5 reading(s)"}},
      {"an unlisted source is never typical", {{"Somewhere else", 5}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PositionSummary summary("Desk");
    double t = 0;
    // The map iterates by name, so Advertisement is recorded before Connected link and Mac report.
    // The winner therefore depends neither on being recorded first nor on having the most
    // readings. t runs on across sources, so no two readings share a time.
    for (const auto& [source, count] : c.readingsPerSource) {
      for (int i = 0; i < count; ++i) {
        summary.record({{4, measured(strengthOf.at(source), source, t)}});
        t += 1;
      }
    }
    EXPECT_EQ(summary.typical(4), c.typical);
  }
}

TEST(PositionSummary, SourcesAndSlotsAreKeptApart) {
  PositionSummary summary("Desk");
  // One sample: slot 1 from the report, slot 2 from an advertisement, same measurement time.
  summary.record({{1, measured(-60, "Mac report", 0)}, {2, measured(-80, "Advertisement", 0)}});
  // Same time again for slot 1 but from another source: a different measurement.
  summary.record({{1, measured(-40, "Connected link", 0)}});
  // Slot 1 now holds one reading from each of two sources. The connected link wins with its own
  // value and count; pooling both would give -50 and 2 readings.
  EXPECT_EQ(summary.typical(1), (Typical{-40, "Connected link \u00B7 1 reading(s)"}));
  EXPECT_EQ(summary.typical(2), (Typical{-80, "Advertisement \u00B7 1 reading(s)"}));
  EXPECT_EQ(summary.typical(3), std::nullopt);
}

TEST(PositionSummary, ClearForgetsOneSlotOnly) {
  PositionSummary summary("Desk");
  summary.disconnects = 3;
  summary.record({{1, measured(-60, "Mac report", 0)}, {2, measured(-65, "Mac report", 0)}});
  summary.clear(1);
  EXPECT_EQ(summary.typical(1), std::nullopt);
  EXPECT_EQ(summary.typical(2), (Typical{-65, "Mac report \u00B7 1 reading(s)"}));
  // disconnects belongs to the whole position, so clearing one slot must leave it alone.
  EXPECT_EQ(summary.disconnects, 3);
  // A cleared slot starts again from nothing, even with the measurement it had before.
  summary.record({{1, measured(-50, "Mac report", 0)}});
  // This fails if clear keeps the old reading, which would pull the mean to -55, or if it keeps
  // the last measurement time, which would make the new reading look like a repeat.
  EXPECT_EQ(summary.typical(1), (Typical{-50, "Mac report \u00B7 1 reading(s)"}));
}

TEST(MarkedPositionName, TrimsAndRejectsEmptyNames) {
  struct Case {
    const char* typed;
    std::optional<std::string> name;
  };
  // Only the ends are trimmed: the double space in "Row  3" stays. The no-break and thin spaces
  // take several bytes in UTF-8, so a trim that tests single bytes for ASCII white space would
  // miss them. A name with nothing left becomes nullopt, not an empty string.
  const Case cases[] = {
      {"  Stage left \n", "Stage left"},
      {"Row  3", "Row  3"},
      {"\tJudges\u2019 table\r\n", "Judges\u2019 table"},
      {"\u00A0Back wall\u00A0", "Back wall"},
      {"Stage\u2009", "Stage"},
      {"\u2009\u202F", std::nullopt},
      {"", std::nullopt},
      {"    ", std::nullopt},
      {" \n\t\r\n", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(markedPositionName(c.typed), c.name) << '"' << c.typed << '"';
  }
}

TEST(OpenPosition, AddsNewPositionsAndContinuesKnownOnes) {
  PositionMap positions;
  PositionSummary& desk = openPosition(positions, "Desk");
  EXPECT_EQ(desk, PositionSummary("Desk"));
  desk.record({{1, measured(-60, "Mac report", 0)}});
  desk.disconnects = 2;

  openPosition(positions, "Stage");
  PositionSummary& again = openPosition(positions, "Desk");
  // Comparing addresses proves that openPosition returns the element inside the map and not a
  // copy. That is why the reading and the count written through desk are found again here.
  EXPECT_EQ(&again, &positions.at("Desk"));
  EXPECT_EQ(again.disconnects, 2);
  EXPECT_EQ(again.typical(1), (Typical{-60, "Mac report \u00B7 1 reading(s)"}));
  EXPECT_EQ(positions.size(), 2u);
  EXPECT_EQ(positions.at("Stage").id, "Stage");
}

TEST(ClearPositionsOfSlot, ClearsTheSlotInEveryPosition) {
  PositionMap positions;
  for (const char* name : {"Desk", "Stage"}) {
    openPosition(positions, name)
        .record({{1, measured(-60, "Mac report", 0)}, {2, measured(-70, "Mac report", 0)}});
  }
  clearPositionsOfSlot(positions, 2);
  for (const auto& [name, summary] : positions) {
    SCOPED_TRACE(name);
    EXPECT_EQ(summary.typical(1), (Typical{-60, "Mac report \u00B7 1 reading(s)"}));
    EXPECT_EQ(summary.typical(2), std::nullopt);
  }
}

}  // namespace
}  // namespace veltrow
