/*
 * Drives the Detector through scripted cycles and compares the incidents it raises with the texts
 * the log shows. Each update takes the slots, their readings, a Wi-Fi reading and a time, and what
 * it raises depends on what earlier updates left behind: the last link of each slot, recent
 * losses, the time of the last cluster and the run of noisy readings. A test therefore starts with
 * an update that sets the baseline, and a table of cases takes a new Detector for each case.
 * Disconnect counts are kept apart from this state, by device address.
 */
#include "engine/detector.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veltrow {
namespace {

// Incidents as the log shows them, kind text and detail, so the expectations read as the log.
using Raised = std::pair<std::string, std::string>;
using List = std::vector<Raised>;

// Keeps the order in which the detector raised the incidents, so comparing lists also checks their
// order.
List texts(const std::vector<Detector::Raised>& raised) {
  List list;
  for (const auto& r : raised) list.emplace_back(incidentKindText(r.kind), r.detail);
  return list;
}

// A fixed moment well after the clock's zero, so that results don't depend on the real time and
// negative offsets such as at(-3) stay valid.
const TimePoint kStart = TimePoint{} + std::chrono::hours(24 * 365 * 50);

// Gives a well-formed address for a single-digit id, which covers the six slots.
std::string address(int id) {
  return "AA:BB:CC:DD:EE:0" + std::to_string(id);
}

Raised noiseOn(int channel) {
  return {"Elevated 2.4 GHz noise",
          "Three consecutive Wi-Fi noise readings reached \u221280 dBm or higher on channel " +
              std::to_string(channel) + "."};
}

// Six slots, each with its own keypad, and a link state per slot that the test changes between
// updates.
class DetectorFixture : public ::testing::Test {
 protected:
  // Ids start at 1 and the vector at 0, so slots[0] is the slot called "Keypad 1" in the
  // expectations.
  DetectorFixture() {
    for (int id = 1; id <= kSlotCount; ++id) slots.emplace_back(id, address(id), "Pad", "", "");
  }

  // Sets the links of some slots; every other slot keeps its state.
  void set(std::initializer_list<std::pair<int, Link>> states) {
    for (const auto& [id, link] : states) links[id] = link;
  }

  // One update `seconds` after kStart, with a reading for every slot that has a state.
  List at(double seconds, const WiFiReading& wifi = {}) {
    // A slot without an entry in links gets no reading at all, which the detector treats
    // differently from a slot that has never been seen: after a known state it counts as unknown.
    std::map<int, Reading> readings;
    for (const auto& [id, link] : links) readings[id] = Reading{.link = link};
    return texts(detector.update(slots, readings, wifi, addSeconds(kStart, seconds)));
  }

