// The unchanged engine running on the simulated world in virtual time, checked through the
// session CSV it writes, read back as a recorded session.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/sim/support/scenario_helpers.h"
#include "platform/sim/support/sim_session.h"

namespace veltrow {
namespace {

using Events = std::vector<std::pair<int, std::string>>;

// Finds the recorded frame of one sample, so a test can look at the traces that the engine wrote
// at that moment. The time must match exactly: with samples every three seconds 9 finds a frame
// and 10 gives null, which is why callers check the pointer first. The result points into
// session.frames, so the recorded session has to be kept in a variable for as long as the frame is
// used.
const RadioFrame* frameAt(const RecordedSession& session, TimePoint start, double seconds) {
  for (const RadioFrame& frame : session.frames) {
    if (frame.date == addSeconds(start, seconds)) return &frame;
  }
  return nullptr;
}

// Without a "kind" the keypad is measured over Bluetooth LE, unlike the ones marked classic. A
// jitter of 0 makes the reading exactly -60, so it can be compared for equality.
const char* const kOneKeypad = R"({
  "keypads": [{"name": "Keypad North", "address": "D4:3A:2C:10:00:01", "rssi": -60, "jitter": 0,
               "connected": [{"from": 0, "to": 10.5}, {"from": 20.5}]}],
  "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01", "deviceName": "Keypad North"}]
})";

TEST(SimEngineRunTest, AKeypadThatDropsAndReturnsIsLoggedAtTheSamplesWhereItHappened) {
  SimSession session(scenario(kOneKeypad));
  session.run(30);

  // The scenario drops the keypad at 10.5 s and returns it at 20.5 s, but the rows carry the times
  // of the samples that noticed: 12 and 21.
  const std::vector<std::tuple<int, std::string, std::string>> expected{
      {0, "Session started", "Monitoring every three seconds."},
      {0, "Bluetooth status", "Bluetooth on"},
      {0, "Connection report", "Mac connection readings available."},
      {12, "Disconnected", "Keypad 1"},
      {21, "Reconnected", "Keypad 1"},
  };
  EXPECT_EQ(session.events(), expected);

  // While connected the keypad's strength is read over its own Bluetooth LE link.
  const RecordedSession recorded = session.recorded();
  // The last sample before the drop; the one at 12 s below is the first after it.
  const RadioFrame* before = frameAt(recorded, session.start, 9);
  ASSERT_NE(before, nullptr);
  ASSERT_TRUE(before->traces.contains("Keypad 1"));
  EXPECT_EQ(before->traces.at("Keypad 1").value, -60);
  EXPECT_EQ(before->traces.at("Keypad 1").origin,
            "D4:3A:2C:10:00:01 \u00B7 Keypad North/Bluetooth LE link");
  const RadioFrame* away = frameAt(recorded, session.start, 12);
  ASSERT_NE(away, nullptr);
  // An absent keypad has no trace in the frame at all, instead of one with an old or zero value.
  EXPECT_FALSE(away->traces.contains("Keypad 1"));
  // The return does not take the drop out of the count.
  EXPECT_EQ(session.monitor.sessionDisconnects(), 1);
}

// secondDrop is a time in the scenario, while the times in expected are those of the samples that
// see it: 16.5 becomes 18 and 22.5 becomes 24.
struct ClusterCase {
  std::string name;
  double secondDrop;
  Events expected;
};

class SimClusterTest : public ::testing::TestWithParam<ClusterCase> {};

// The first keypad is seen gone at 12 s in both cases. A second drop seen at 18 s is six seconds
// later and adds a cluster row; one seen at 24 s is twelve seconds later and does not. The cluster
// row comes on top of the two drops and does not replace them.
TEST_P(SimClusterTest, TwoKeypadsDroppingWithinTenSecondsAreOneIncidentMore) {
  SimSession session(scenario(fmt::format(R"({{
    "keypads": [
      {{"name": "Left", "address": "D4:3A:2C:10:00:01", "connected": [{{"from": 0, "to": 10.5}}]}},
      {{"name": "Right", "address": "D4:3A:2C:10:00:02", "kind": "classic",
        "connected": [{{"from": 0, "to": {}}}]}}],
    "slots": [{{"id": 1, "device": "D4:3A:2C:10:00:01"}}, {{"id": 2, "device": "D4:3A:2C:10:00:02"}}]
  }})",
                                          GetParam().secondDrop)));
  session.run(30);
  Events drops = session.events("Disconnected");
  // The cluster rows go behind the drops whatever their time, so the expected lists put them last
  // too.
  for (const auto& cluster : session.events("Multiple keypads dropped")) drops.push_back(cluster);
  EXPECT_EQ(drops, GetParam().expected);
}

