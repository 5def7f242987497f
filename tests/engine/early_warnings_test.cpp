/*
 * Feeds scripted signal and battery readings to EarlyWarnings and checks which warnings come back,
 * and at which sample. The table tests list their steps and hand them to play, which runs them
 * through a fresh detector and returns a string such as "..W", where the place of a letter tells
 * when the warning came. The detector keeps state between update calls, so the order of the steps
 * matters: runs, episodes and re-arming depend on what went before. The remaining checks call
 * update directly, for the detail texts and for a slot that loses its keypad.
 */
#include "engine/early_warnings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace veltrow {
namespace {

// One sample of slot 1: a signal, a battery level, or an event between samples.
struct Step {
  // Only a sample reaches update. The other two act between samples, raise nothing themselves and
  // show up in what the next samples raise.
  enum class Kind { sample, gap, reassign };
  Kind kind = Kind::sample;
  std::optional<int> strength;
  std::optional<int> battery;
  // Connected by default, so a sample without a strength means a link whose signal is unknown,
  // which is a different case from dropped().
  Link link = Link::connected;
};

Step sample(std::optional<int> strength, std::optional<int> battery = std::nullopt) {
  return {Step::Kind::sample, strength, battery};
}
Step dropped() {
  return {Step::Kind::sample, std::nullopt, std::nullopt, Link::disconnected};
}
Step gap() {
  return {Step::Kind::gap};
}  // a sampling gap or Bluetooth off and on
Step reassign() {
  return {Step::Kind::reassign};
}  // slot 1 gets another keypad

// Plays the steps on slot 1 and gives, per step, the kinds raised ("" for none, "W" weak
// signal, "F" signal falling, "B" low battery).
std::string play(const std::vector<Step>& steps, WeakSignalThresholds thresholds = {}) {
  // A new detector per call, so no case inherits a run, an episode or a battery warning from the
  // one before it.
  EarlyWarnings warnings(thresholds);
  std::vector<Slot> slots{Slot(1, "AA:BB:CC:DD:EE:01", "Pad", "", ""), Slot(2)};
  std::string out;
  for (const Step& step : steps) {
    if (step.kind == Step::Kind::gap) {
      // The detector is told of the gap directly and gets no update, so the step adds a bar in
      // place of a dot or a letter.
      warnings.resetBaseline();
      out += "|";
      continue;
    }
    if (step.kind == Step::Kind::reassign) {
      // Just the address changes; the slot keeps its number. The detector has to notice the new
      // keypad by itself at the next update.
      slots[0].device = "AA:BB:CC:DD:EE:09";
      out += "|";
      continue;
    }
    // The source is left empty when there is no strength, so that the two agree.
    Reading reading{step.link, step.strength, step.strength ? "Mac report" : "", std::nullopt};
    reading.battery = step.battery;
    std::string raised;
    for (const auto& r : warnings.update(slots, {{1, reading}})) {
      EXPECT_EQ(r.slot, std::optional<int>(1));
      // A kind not listed here becomes "?", which no expected string holds, so an unforeseen
      // warning fails the case. Two kinds raised by one sample would give two letters in the order
      // update returned them.
      raised += r.kind == IncidentKind::weakSignal      ? "W"
                : r.kind == IncidentKind::signalFalling ? "F"
                : r.kind == IncidentKind::lowBattery    ? "B"
                                                        : "?";
    }
    out += raised.empty() ? "." : raised;
  }
  return out;
}

// The limits are inclusive: -85 counts towards the run of three and -80 ends an episode. Breaking
// a run and ending an episode are separate things: -81 does the first but not the second, so the
// three weak samples after it stay silent. The levels within a case differ by 10 dB at most, which
// keeps "F" out of the expected strings.
TEST(WeakSignal, ThreeSamplesAtOrBelowTheThresholdWarnOncePerEpisode) {
  const struct {
    const char* name;
    std::vector<Step> steps;
    std::string expected;
  } cases[] = {
      {"exactly -85 three times", {sample(-85), sample(-85), sample(-85)}, "..W"},
      {"-84 never counts", {sample(-84), sample(-84), sample(-84), sample(-84)}, "...."},
      {"a sample above breaks the run",
       {sample(-90), sample(-90), sample(-84), sample(-90), sample(-90), sample(-90)},
       ".....W"},
      {"no new warning until recovered",
       {sample(-90), sample(-90), sample(-90), sample(-90), sample(-81), sample(-90), sample(-90),
        sample(-90)},
       "..W....."},
      {"-80 re-arms",
       {sample(-90), sample(-90), sample(-90), sample(-80), sample(-90), sample(-90), sample(-90)},
       "..W...W"},
      {"a sample without signal breaks the run",
       {sample(-90), sample(-90), sample(std::nullopt), sample(-90), sample(-90)},
       "....."},
      {"a drop is no recovery",
       {sample(-90), sample(-90), sample(-90), dropped(), sample(-90), sample(-90), sample(-90)},
       "..W...."},
      {"a gap or Bluetooth off and on breaks the run",
       {sample(-90), sample(-90), gap(), sample(-90), sample(-90), sample(-90)},
       "..|..W"},
      {"a gap keeps the episode",
       {sample(-90), sample(-90), sample(-90), gap(), sample(-90), sample(-90), sample(-90)},
       "..W|..."},
      {"a keypad reassigned mid-episode starts afresh",
       {sample(-90), sample(-90), sample(-90), reassign(), sample(-90), sample(-90), sample(-90)},
       "..W|..W"},
      {"a keypad reassigned mid-run starts afresh",
       {sample(-90), sample(-90), reassign(), sample(-90), sample(-90), sample(-90)},
       "..|..W"},
  };
  for (const auto& c : cases) EXPECT_EQ(play(c.steps), c.expected) << c.name;
}

TEST(WeakSignal, ThresholdsAreSettings) {
  // Recovery lies 5 dB above the threshold, as with the default pair of -85 and -80. After a
  // warning at -90, a sample of -86 therefore leaves the episode open, while -85 closes it and
  // three more weak samples warn again.
  const WeakSignalThresholds at90 = WeakSignalThresholds::at(-90);
  EXPECT_EQ(at90.recoveredDbm, -85);
  EXPECT_EQ(play({sample(-89), sample(-89), sample(-89)}, at90), "...");
  EXPECT_EQ(play({sample(-90), sample(-90), sample(-90), sample(-86), sample(-90), sample(-90),
                  sample(-90)},
                 at90),
            "..W....");
  EXPECT_EQ(play({sample(-90), sample(-90), sample(-90), sample(-85), sample(-90), sample(-90),
                  sample(-90)},
                 at90),
            "..W...W");
}

// Builds connected samples without a battery level, so the expected strings can hold no "B".
std::vector<Step> readings(std::initializer_list<int> dbm) {
  std::vector<Step> out;
  for (int value : dbm) out.push_back(sample(value));
  return out;
}

// The fall is measured from a reading still among the last ten. With -60 first and -72 tenth it is
// 12 dB and warns; with -72 eleventh, -60 has left and -61 to -72 is just 11 dB. After a warning
// the signal must come back to within 6 dB of the start: from -60 that is -66. At -67 it stays
// disarmed, so -79 raises nothing although it lies 12 dB lower.
TEST(SignalFalling, AFallOfTwelveDbWithinTenSamplesWarnsOncePerFall) {
  const struct {
    const char* name;
    std::vector<Step> steps;
    std::string expected;
  } cases[] = {
      {"12 dB at once", readings({-60, -72}), ".F"},
      {"11 dB is no fall", readings({-60, -71, -71}), "..."},
      {"12 dB over ten samples", readings({-60, -61, -62, -63, -64, -65, -66, -67, -68, -72}),
       ".........F"},
      {"12 dB over eleven samples is too slow",
       readings({-60, -61, -62, -63, -64, -65, -66, -67, -68, -69, -72}), "..........."},
      // The first reading has left the ten by the time the fade reaches 12 dB below it.
      {"a slow fade is no fall",
       readings({-60, -61, -62, -63, -64, -65, -66, -67, -68, -69, -70, -71, -72, -73}),
       ".............."},
      {"once per fall", readings({-60, -72, -75, -80, -74}), ".F..."},
      {"back within 6 dB of the start re-arms",
       readings({-60, -72, -66, -78}), ".F.F"},
      {"7 dB short of the start does not re-arm", readings({-60, -72, -67, -79}), ".F.."},
      {"a drop is no fall, and the return starts afresh",
       {sample(-60), dropped(), sample(-75), sample(-75)}, "...."},
      {"a gap starts the readings afresh", {sample(-60), gap(), sample(-75)}, ".|."},
  };
  for (const auto& c : cases) EXPECT_EQ(play(c.steps), c.expected) << c.name;
}

TEST(SignalFalling, TheFallIsASetting) {
  WeakSignalThresholds twenty;
  // With 20 dB set, -50 to -69 is a fall of 19 and stays silent; -70 makes it 20 and warns.
  twenty.fallDb = 20;
  EXPECT_EQ(play(readings({-50, -69, -70}), twenty), "..F");
  EarlyWarnings warnings;
  const std::vector<Slot> slots{Slot(3, "AA:BB:CC:DD:EE:03", "Pad", "", "")};
  warnings.update(slots, {{3, Reading{Link::connected, -58, "Mac report", std::nullopt}}});
  const auto raised =
      warnings.update(slots, {{3, Reading{Link::connected, -71, "Mac report", std::nullopt}}});
  // Fatal on purpose: raised[0] below must not be read from an empty result.
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].detail, "Keypad 3 fell by 13 dB, from -58 dBm to -71 dBm.");
  EXPECT_EQ(incidentKindText(raised[0].kind), "Signal falling");
  EXPECT_EQ(incidentKindInfo(raised[0].kind).alert, AlertLevel::warning);
}

