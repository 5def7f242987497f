/*
 * Checks what the keypad list shows: the text and colours of a row, its spoken form, the note
 * about assignment and the small signal chart. Row tests pass a Slot, an optional Reading and an
 * optional disconnect count to keypadRow() and compare the fields that come back. Chart tests date
 * their samples back from one fixed `kNow` and compare the lines, dots and spoken values computed
 * for the two minutes before it.
 */
#include "ui/logic/keypads_view.h"

#include <gtest/gtest.h>

#include "model/accessory.h"
#include "ui/logic/chart_plan.h"

namespace veltrow {
namespace {

const TimePoint kNow{std::chrono::seconds{1'800'000'000}};

// A negative argument gives a time after `kNow`, which the chart test uses for a sample from the
// future.
TimePoint ago(double seconds) { return addSeconds(kNow, -seconds); }

Reading reading(Link link, std::optional<int> strength, std::string source,
                std::optional<TimePoint> observed) {
  Reading r;
  r.link = link;
  r.strength = strength;
  r.source = std::move(source);
  r.observed = observed;
  return r;
}

// The date and the observation time are equal here; a test that needs them apart changes one of
// them afterwards.
SignalPoint sample(double secondsAgo, std::optional<int> strength,
                   std::string source = "Mac report") {
  return {ago(secondsAgo), reading(Link::connected, strength, std::move(source), ago(secondsAgo))};
}

TEST(KeypadRow, Table) {
  const Slot empty(1);
  const Slot paired(2, "AA:BB:CC:DD:EE:02", "Judge pad", "", "");
  // A beacon identifier alone is enough for a slot to count as assigned, hence the teal icon
  // expected below.
  const Slot beaconOnly(3, "", "", "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", "Tag");
  struct Case {
    const char* name;
    Slot slot;
    // No value differs from an empty or zero one: without a reading an assigned slot is waiting,
    // and without a disconnect count the column shows a dash instead of 0.
    std::optional<Reading> reading;
    std::optional<int> disconnects;
    SemanticColor icon, dot;
    std::string link, count, strength;
    std::optional<std::string> detail;
  };
  // The detail depends on the link as well as the source: with an empty source a connected keypad
  // says that no signal was reported, while a disconnected or unconfirmed one says there is no
  // reading. "Mac report" is reworded, "Advertisement" is shown as it is.
  const Case cases[] = {
      {"unassigned, no reading", empty, std::nullopt, std::nullopt, SemanticColor::secondary,
       SemanticColor::secondary, "—", "—", "—", std::nullopt},
      {"assigned, waiting", paired, std::nullopt, 0, SemanticColor::teal, SemanticColor::secondary,
       "Waiting", "0", "—", "No reading"},
      {"connected with a strength", paired,
       reading(Link::connected, -61, "Mac report", kNow), 2, SemanticColor::teal,
       SemanticColor::green, "Connected", "2", "-61 dBm", "Bluetooth report"},
      {"connected without a figure", paired, reading(Link::connected, std::nullopt, "", std::nullopt),
       0, SemanticColor::teal, SemanticColor::green, "Connected", "0", "—", "No signal reported"},
      {"disconnected, empty source", paired,
       reading(Link::disconnected, std::nullopt, "", std::nullopt), 1, SemanticColor::teal,
       SemanticColor::red, "Disconnected", "1", "—", "No reading"},
      {"advertising signal", beaconOnly, reading(Link::signalOnly, -77, "Advertisement", kNow),
       std::nullopt, SemanticColor::teal, SemanticColor::blue, "Signal only", "—", "-77 dBm",
       "Advertisement"},
      {"unconfirmed", paired, reading(Link::unknown, std::nullopt, "", std::nullopt), 0,
       SemanticColor::teal, SemanticColor::secondary, "Unconfirmed", "0", "—", "No reading"},
  };
  for (const Case& c : cases) {
    const KeypadRowView row = keypadRow(c.slot, c.reading, c.disconnects);
    EXPECT_EQ(row.icon, c.icon) << c.name;
    EXPECT_EQ(row.linkDot, c.dot) << c.name;
    EXPECT_EQ(row.linkText, c.link) << c.name;
    EXPECT_EQ(row.disconnects, c.count) << c.name;
    EXPECT_EQ(row.strength, c.strength) << c.name;
    EXPECT_EQ(row.detail, c.detail) << c.name;
  }
}

TEST(KeypadRow, TheBatteryShowsWhenReportedAndSaysLowAt20) {
  const Slot slot(2, "AA:BB:CC:DD:EE:02", "Pad", "", "");
  // 21 and 20 sit on either side of the limit, and 20 itself already counts as low. A missing
  // figure gives empty text.
  const struct {
    std::optional<int> battery;
    std::string text;
  } cases[] = {{std::nullopt, ""},
               {84, "Battery 84%"},
               {21, "Battery 21%"},
               {20, "Battery 20% \u00B7 low"},
               {3, "Battery 3% \u00B7 low"}};
  for (const auto& c : cases) {
    Reading reading{Link::connected, -60, "Mac report", std::nullopt};
    reading.battery = c.battery;
    EXPECT_EQ(keypadRow(slot, reading, 0).battery, c.text);
  }
  EXPECT_EQ(keypadRow(slot, std::nullopt, 0).battery, "");
}

TEST(KeypadRow, ClickTooltipAndDivider) {
  const KeypadRowView unassigned = keypadRow(Slot(1), std::nullopt, std::nullopt);
  EXPECT_EQ(unassigned.title, "Keypad 1");
  EXPECT_EQ(unassigned.subtitle, "Unassigned");
  EXPECT_EQ(unassigned.tooltip, "Assign a keypad");
  EXPECT_EQ(unassigned.action, RowAction::assign);

  // There is no reading here either, so the assignment alone decides the tooltip and the action.
  const KeypadRowView assigned =
      keypadRow(Slot(5, "AA:BB:CC:DD:EE:05", "Pad", "", ""), std::nullopt, 0);
  EXPECT_EQ(assigned.subtitle, "AA:BB:CC:DD:EE:05 · Pad");
  EXPECT_EQ(assigned.tooltip, "Show device details");
  EXPECT_EQ(assigned.action, RowAction::inspect);

  for (int id = 1; id <= 6; ++id) {
    EXPECT_EQ(keypadRow(Slot(id), std::nullopt, std::nullopt).divider, id != 6) << id;
  }
}

TEST(KeypadNote, DependsOnAssignment) {
  std::vector<Slot> slots;
  for (int id = 1; id <= 6; ++id) slots.emplace_back(id);
  EXPECT_EQ(keypadNote(slots),
            "Connect your keypads, then open Assign keypads and press a key on each one to give it "
            "a number.");
  // One assigned slot out of six, by beacon alone, is enough to replace the instructions.
  slots[5].beacon = "ABC";
  EXPECT_EQ(keypadNote(slots),
            "Higher readings are stronger. −50 dBm is stronger than −80 dBm. A gap means this "
            "computer had no fresh reading.");
  EXPECT_EQ(chartNow(std::nullopt, kNow), kNow);
  EXPECT_EQ(chartNow(ago(4), kNow), ago(4));
}

constexpr double W = 120.0;  // one point per second keeps expected x values readable
constexpr double H = 90.0;   // one point per dBm

// Where a sample should be drawn: the right edge is now and the top is -20 dBm. Ten seconds ago at
// -60 dBm gives x = 120 - 10 = 110 and y = -20 + 60 = 40. Nothing is clamped here.
ChartPoint at(double secondsAgo, double dBm) { return {W - secondsAgo, -20.0 - dBm}; }

// The sizes are asserted before anything is indexed. A failed ASSERT leaves this helper but not
// the test that called it, which goes on to its next check.
void expectPoints(const std::vector<ChartPoint>& actual, const std::vector<ChartPoint>& expected,
                  const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << what << " #" << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << what << " #" << i;
  }
}

TEST(Sparkline, Cases) {
  struct Case {
    const char* name;
    // A line needs at least two joined samples, while a lone sample still gets a dot.
    std::vector<SignalPoint> points;
    std::vector<std::vector<ChartPoint>> lines;
    std::vector<ChartPoint> dots;
  };
  SignalPoint carried = sample(10, -60);
  carried.date = ago(7);  // the same observation, seen again in a later sample
  SignalPoint future = sample(-2, -60);
  SignalPoint noTime = sample(6, -60);
  // The date stays set, which shows that a sample is not placed by its date when the observation
  // time is missing.
  noTime.reading.observed.reset();
  // A sample that cannot be drawn ends the run: 6 and 3 seconds ago are close enough to join, yet
  // a future sample or a missing strength between them leaves two separate dots. A repeat does not
  // end it, so 10 and 4 are joined across one. In the last case -5 and -120 lie beyond the scale
  // and are drawn on its edges, at 0 and 90.
  const Case cases[] = {
      {"empty", {}, {}, {}},
      {"single sample", {sample(3, -60)}, {}, {at(3, -60)}},
      {"7.0 s apart joined", {sample(10, -60), sample(3, -62)}, {{at(10, -60), at(3, -62)}},
       {at(10, -60), at(3, -62)}},
      {"7.1 s apart not joined", {sample(10.1, -60), sample(3, -62)}, {},
       {at(10.1, -60), at(3, -62)}},
      {"repeated observation one dot, next still joins",
       {sample(10, -60), carried, sample(4, -65)},
       {{at(10, -60), at(4, -65)}},
       {at(10, -60), at(4, -65)}},
      {"future sample not drawn and breaks the line",
       {sample(6, -60), future, sample(3, -61)},
       {},
       {at(6, -60), at(3, -61)}},
      {"missing strength breaks the line", {sample(6, -60), sample(5, std::nullopt), sample(3, -61)},
       {}, {at(6, -60), at(3, -61)}},
      {"missing observation time breaks the line", {sample(9, -60), noTime, sample(3, -61)}, {},
       {at(9, -60), at(3, -61)}},
      {"exactly 120 s on the left edge, older not drawn",
       {sample(120.5, -60), sample(120, -60), sample(115, -60)},
       {{at(120, -60), at(115, -60)}},
       {at(120, -60), at(115, -60)}},
      {"source change leaves a gap",
       {sample(9, -60, "Mac report"), sample(6, -70, "Advertisement"), sample(3, -71, "Advertisement")},
       {{at(6, -70), at(3, -71)}},
       {at(9, -60), at(6, -70), at(3, -71)}},
      {"clamped to the edges", {sample(9, -5), sample(6, -120), sample(3, -50), sample(0, -80)},
       {{{W - 9, 0}, {W - 6, H}, {W - 3, 30}, {W, 60}}},
       {{W - 9, 0}, {W - 6, H}, {W - 3, 30}, {W, 60}}},
  };
  for (const Case& c : cases) {
    const SparklineGeometry g = sparkline(c.points, kNow, W, H);
    ASSERT_EQ(g.trace.lines.size(), c.lines.size()) << c.name;
    for (std::size_t i = 0; i < c.lines.size(); ++i) expectPoints(g.trace.lines[i], c.lines[i], c.name);
    expectPoints(g.trace.dots, c.dots, c.name);
  }
}

TEST(Sparkline, GuidesSitOnMinus80AndMinus50) {
  // The scale covers 90 dBm, from -20 to -110, so -80 lies 60/90 of the way down and -50 lies
  // 30/90. Samples at these strengths must land on the guides at this size too.
  const SparklineGeometry g = sparkline(std::vector{sample(3, -80), sample(0, -50)}, kNow, 153, 29);
  EXPECT_DOUBLE_EQ(g.guides[0], 29.0 * 2 / 3);
  EXPECT_DOUBLE_EQ(g.guides[1], 29.0 / 3);
  ASSERT_EQ(g.trace.dots.size(), 2u);
  EXPECT_NEAR(g.trace.dots[0].y, g.guides[0], 1e-9);
  EXPECT_NEAR(g.trace.dots[1].y, g.guides[1], 1e-9);
  EXPECT_DOUBLE_EQ(g.trace.dots[1].x, 153.0);
}

TEST(SparklinePlan, StrokesAndDots) {
  const ChartPlan plan = sparklinePlan(std::vector{sample(6, -60), sample(3, -61)}, kNow, W, H);
  ASSERT_EQ(plan.layers.size(), 2u);
  const PlanLayer& guides = plan.layers[0];
  ASSERT_EQ(guides.strokes.size(), 2u);
  for (const PlanStroke& s : guides.strokes) {
    EXPECT_EQ(s.color, SemanticColor::secondary);
    EXPECT_DOUBLE_EQ(s.opacity, 0.35);
    EXPECT_DOUBLE_EQ(s.width, 0.6);
    EXPECT_EQ(s.dash, (std::vector<double>{2, 3}));
    EXPECT_EQ(s.points.front().x, 0.0);
    EXPECT_EQ(s.points.back().x, W);
  }
  const PlanLayer& trace = plan.layers[1];
  ASSERT_EQ(trace.strokes.size(), 1u);
  EXPECT_EQ(trace.strokes[0].color, SemanticColor::teal);
  EXPECT_DOUBLE_EQ(trace.strokes[0].width, 1.8);
  EXPECT_TRUE(trace.strokes[0].dash.empty());
  ASSERT_EQ(trace.dots.size(), 2u);
  EXPECT_DOUBLE_EQ(trace.dots[0].diameter, 2.6);
  EXPECT_EQ(trace.dots[0].color, SemanticColor::teal);
}

}  // namespace
}  // namespace veltrow

namespace veltrow {
namespace {

// What a screen reader hears for a row: the name joins title and subtitle, the value names
// each column it reads from.
TEST(KeypadRowSpoken, NameAndValueNameTheirColumns) {
  // Filled by hand and not by keypadRow(), so these checks cover the spoken wording alone.
  KeypadRowView row;
  row.title = "Keypad 2";
  row.subtitle = "Judge pad";
  row.linkText = "Connected";
  row.battery = "Battery 84%";
  row.disconnects = "1";
  row.strength = "-61 dBm";
  row.detail = "Bluetooth LE link";
  EXPECT_EQ(keypadRowName(row), "Keypad 2 \u00B7 Judge pad");
  EXPECT_EQ(keypadRowValue(row),
            "Connection: Connected, Battery 84%; Disconnects: 1; "
            "Signal strength: -61 dBm, Bluetooth LE link");
  // An empty part takes its separator with it: no dot follows the title and no comma follows the
  // connection or the strength. Dashes are passed on as they are.
  row.subtitle.clear();
  row.battery.clear();
  row.detail.reset();
  row.linkText = row.disconnects = row.strength = "\u2014";
  EXPECT_EQ(keypadRowName(row), "Keypad 2");
  EXPECT_EQ(keypadRowValue(row),
            "Connection: \u2014; Disconnects: \u2014; Signal strength: \u2014");
}

// The sparkline's words and number cover what it draws: the last two minutes, latest last.
TEST(SparklineSpoken, LatestLowestHighestOfTheDrawnSamples) {
  const std::vector<SignalPoint> none;
  EXPECT_EQ(sparklineValue(none, kNow), kSparklineEmpty);
  EXPECT_EQ(sparklineLatest(none, kNow), std::nullopt);
  // The strongest sample, -30, is 200 seconds old and outside the two minutes, so the highest is
  // -52. The sample without a strength is skipped, and the latest is the -60 from three seconds
  // ago.
  const std::vector points{sample(200, -30), sample(90, -70), sample(30, std::nullopt),
                           sample(6, -52), sample(3, -60)};
  EXPECT_EQ(sparklineValue(points, kNow), "Latest -60 dBm, lowest -70 dBm, highest -52 dBm");
  EXPECT_EQ(sparklineLatest(points, kNow), -60);
  // One second too old, so the answer is the same as for no samples.
  const std::vector old{sample(121, -40)};
  EXPECT_EQ(sparklineValue(old, kNow), kSparklineEmpty);
}

}  // namespace
}  // namespace veltrow
