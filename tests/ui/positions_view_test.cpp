/*
 * Checks the texts and states behind the positions page: the grid with one row per position and
 * one column per keypad, the condition for marking a position, the event log entries and two long
 * sentences. The grid tests fill position summaries directly or by recording readings, hand them
 * to positionsGrid with six slots and compare the finished strings. Times are offsets from one
 * fixed instant, so the expected texts stay the same from run to run.
 */
#include "ui/logic/positions_view.h"
#include "model/platform_texts.h"

#include <gtest/gtest.h>

namespace veltrow {
namespace {

const TimePoint kT0{std::chrono::seconds{1'800'000'000}};

std::vector<Slot> sixSlots() {
  std::vector<Slot> slots;
  for (int id = 1; id <= 6; ++id) slots.emplace_back(id);
  return slots;
}

PositionSummary summary(const std::string& name, int disconnects) {
  PositionSummary s(name);
  s.disconnects = disconnects;
  return s;
}

TEST(PositionsGrid, HeadersAndNaturalOrder) {
  std::map<std::string, PositionSummary> positions;
  // The map orders these by byte value: "Aisle", "Table 10", "Table 9", "stage", "table 2". The
  // grid has to re-sort them, ignoring case and comparing digits as numbers, so 2 comes before 9
  // and 9 before 10.
  for (const char* name : {"Table 10", "table 2", "Aisle", "stage", "Table 9"}) {
    positions[name] = summary(name, 0);
  }
  const PositionsGrid grid = positionsGrid(positions, sixSlots());
  EXPECT_EQ(grid.headers,
            (std::vector<std::string>{"Position", "Pad 1", "Pad 2", "Pad 3", "Pad 4", "Pad 5",
                                      "Pad 6", "Disconnects", "Missed presses"}));
  std::vector<std::string> names;
  for (const auto& row : grid.rows) names.push_back(row.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Aisle", "stage", "table 2", "Table 9", "Table 10"}));
  EXPECT_TRUE(positionsGrid({}, sixSlots()).rows.empty());
}

TEST(PositionsGrid, CellsShowTheMeanOrNoReadings) {
  PositionSummary front = summary("Front", 3);
  Reading r;
  r.link = Link::connected;
  r.source = std::string(kSourceMacReport);
  r.strength = -60;
  r.observed = kT0;
  // The copy keeps link and source, so both readings belong to one average: (-60 + -63) / 2 =
  // -61.5.
  Reading later = r;
  later.strength = -63;
  later.observed = addSeconds(kT0, 3);
  // Readings are keyed by slot id, so id 2 ends up in pads[1].
  front.record({{2, r}});
  front.record({{2, later}});
  std::map<std::string, PositionSummary> positions = {{"Front", front}};

  const PositionsGrid grid = positionsGrid(positions, sixSlots());
  ASSERT_EQ(grid.rows.size(), 1u);
  const PositionRow& row = grid.rows[0];
  ASSERT_EQ(row.pads.size(), 6u);
  EXPECT_EQ(row.pads[0], (PositionCell{"—", "No readings"}));
  const auto typical = front.typical(2);
  ASSERT_TRUE(typical);
  // Built from the summary's own result, which ties the cell to typical(); the literal further
  // down pins the number itself.
  EXPECT_EQ(row.pads[1],
            (PositionCell{std::to_string(typical->value), shownValue(typical->detail)}));
  EXPECT_EQ(row.pads[1].tooltip.find("Mac"), std::string::npos) << row.pads[1].tooltip;
  EXPECT_EQ(row.pads[1].text, "-62");  // −61.5 rounds away from zero
  EXPECT_EQ(row.disconnects, "3");
  EXPECT_EQ(row.missedPresses, (PositionCell{"0", "None reported"}));
}

TEST(PositionsGrid, MissedPressesAreCountedPerKeypad) {
  PositionSummary stage = summary("Stage", 0);
  // Keys are keypad ids and values are counts: 1 + 2 + 1 = 4 in the cell. Id 0 stands for a press
  // with no known keypad and gets its own wording.
  stage.missedPresses = {{0, 1}, {2, 2}, {5, 1}};
  const PositionsGrid grid = positionsGrid({{"Stage", stage}}, sixSlots());
  ASSERT_EQ(grid.rows.size(), 1u);
  EXPECT_EQ(grid.rows[0].missedPresses,
            (PositionCell{"4", "Unknown keypad: 1 \u00B7 Keypad 2: 2 \u00B7 Keypad 5: 1"}));
}

TEST(MarkPosition, EnabledOnlyWithAName) {
  struct Case {
    const char* typed;
    bool enabled;
  };
  // Whitespace alone does not count as a name, while whitespace around a name does no harm.
  const Case cases[] = {{"", false}, {"   ", false}, {" \n\t", false},
                        {"Stage left", true}, {"  Front table  ", true}, {"2", true}};
  for (const Case& c : cases) EXPECT_EQ(canMarkPosition(c.typed), c.enabled) << '"' << c.typed << '"';
}

TEST(EventLog, EntriesInEngineOrder) {
  std::deque<Incident> events;
  // Each event goes in at the front, so the newest comes first, and eventLog must keep that order.
  events.emplace_front(kT0, "Session started", "Monitoring every three seconds.", "");
  events.emplace_front(addSeconds(kT0, 5), "Position marked", "", "Stage");
  const TimeText clock = [](TimePoint t) {
    return "t" + std::to_string(static_cast<int>(secondsBetween(kT0, t)));
  };
  const auto entries = eventLog(events, clock);
  ASSERT_EQ(entries.size(), 2u);
  // An empty detail becomes nullopt, but an empty position stays an empty string, as the next
  // entry shows.
  EXPECT_EQ(entries[0], (EventEntry{"t5", "Position marked", std::nullopt, "Stage"}));
  EXPECT_EQ(entries[1],
            (EventEntry{"t0", "Session started", "Monitoring every three seconds.", ""}));
}

// The sentences are written across source lines; each must read as one.
TEST(PositionsTexts, LongSentencesReadWhole) {
  EXPECT_EQ(kPositionsIntro,
            "Mark a position and leave the laptop there for several readings. Compare each "
            "keypad\u2019s mean signal in dBm. A less negative value is stronger.");
  EXPECT_EQ(kPositionsHint,
            "Hover over a reading for its source and sample count. Each average uses one signal "
            "source.");
}

}  // namespace
}  // namespace veltrow