// The thresholds are 20 and 10, both inclusive, and each re-arms on its own at 30 and 20. A first
// reading of 8 is below both yet gives one warning, and falling further to 5 adds none. After a
// warning at 10, a level of 20 re-arms the lower threshold but does not itself warn.
TEST(LowBattery, EachThresholdWarnsOnceAndReArmsTenPointsAbove) {
  // A steady signal well above -85 raises neither "W" nor "F", so the strings show battery
  // warnings alone.
  const int s = -60;
  const struct {
    const char* name;
    std::vector<Step> steps;
    std::string expected;
  } cases[] = {
      {"21 then 20", {sample(s, 21), sample(s, 20)}, ".B"},
      {"20 then 11 then 10", {sample(s, 20), sample(s, 15), sample(s, 11), sample(s, 10)}, "B..B"},
      {"a first reading of 8 warns once", {sample(s, 8), sample(s, 7), sample(s, 5)}, "B.."},
      {"29 is no new battery", {sample(s, 20), sample(s, 29), sample(s, 20)}, "B.."},
      {"30 re-arms 20", {sample(s, 20), sample(s, 30), sample(s, 20)}, "B.B"},
      {"20 re-arms 10 only", {sample(s, 10), sample(s, 20), sample(s, 10), sample(s, 20)}, "B.B."},
      {"unknown levels change nothing",
       {sample(s, 22), sample(s), sample(s, 20), sample(s), sample(s, 19)},
       "..B.."},
      {"the level survives a drop", {sample(s, 19), dropped(), sample(s, 18)}, "B.."},
      {"Bluetooth off and on does not repeat it", {sample(s, 19), gap(), sample(s, 19)}, "B|."},
      {"a keypad reassigned warns for itself", {sample(s, 19), reassign(), sample(s, 19)}, "B|B"},
      {"100 is no warning", {sample(s, 100), sample(s, 0)}, ".B"},
  };
  for (const auto& c : cases) EXPECT_EQ(play(c.steps), c.expected) << c.name;
}