  Detector detector;
  // Tests edit these slots in place, for example to move a keypad to another slot; the next at()
  // passes the changed slots on.
  std::vector<Slot> slots;
  // Outlives a new Detector, so a test that replaces the detector overwrites or clears the states
  // it depends on.
  std::map<int, Link> links;
};

TEST_F(DetectorFixture, TransitionsBetweenEveryPairOfStates) {
  const Link all[] = {Link::connected, Link::disconnected, Link::unknown, Link::signalOnly,
                      Link::unassigned};
  // Of the 25 pairs four raise an incident, and each of them has connected on one side. Pairs with
  // signalOnly or unassigned raise nothing in either direction.
  auto expected = [](Link from, Link to) -> List {
    if (from == Link::connected && to == Link::disconnected) return {{"Disconnected", "Keypad 1"}};
    if (from == Link::disconnected && to == Link::connected) return {{"Reconnected", "Keypad 1"}};
    if (from == Link::connected && to == Link::unknown) {
      return {
          {"Status unavailable", "Keypad 1 disappeared from the Mac\u2019s connection report."}};
    }
    if (from == Link::unknown && to == Link::connected) {
      return {{"Connection visible", "Keypad 1"}};
    }
    return {};
  };
  for (Link from : all) {
    for (Link to : all) {
      SCOPED_TRACE(std::string(text(from)) + " to " + std::string(text(to)));
      // Drops the state and counts of the pair before; otherwise the first update would be
      // compared with them.
      detector = Detector();
      set({{1, from}});
      EXPECT_EQ(at(0), List{}) << "a first observation raises nothing";
      set({{1, to}});
      EXPECT_EQ(at(3), expected(from, to));
      const bool dropped = from == Link::connected && to == Link::disconnected;
      // A slot first seen as disconnected has a count of 0: a drop needs a connected state before
      // it.
      EXPECT_EQ(detector.disconnects(slots[0]), dropped ? 1 : 0);
    }
  }
}

TEST_F(DetectorFixture, SequencesOfOneSlot) {
  struct Case {
    const char* name;
    // Steps are three seconds apart.
    std::vector<std::optional<Link>> steps;  // none: the slot has no reading that cycle
    List raised;
    int disconnects;
  };
  const Case cases[] = {
      {"a repeated disconnect counts once",
       {Link::connected, Link::disconnected, Link::disconnected, Link::connected},
       {{"Disconnected", "Keypad 1"}, {"Reconnected", "Keypad 1"}},
       1},
      {"unknown to disconnected raises nothing",
       {Link::connected, Link::unknown, Link::disconnected},
       {{"Status unavailable", "Keypad 1 disappeared from the Mac\u2019s connection report."}},
       0},
      {"a missing reading counts as unknown",
       {Link::connected, std::nullopt, Link::connected},
       {{"Status unavailable", "Keypad 1 disappeared from the Mac\u2019s connection report."},
        {"Connection visible", "Keypad 1"}},
       0},
      {"every drop counts",
       {Link::connected, Link::disconnected, Link::connected, Link::disconnected},
       {{"Disconnected", "Keypad 1"}, {"Reconnected", "Keypad 1"}, {"Disconnected", "Keypad 1"}},
       2},
      {"signal only in between breaks the comparison",
       {Link::connected, Link::signalOnly, Link::disconnected},
       {},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    detector = Detector();
    List raised;
    double t = 0;
    for (const auto& step : c.steps) {
      // Cleared at each step so that an empty step gives the slot no reading instead of repeating
      // the last one.
      links.clear();
      if (step) set({{1, *step}});
      for (auto& r : at(t)) raised.push_back(std::move(r));
      t += 3;
    }
    EXPECT_EQ(raised, c.raised);
    // A device that has not dropped is absent from the map; it has no entry of 0.
    const std::map<std::string, int> counts =
        c.disconnects ? std::map<std::string, int>{{address(1), c.disconnects}}
                      : std::map<std::string, int>{};
    EXPECT_EQ(detector.disconnectsByDevice(), counts);
  }
}

TEST_F(DetectorFixture, SlotsWithoutKeypadAreIgnoredAndKeepTheirEarlierState) {
  set({{1, Link::connected}});
  at(0);
  slots[0].device = "";
  set({{1, Link::disconnected}});
  // The link is now disconnected, but a slot with an empty device is skipped and its stored state
  // stays connected.
  EXPECT_EQ(at(3), List{});
  EXPECT_EQ(detector.links().at(1), Link::connected);
  // Given its keypad back without clearSlot, the slot is compared with that kept state.
  slots[0].device = address(1);
  EXPECT_EQ(at(6), (List{{"Disconnected", "Keypad 1"}}));
}

TEST_F(DetectorFixture, CountsBelongToTheDeviceNotTheSlot) {
  set({{1, Link::connected}, {2, Link::connected}});
  at(0);
  set({{1, Link::disconnected}});
  at(3);
  // The keypad of slot 1 moves to slot 3; slot 1 gets a keypad that never dropped.
  slots[2].device = address(1);
  slots[0].device = "11:22:33:44:55:66";
  // The count follows the address to slot 3. An address without drops gives 0, while a slot
  // without a keypad gives no value.
  EXPECT_EQ(detector.disconnects(slots[2]), 1);
  EXPECT_EQ(detector.disconnects(slots[0]), 0);
  EXPECT_EQ(detector.disconnects(Slot(4)), std::nullopt);

  set({{2, Link::disconnected}});
  // 17 s after the first drop, so the two losses are too far apart for a cluster and just the
  // counts change.
  at(20);
  EXPECT_EQ(detector.sessionDisconnects(), 2);
  EXPECT_EQ(detector.disconnectsByDevice(),
            (std::map<std::string, int>{{address(1), 1}, {address(2), 1}}));
}

TEST_F(DetectorFixture, TwoDropsInOneCycleRaiseACluster) {
  set({{2, Link::connected}, {5, Link::connected}});
  at(0);
  set({{2, Link::disconnected}, {5, Link::disconnected}});
  // The drops come first, in slot order, then the cluster that names them.
  EXPECT_EQ(at(3), (List{{"Disconnected", "Keypad 2"},
                         {"Disconnected", "Keypad 5"},
                         {"Multiple keypads dropped",
                          "Keypads 2, 5 were reported disconnected within 10 seconds."}}));
}

TEST_F(DetectorFixture, ClustersAreRaisedAtMostOncePerTenSeconds) {
  set({{1, Link::connected},
       {2, Link::connected},
       {3, Link::connected},
       {4, Link::connected},
       {5, Link::connected}});
  at(0);
  set({{1, Link::disconnected}, {2, Link::disconnected}});
  EXPECT_EQ(at(3).size(), 3u);
  set({{3, Link::disconnected}});
  // Three losses lie within ten seconds here, which would be enough for a cluster; the wait since
  // the last one holds it back.
  EXPECT_EQ(at(8), (List{{"Disconnected", "Keypad 3"}})) << "the last cluster was 5 s ago";
  set({{4, Link::disconnected}});
  EXPECT_EQ(at(11), (List{{"Disconnected", "Keypad 4"}}));
  // Slots 3 and 4 are still recent losses and the cluster is 11 s old, but nothing dropped in
  // this cycle.
  EXPECT_EQ(at(14), List{});
  set({{5, Link::disconnected}});
  // The last cluster is 13 s old, so a new one may be raised. The losses at 3 s are also 13 s old
  // and fall out, while those at 8 s and 11 s still count, so the text names slots 3, 4 and 5.
  EXPECT_EQ(at(16), (List{{"Disconnected", "Keypad 5"},
                          {"Multiple keypads dropped",
                           "Keypads 3, 4, 5 were reported disconnected within 10 seconds."}}));
}

TEST_F(DetectorFixture, ALossCountsTowardsAClusterForTenSeconds) {
  struct Case {
    double secondDropAfter;
    bool cluster;
  };
  // The limit belongs to the window: a second drop after exactly 10 s still makes a cluster, one
  // after 10.5 s doesn't.
  const Case cases[] = {{3.0, true}, {10.0, true}, {10.5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondDropAfter);
    detector = Detector();
    links.clear();
    set({{1, Link::connected}, {2, Link::connected}});
    // Sets the baseline before time 0, so that secondDropAfter is the time between the two drops.
    at(-3);
    set({{1, Link::disconnected}});
    at(0);
    set({{2, Link::disconnected}});
    const List raised = at(c.secondDropAfter);
    ASSERT_FALSE(raised.empty());
    EXPECT_EQ(raised.back().first == "Multiple keypads dropped", c.cluster);
    // An expired loss is removed from the list: at 10.5 s just the second slot is left.
    EXPECT_EQ(detector.losses().size(), c.cluster ? 2u : 1u);
  }
}

TEST_F(DetectorFixture, TheSameSlotDroppingTwiceIsNoCluster) {
  set({{1, Link::connected}});
  at(0);
  set({{1, Link::disconnected}});
  at(3);
  set({{1, Link::connected}});
  at(6);
  set({{1, Link::disconnected}});
  // The drops are 6 s apart, but losses are kept per slot, so the second replaces the first and
  // one slot alone makes no cluster.
  EXPECT_EQ(at(9), (List{{"Disconnected", "Keypad 1"}}));
  EXPECT_EQ(detector.disconnects(slots[0]), 2);
}

// Sets the three fields that the noise check depends on; an empty channel or noise stands for a
// reading without that value.
WiFiReading wifi(std::string band, std::optional<int> channel, std::optional<int> noise) {
  WiFiReading r;
  r.band = std::move(band);
  r.channel = channel;
  r.noise = noise;
  return r;
}

TEST(DetectorNoise, ThirdNoisyReadingInARowOnOneChannel) {
  // Written out once in full so the exact text is pinned independently of noiseOn.
  const Raised on6{"Elevated 2.4 GHz noise",
                   "Three consecutive Wi-Fi noise readings reached \u221280 dBm or higher on "
                   "channel 6."};
  const Raised on11 = noiseOn(11);
  struct Case {
    const char* name;
    std::vector<WiFiReading> samples;
    // A sample whose index has no entry is expected to raise nothing, so an empty map means
    // silence throughout.
    std::map<std::size_t, Raised> raisedAt;  // sample index → incident
  };
  const std::string b24 = "2.4 GHz";
  // -80 dBm still counts as noisy and -81 breaks the run. A change of channel starts again at one:
  // with two samples on channel 6 and three on 11, the third on 11, index 4, raises. In the long
  // run index 2 raises, index 3 stays silent, -90 at index 4 breaks the run, and 5, 6 and 7 make a
  // new one.
  const Case cases[] = {
      {"raised on the third, not on the fourth",
       {wifi(b24, 6, -79), wifi(b24, 6, -80), wifi(b24, 6, -60), wifi(b24, 6, -70)},
       {{2, on6}}},
      {"-81 dBm resets the run",
       {wifi(b24, 6, -79), wifi(b24, 6, -80), wifi(b24, 6, -81), wifi(b24, 6, -70),
        wifi(b24, 6, -70), wifi(b24, 6, -70)},
       {{5, on6}}},
      {"a new channel starts a new run with its first noisy sample",
       {wifi(b24, 6, -70), wifi(b24, 6, -70), wifi(b24, 11, -70), wifi(b24, 11, -70),
        wifi(b24, 11, -70)},
       {{4, on11}}},
      {"5 GHz resets the run",
       {wifi(b24, 6, -70), wifi(b24, 6, -70), wifi("5 GHz", 6, -70), wifi(b24, 6, -70),
        wifi(b24, 6, -70)},
       {}},
      {"no channel resets the run",
       {wifi(b24, 6, -70), wifi(b24, 6, -70), wifi(b24, std::nullopt, -70), wifi(b24, 6, -70),
        wifi(b24, 6, -70)},
       {}},
      {"no noise value resets the run",
       {wifi(b24, 6, -70), wifi(b24, 6, -70), wifi(b24, 6, std::nullopt), wifi(b24, 6, -70),
        wifi(b24, 6, -70), wifi(b24, 6, -70)},
       {{5, on6}}},
      {"a long run raises once until it is broken",
       {wifi(b24, 6, -70), wifi(b24, 6, -70), wifi(b24, 6, -70), wifi(b24, 6, -70),
        wifi(b24, 6, -90), wifi(b24, 6, -70), wifi(b24, 6, -70), wifi(b24, 6, -70)},
       {{2, on6}, {7, on6}}},
      {"the band must be written exactly",
       {wifi("2.4GHz", 6, -70), wifi("2.4GHz", 6, -70), wifi("2.4GHz", 6, -70)},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Detector detector;
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
      // No slots or readings are passed, so noise is the one thing that can raise an incident
      // here.
      const List raised = texts(
          detector.update({}, {}, c.samples[i], addSeconds(kStart, 3.0 * static_cast<double>(i))));
      const auto expected = c.raisedAt.find(i);
      EXPECT_EQ(raised, expected == c.raisedAt.end() ? List{} : List{expected->second})
          << "sample " << i;
    }
  }
}

TEST_F(DetectorFixture, ConnectionIncidentsComeBeforeTheNoiseIncident) {
  set({{1, Link::connected}, {2, Link::connected}});
  const WiFiReading noisy = wifi("2.4 GHz", 1, -50);
  at(0, noisy);
  at(3, noisy);
  set({{1, Link::disconnected}, {2, Link::disconnected}});
  // The third noisy reading falls in the same cycle as the two drops, which gives four incidents:
  // two drops, the cluster and the noise.
  const List raised = at(6, noisy);
  ASSERT_EQ(raised.size(), 4u);
  EXPECT_EQ(raised[2].first, "Multiple keypads dropped");
  EXPECT_EQ(raised[3], noiseOn(1));
}

TEST_F(DetectorFixture, ResetBaselineForgetsStatesButKeepsCounts) {
  const WiFiReading noisy = wifi("2.4 GHz", 6, -50);
  set({{1, Link::connected}, {2, Link::connected}});
  at(0, noisy);
  set({{1, Link::disconnected}, {2, Link::disconnected}});
  EXPECT_EQ(at(3, noisy).size(), 3u) << "two drops and a cluster";

  // Without this call the reading at 6 s would be the third noisy one in a row and raise, both
  // slots would be reported as reconnected, and the cluster at 9 s would be held back by the one
  // at 3 s.
  detector.resetBaseline();
  EXPECT_EQ(detector.sessionDisconnects(), 2);
  EXPECT_TRUE(detector.links().empty());
  EXPECT_TRUE(detector.losses().empty());

  set({{1, Link::connected}, {2, Link::connected}});
  EXPECT_EQ(at(6, noisy), List{}) << "no transition across the gap; the noise run restarts";
  set({{1, Link::disconnected}, {2, Link::disconnected}});
  // The cluster of 6 s ago is forgotten as well.
  EXPECT_EQ(at(9, noisy), (List{{"Disconnected", "Keypad 1"},
                                {"Disconnected", "Keypad 2"},
                                {"Multiple keypads dropped",
                                 "Keypads 1, 2 were reported disconnected within 10 seconds."}}));
  // Two noisy samples before the reset and two after it never made a run of three.
  EXPECT_EQ(at(12, noisy), List{noiseOn(6)});
  // Two drops before the reset and two after it: the total goes on across the gap.
  EXPECT_EQ(detector.sessionDisconnects(), 4);
}

TEST_F(DetectorFixture, ClearSlotForgetsOnlyThatSlot) {
  set({{1, Link::connected}, {2, Link::connected}, {3, Link::connected}});
  at(0);
  set({{3, Link::disconnected}});
  at(3);
  // Slot 1 loses its connected state, so its disconnected link at 6 s is a first observation.
  // Without clearing slot 3, its loss at 3 s would still be recent when slot 2 drops.
  detector.clearSlot(1);
  detector.clearSlot(3);
  EXPECT_EQ(detector.losses().count(3), 0u);
  EXPECT_EQ(detector.disconnects(slots[2]), 1) << "counts stay with the device";

  set({{1, Link::disconnected}, {2, Link::disconnected}});
  // Slot 1 starts afresh; slot 3's cleared loss no longer makes a cluster with slot 2.
  EXPECT_EQ(at(6), (List{{"Disconnected", "Keypad 2"}}));
}

}  // namespace
}  // namespace veltrow