// The name field becomes part of the test's name, so it has to be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, SimClusterTest,
    ::testing::Values(
        ClusterCase{"SixSecondsApart",
                    16.5,
                    {{12, "Keypad 1"},
                     {18, "Keypad 2"},
                     {18, "Keypads 1, 2 were reported disconnected within 10 seconds."}}},
        ClusterCase{"TwelveSecondsApart", 22.5, {{12, "Keypad 1"}, {24, "Keypad 2"}}}),
    [](const auto& info) { return info.param.name; });

// burstEnd sets how many samples the noise lasts. It starts at 4.5 s, so an end at 10.5 covers the
// samples at 6 and 9, and an end at 13.5 also the one at 12.
struct NoiseCase {
  std::string name;
  int band;
  double burstEnd;
  Events expected;
};

class SimNoiseTest : public ::testing::TestWithParam<NoiseCase> {};

// The burst of -78 dBm lies above the limit of -80 dBm and the usual -92 dBm below it. The
// incident is due at the third noisy sample, so it carries 12 and not 6. On band 2 the burst spans
// five samples, 6 to 18, and still gives no incident.
TEST_P(SimNoiseTest, ThreeNoisySamplesOnTwoPointFourGigahertzAreAnIncident) {
  SimSession session(scenario(fmt::format(R"({{"keypads": [],
    "wifi": {{"band": {}, "channel": 6, "noise": -92,
              "noiseBursts": [{{"from": 4.5, "to": {}, "noise": -78}}]}}}})",
                                          GetParam().band, GetParam().burstEnd)));
  session.run(20);
  EXPECT_EQ(session.events("Elevated 2.4 GHz noise"), GetParam().expected);
  const RecordedSession recorded = session.recorded();
  // The sample at 6 s is noisy in each case of the table. Checking it shows that the cases without
  // an incident did measure the noise.
  const RadioFrame* noisy = frameAt(recorded, session.start, 6);
  ASSERT_NE(noisy, nullptr);
  EXPECT_EQ(noisy->traces.at("Wi-Fi noise").value, -78);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SimNoiseTest,
    ::testing::Values(
        NoiseCase{"ThreeSamples",
                  1,
                  13.5,
                  {{12,
                    "Three consecutive Wi-Fi noise readings reached \u221280 dBm or higher on "
                    "channel 6."}}},
        NoiseCase{"TwoSamples", 1, 10.5, {}}, NoiseCase{"FiveGigahertz", 2, 19.5, {}}),
    [](const auto& info) { return info.param.name; });

// The window from 7.5 s to 13.5 s takes in the samples at 9 and 12 s. A row is written when the
// state of the report changes, so 12 adds none and 15 brings the recovery.
TEST(SimEngineRunTest, AReportFailureWindowGivesTheTwoConnectionReportRows) {
  SimSession session(scenario(R"({
    "keypads": [{"name": "Keypad North", "address": "D4:3A:2C:10:00:01", "kind": "classic"}],
    "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01"}],
    "reportFailures": [{"from": 7.5, "to": 13.5}]})"));
  session.run(20);
  EXPECT_EQ(session.events("Connection report"),
            (Events{{0, "Mac connection readings available."},
                    {9, "Mac connection readings unavailable."},
                    {15, "Mac connection readings available."}}));
  // Meanwhile the keypad's state could not be confirmed.
  EXPECT_EQ(session.events("Status unavailable"),
            (Events{{9, "Keypad 1 disappeared from the Mac\u2019s connection report."}}));
  // A keypad whose state was unknown comes back as visible, not as reconnected, since no drop had
  // been seen.
  EXPECT_EQ(session.events("Connection visible"), (Events{{15, "Keypad 1"}}));
}