TEST(EarlyWarnings, DetailsNameTheSlotAndTheValue) {
  EarlyWarnings warnings;
  const std::vector<Slot> slots{Slot(4, "AA:BB:CC:DD:EE:04", "Pad", "", "")};
  Reading reading{Link::connected, -86, "Mac report", std::nullopt};
  reading.battery = 9;
  // The first update raises the battery warning and its result is ignored. The third completes the
  // weak run, and its single incident also shows that the battery warning is not repeated.
  warnings.update(slots, {{4, reading}});
  warnings.update(slots, {{4, reading}});
  const auto raised = warnings.update(slots, {{4, reading}});
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].detail, "Keypad 4 stayed at or below -85 dBm (-86 dBm).");
  EXPECT_TRUE(warnings.weakSignal(4));
  EXPECT_FALSE(warnings.weakSignal(5));

  // A new detector has seen one weak sample, too few for a signal warning, so the battery incident
  // comes alone. At 9% the text names the 10% threshold, the lower of the two passed.
  EarlyWarnings battery;
  const auto low = battery.update(slots, {{4, reading}});
  ASSERT_EQ(low.size(), 1u);
  EXPECT_EQ(low[0].kind, IncidentKind::lowBattery);
  EXPECT_EQ(low[0].detail, "Keypad 4 battery at 9% (at or below 10%).");
}

TEST(EarlyWarnings, ASlotEmptiedForgetsItsState) {
  EarlyWarnings warnings;
  std::vector<Slot> slots{Slot(1, "AA:BB:CC:DD:EE:01", "Pad", "", "")};
  Reading reading{Link::connected, -60, "Mac report", std::nullopt};
  reading.battery = 15;
  EXPECT_EQ(warnings.update(slots, {{1, reading}}).size(), 1u);
  slots[0].device.clear();
  // This update, made while the slot has no keypad, is what clears its state. The same address
  // then returns at the same 15% and warns again, where kept state would have stayed silent.
  warnings.update(slots, {});
  EXPECT_TRUE(warnings.slots().empty());
  slots[0].device = "AA:BB:CC:DD:EE:01";
  EXPECT_EQ(warnings.update(slots, {{1, reading}}).size(), 1u);
}

}  // namespace
}  // namespace veltrow