// Desk is connected and Door is not, as its list of intervals is empty, but Door advertises. Their
// different strengths, -61 and -70, show that neither slot took the other's reading.
TEST(SimEngineRunTest, AClassicKeypadIsMeasuredByTheReportThenByItsLink) {
  SimSession session(scenario(R"({
    "keypads": [
      {"name": "Desk", "address": "D4:3A:2C:10:00:01", "kind": "classic", "rssi": -61, "jitter": 0},
      {"name": "Door", "address": "D4:3A:2C:10:00:02", "peripheral": "8E2A6C41-7B3D-4F90-A1C5-3E9B7D2F6A18",
       "rssi": -70, "jitter": 0, "advertises": true, "connected": []}],
    "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01", "deviceName": "Desk"},
              {"id": 2, "beacon": "8E2A6C41-7B3D-4F90-A1C5-3E9B7D2F6A18", "beaconName": "Door"}]})"));
  session.run(7);
  const RecordedSession recorded = session.recorded();
  const RadioFrame* first = frameAt(recorded, session.start, 0);
  const RadioFrame* later = frameAt(recorded, session.start, 3);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(later, nullptr);
  // The first sample has the strength from the report; by the next one, three seconds later, the
  // reading comes from the link itself.
  EXPECT_EQ(first->traces.at("Keypad 1").origin, "D4:3A:2C:10:00:01 \u00B7 Desk/Mac report");
  EXPECT_EQ(later->traces.at("Keypad 1").origin, "D4:3A:2C:10:00:01 \u00B7 Desk/Connected link");
  EXPECT_EQ(later->traces.at("Keypad 1").value, -61);
  // A slot with only a signal follows the keypad's advertisements.
  EXPECT_EQ(later->traces.at("Keypad 2").origin, "Door \u00B7 2F6A18/Advertisement");
  EXPECT_EQ(later->traces.at("Keypad 2").value, -70);
  EXPECT_EQ(session.monitor.readings().at(2).link, Link::signalOnly);
  // Door is the one device that advertises, so the connected Desk is not counted as nearby.
  EXPECT_EQ(later->nearby, 1);
}

// The actions happen at their own times, not at the samples, so the rows at 4, 7, 10 and 16 s fall
// between them. The assignment at 10 s moves the keypad in one step: slot 1 is emptied and slot 2
// filled, which gives two rows.
TEST(SimEngineRunTest, TheDriverPlaysTheOperatorsActions) {
  SimSession session(scenario(R"({
    "keypads": [{"name": "Keypad North", "address": "D4:3A:2C:10:00:01"}],
    "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01", "deviceName": "Keypad North"}],
    "networks": [{"channel": 1, "rssi": -61}, {"channel": 6, "rssi": -48}],
    "actions": [
      {"at": 4, "markPosition": "Head table"},
      {"at": 7, "survey": true},
      {"at": 10, "assign": [{"id": 1}, {"id": 2, "device": "D4:3A:2C:10:00:01", "deviceName": "Keypad North"}]},
      {"at": 13, "assign": [{"id": 3, "device": "D4:3A:2C:10:00:01"}]},
      {"at": 16, "stop": true}]})"));
  // Checked before time moves: the slots of the scenario are in place as soon as the session is
  // built, and one activity is held while the monitor runs. It has to be released again after the
  // stop.
  EXPECT_EQ(session.monitor.slots()[0].device, "D4:3A:2C:10:00:01");
  EXPECT_EQ(session.world.activity().held(), 1);
  session.run(30);

  const std::vector<std::tuple<int, std::string, std::string>> expected{
      {0, "Session started", "Monitoring every three seconds."},
      {0, "Bluetooth status", "Bluetooth on"},
      {0, "Connection report", "Mac connection readings available."},
      {4, "Position marked", "Head table"},
      {7, "Wi-Fi survey started", "Scanning the 2.4 GHz band."},
      {7, "Wi-Fi survey completed",
       "Head table \u00B7 08:00:07 \u00B7 Ch 1: 1 network(s), strongest -61 dBm / Ch 6: 1 "
       "network(s), strongest -48 dBm"},
      {10, "Assignment changed", "Keypad 1 \u00B7 Unassigned"},
      {10, "Assignment changed", "Keypad 2 \u00B7 D4:3A:2C:10:00:01 \u00B7 Keypad North"},
      {16, "Session stopped", ""},
  };
  EXPECT_EQ(session.events(), expected);
  // The second assignment would have put the keypad in two slots.
  EXPECT_EQ(session.driver.refusedAssignments(), std::vector<double>{13});
  EXPECT_TRUE(session.driver.finished());
  EXPECT_FALSE(session.monitor.running());
  EXPECT_EQ(session.world.activity().held(), 0);
  // The world runs on to 30 s, but the stop at 16 s makes the sample at 15 s the last one written.
  EXPECT_EQ(session.recorded().frames.back().date, addSeconds(session.start, 15));
}

// Keypad 4 drops alone at 96 s, so no cluster follows. At 240 and 246 s two keypads go within six
// seconds, which adds the cluster row at the time of the second.
TEST(SimEngineRunTest, TheBuiltInScenarioPlaysItsStory) {
  SimSession session(Scenario::builtIn());
  session.run(360);
  EXPECT_EQ(session.events("Disconnected"),
            (Events{{96, "Keypad 4"}, {240, "Keypad 4"}, {246, "Keypad 2"}}));
  EXPECT_EQ(session.events("Reconnected"),
            (Events{{105, "Keypad 4"}, {252, "Keypad 2"}, {252, "Keypad 4"}}));
  EXPECT_EQ(session.events("Multiple keypads dropped"),
            (Events{{246, "Keypads 2, 4 were reported disconnected within 10 seconds."}}));
  EXPECT_EQ(session.events("Elevated 2.4 GHz noise"),
            (Events{{186,
                     "Three consecutive Wi-Fi noise readings reached \u221280 dBm or higher "
                     "on channel 6."}}));
  EXPECT_EQ(session.events("Connection report"),
            (Events{{0, "Mac connection readings available."},
                    {330, "Mac connection readings unavailable."},
                    {339, "Mac connection readings available."}}));
  EXPECT_EQ(session.events("Position marked"), (Events{{20, "Head table"}, {300, "Stage left"}}));
  EXPECT_EQ(session.events("Wi-Fi survey completed").size(), 1u);
  EXPECT_EQ(session.monitor.nearby().size(), 31u);
  // The drops at 96, 240 and 246 s fall after the mark at 20 s and before the one at 300 s, so the
  // first position gets the three of them.
  EXPECT_EQ(session.monitor.positions().at("Head table").disconnects, 3);
}

TEST(SimEngineRunTest, TheDocumentedExampleDoesWhatItsDescriptionSays) {
  ScenarioParse parsed =
      Scenario::load(std::string(VELTROW_FIXTURES) + "/scenarios/documented_example.json");
  // The parse gives either a scenario or something else, and std::get throws on the wrong
  // alternative, so the check has to come first.
  ASSERT_TRUE(std::holds_alternative<Scenario>(parsed));
  SimSession session(std::get<Scenario>(parsed));
  // Goes ten seconds beyond the stop at 90 s, so rows written after the end would show up in the
  // lists.
  session.run(100);
  EXPECT_EQ(session.events("Disconnected"), (Events{{42, "Keypad 1"}}));
  EXPECT_EQ(session.events("Reconnected"), (Events{{54, "Keypad 1"}}));
  EXPECT_EQ(session.events("Elevated 2.4 GHz noise"),
            (Events{{36,
                     "Three consecutive Wi-Fi noise readings reached \u221280 dBm or higher "
                     "on channel 1."}}));
  EXPECT_EQ(session.events("Connection report"),
            (Events{{0, "Mac connection readings available."},
                    {60, "Mac connection readings unavailable."},
                    {66, "Mac connection readings available."}}));
  EXPECT_EQ(session.events("Position marked"), (Events{{20, "Head table"}}));
  EXPECT_EQ(session.events("Session stopped"), (Events{{90, ""}}));
}

TEST(SimEngineRunTest, TheSameSeedWritesTheSameSessionAndAnotherSeedDoesNot) {
  // Builds a new session for each call, so the runs share no state, and returns the log as a
  // string of its own because the session ends with the call.
  const auto csv = [](const Scenario& s) {
    SimSession session(s);
    session.run(120);
    return session.files.last().contents;
  };
  const std::string first = csv(Scenario::builtIn());
  EXPECT_EQ(first, csv(Scenario::builtIn()));
  Scenario reseeded = Scenario::builtIn();
  // Changes the seed of a copy and nothing else, so a difference in the log comes from the seed.
  reseeded.seed += 1;
  EXPECT_NE(first, csv(reseeded));
}

// At 20 s the marks and the survey due at 4 and 7 s have passed without a session to record them.
// They wait, and finished() stays false until they and the action at 30 s have been played.
TEST(SimEngineRunTest, MarksAndSurveysDueBeforeTheStartWaitForTheSession) {
  // The window's demo: the operator presses the start button well after the world began.
  SimSession session(scenario(R"({
    "keypads": [{"name": "Keypad North", "address": "D4:3A:2C:10:00:01"}],
    "networks": [{"channel": 1, "rssi": -61}],
    "actions": [
      {"at": 4, "markPosition": "Head table"},
      {"at": 7, "survey": true},
      {"at": 30, "markPosition": "Stage"}]})"),
                     /*startSession=*/false);
  session.run(20);
  EXPECT_FALSE(session.driver.finished());
  session.monitor.start();
  session.run(1);
  // The waiting mark is logged at 20 s, when the session starts, not at the 4 s it was planned
  // for.
  EXPECT_EQ(session.events("Position marked"), (Events{{20, "Head table"}}));
  EXPECT_EQ(session.events("Wi-Fi survey started").size(), 1u);
  EXPECT_EQ(session.monitor.location(), "Head table");
  // Ends at 31 s. The last mark keeps its time of 30 s from the beginning of the world and is not
  // moved by the late start.
  session.run(10);
  EXPECT_EQ(session.events("Position marked"), (Events{{20, "Head table"}, {30, "Stage"}}));
  EXPECT_TRUE(session.driver.finished());
}

// The slots are applied without a running session, but a log file is not even asked for until one
// starts.
TEST(SimEngineRunTest, WithoutStartingTheSessionOnlyTheSlotsAreApplied) {
  SimSession session(scenario(kOneKeypad), /*startSession=*/false);
  session.run(10);
  EXPECT_FALSE(session.monitor.running());
  EXPECT_EQ(session.monitor.slots()[0].deviceName, "Keypad North");
  EXPECT_EQ(session.files.createCalls(), 0);
}

}  // namespace
}  // namespace veltrow

namespace veltrow {
namespace {

// The three reports cover a slot with a keypad, an unknown slot and a slot that has none; each is
// accepted. Spaces around the note are trimmed, and an empty note leaves the separator out.
TEST(SimEngineRunTest, MissedPressesAreLoggedAtThePositionAndCountedThere) {
  SimSession session(scenario(kOneKeypad));
  session.run(4);
  session.monitor.markPosition("Stage");
  session.monitor.reportMissedPress(1, "  judge 3, routine 12 ");
  session.monitor.reportMissedPress(std::nullopt, "");
  session.monitor.reportMissedPress(4, "slot 4 has no keypad");
  EXPECT_EQ(session.events("Missed press reported"),
            (Events{{4, "Keypad 1 \u00B7 judge 3, routine 12"},
                    {4, "Unknown keypad"},
                    {4, "Keypad 4 \u00B7 slot 4 has no keypad"}}));
  const auto& stage = session.monitor.positions().at("Stage");
  // Key 0 collects the reports without a known keypad, here the one given as nullopt.
  EXPECT_EQ(stage.missedPresses, (std::map<int, int>{{1, 1}, {4, 1}, {0, 1}}));
  // The monitor's own list has the newest event first, so its front is the report for slot 4,
  // while session.events gives the rows from oldest to newest.
  EXPECT_EQ(session.monitor.events().front().slot, std::optional<int>(4));

  session.monitor.stop();
  // After the stop a report is ignored, so the count stays at three.
  session.monitor.reportMissedPress(1, "after the end");
  EXPECT_EQ(session.events("Missed press reported").size(), 3u);
}

// The level is interpolated between the points: from 50 at 0 s to 20 at 30 s it loses one percent
// a second, so the sample at 15 s reads 35. Spare reports no battery and has to give nullopt, not
// zero.
TEST(SimEngineRunTest, TheReadingCarriesTheReportedBattery) {
  SimSession session(scenario(R"({
    "keypads": [{"name": "Pad", "address": "D4:3A:2C:10:00:01", "kind": "classic",
                 "battery": [{"at": 0, "level": 50}, {"at": 30, "level": 20}]},
                {"name": "Spare", "address": "D4:3A:2C:10:00:02", "kind": "classic"}],
    "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01"}, {"id": 2, "device": "D4:3A:2C:10:00:02"}]
  })"));
  session.run(16);
  EXPECT_EQ(session.monitor.readings().at(1).battery, std::optional<int>(35));
  EXPECT_EQ(session.monitor.readings().at(2).battery, std::nullopt);
  // Ends at 31 s. The sample at 27 s reads 23 and stays silent; the one at 30 s reads exactly 20,
  // which already counts as low.
  session.run(15);
  EXPECT_EQ(session.events("Low battery"),
            (Events{{30, "Keypad 1 battery at 20% (at or below 20%)."}}));
  const std::string csv = session.files.last().contents;
  EXPECT_NE(csv.find("\"Keypad 1\",\"D4:3A:2C:10:00:01"), std::string::npos);
  // The line break in the pattern ties the match to the last column, so a 35 elsewhere in a row
  // does not satisfy it.
  EXPECT_NE(csv.find(",\"35\"\r\n"), std::string::npos) << "the Battery % column";
}

}  // namespace
}  // namespace veltrow
