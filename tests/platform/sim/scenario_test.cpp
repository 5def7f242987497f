/*
 * Checks how JSON text becomes a Scenario: its defaults, its normalized values, the battery level
 * and horizon worked out from it, and the exact wording of refusals. Scenario::parse and
 * Scenario::load both return a ScenarioParse, a variant that holds either a finished Scenario or a
 * ScenarioError, and the small helpers unwrap one side or the other. Accepted input is mostly
 * compared with an expected Scenario built by hand, while refused input runs through one table
 * that pairs a text with its full message. The last test damages the built-in scenario and asks
 * only for an orderly result.
 */
#include "platform/sim/scenario.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/sim/builtin_scenario.h"
#include "sessionlog/internet_time.h"

namespace veltrow {
namespace {

// Ends in a slash so that a bare file name can be appended. The directory test below passes it as
// it is, so the slash also appears in the expected message.
const std::string kFixtures = std::string(VELTROW_FIXTURES) + "/scenarios/";

// Unwraps a text that the calling test expects to be valid. The ASSERT macros return without a
// value and so cannot be used in a function that returns a Scenario; a refusal is recorded with
// ADD_FAILURE instead. The caller then carries on with a default Scenario, so its later checks may
// fail as a consequence of the first failure.
Scenario parsed(std::string_view text) {
  ScenarioParse result = Scenario::parse(text);
  if (const auto* error = std::get_if<ScenarioError>(&result)) {
    ADD_FAILURE() << error->message;
    return Scenario{};
  }
  // Reached only after get_if has ruled out the error, because std::get throws
  // std::bad_variant_access on the wrong alternative. The move takes the lists and strings out of
  // the local variant instead of copying them.
  return std::get<Scenario>(std::move(result));
}

// Gives accepted input a text of its own, so that a case which should be refused but parses shows
// up as "(parsed)" against the expected message. The text is returned by value and therefore
// outlives a temporary ScenarioParse passed in.
std::string errorOf(const ScenarioParse& result) {
  const auto* error = std::get_if<ScenarioError>(&result);
  return error ? error->message : "(parsed)";
}

// Binary mode keeps line endings as they are on disk, which the exact comparison with the built-in
// text needs. A file that cannot be opened yields an empty string rather than an error, so it is
// the caller's comparison that reveals it.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ScenarioTest, AMinimalScenarioTakesEveryDefault) {
  const ScenarioParse result = Scenario::load(kFixtures + "minimal.json");
  ASSERT_TRUE(std::holds_alternative<Scenario>(result)) << errorOf(result);
  // Because the parsed file equals a default-constructed Scenario, the values checked below are
  // also what a document gets when it leaves those members out. A default changed in the type but
  // not in the parser would break this line.
  EXPECT_EQ(std::get<Scenario>(result), Scenario{});

  const Scenario defaults;
  EXPECT_EQ(defaults.seed, 0u);
  EXPECT_EQ(defaults.start, *parseInternetTime("2027-01-15T08:00:00Z"));
  // Bluetooth is a list of timed changes, not a single state, so the default holds an entry at 0
  // that says what applies from the start.
  EXPECT_EQ(defaults.bluetooth, (std::vector<ScenarioBluetoothChange>{{0, BleState::poweredOn}}));
  EXPECT_EQ(defaults.reportLatency, 0.5);
  // Fatal, because the next line dereferences the optional.
  ASSERT_TRUE(defaults.wifi.has_value());
  EXPECT_EQ(defaults.wifi->channel, 6);
  EXPECT_EQ(defaults.advertisers.count, 0);
  EXPECT_TRUE(defaults.slots.empty());
  EXPECT_EQ(defaults.horizon(), 0);
}

TEST(ScenarioTest, EveryMemberIsReadNormalizedAndOrdered) {
  const ScenarioParse result = Scenario::load(kFixtures + "every_member.json");
  ASSERT_TRUE(std::holds_alternative<Scenario>(result)) << errorOf(result);
  const Scenario& s = std::get<Scenario>(result);

  // Starts from the defaults and overrides them one by one, so a member that the fixture sets but
  // this block forgets makes the final comparison fail. A change to every_member.json has to be
  // repeated here.
  Scenario expected;
  expected.seed = 42;
  expected.start = *parseInternetTime("2026-06-01T18:30:00Z");
  expected.bluetooth = {
      {0, BleState::poweredOn}, {40, BleState::poweredOff}, {55.5, BleState::poweredOn}};
  // A window whose second bound is std::nullopt never closes: the first failure window runs from
  // 10 to 16, the second from 90 onwards. The connected windows and noise bursts below use the
  // same form.
  expected.reportFailures = {{10, 16}, {90, std::nullopt}};
  expected.reportLatency = 1.25;
  ScenarioKeypad stage;
  stage.name = "Stage Keypad";
  stage.address = "D4:3A:2C:10:00:0A";
  stage.peripheral = *Uuid::parse("5B3C1F7E-2A4D-4E8B-9C61-0D7F3A2B8E45");
  stage.kind = ScenarioKeypadKind::classic;
  stage.rssi = -70;
  stage.jitter = 0;
  stage.advertises = true;
  // Leaves a gap in which the keypad is away: it is connected from 0 to 30, and again from 45
  // without an end.
  stage.connected = {{0, 30}, {45, std::nullopt}};
  stage.presses = {5.5, 12, 20};
  // The level falls from 90 to 15 over the first 60 seconds, so it is 65 at 20, and the two equal
  // points keep it at 15 until 120. The last point is also the latest time in this scenario.
  stage.battery = {{0, 90}, {60, 15}, {120, 15}};
  ScenarioKeypad spare;
  spare.name = "Spare Keypad";
  spare.address = "D4:3A:2C:10:00:0B";
  // Guards the index on the next line; with fewer than two keypads the read would be out of
  // bounds.
  ASSERT_EQ(s.keypads.size(), 2u);
  spare.peripheral = s.keypads[1].peripheral;  // made from the address; checked below
  // Apart from its name, address, identifier and this endless window, the second keypad is
  // compared with the defaults of ScenarioKeypad.
  spare.connected = {{0, std::nullopt}};
  expected.keypads = {stage, spare};
  // The two slots cover both uses: slot 2 holds a keypad with its address and name, slot 5 a
  // beacon with its identifier and name. The unused pair stays empty in each.
  expected.slots = {Slot(2, "D4:3A:2C:10:00:0A", "Stage Keypad", "", ""),
                    Slot(5, "", "", "8E2A6C41-7B3D-4F90-A1C5-3E9B7D2F6A18", "Door beacon")};
  expected.advertisers = {12, -90, -60};
  ScenarioWifi wifi;
  wifi.band = 2;
  wifi.channel = 36;
  wifi.width = 3;
  wifi.rssi = -61;
  wifi.noise = -95;
  wifi.rate = 866.7;
  wifi.phy = 5;
  wifi.security = 11;
  wifi.ssid = "Hall";
  wifi.bssid = "0c:8e:29:41:aa:07";
  wifi.country = "FR";
  wifi.noiseBursts = {{{25, 40}, -79}, {{70, std::nullopt}, -60}};
  expected.wifi = wifi;
  expected.networks = {{1, 1, -67}, {36, 2, 0}};
  ScenarioAction mark{10, ScenarioAction::Kind::markPosition, "Judges' row", {}};
  ScenarioAction survey{30, ScenarioAction::Kind::survey, "", {}};
  ScenarioAction assign{
      30, ScenarioAction::Kind::assign, "", {Slot(1, "D4:3A:2C:10:00:0B", "", "", "")}};
  ScenarioAction stop{100, ScenarioAction::Kind::stop, "", {}};
  // Vector equality depends on order, so the two actions that share the time 30 must come out with
  // the survey before the assignment.
  expected.actions = {mark, survey, assign, stop};

  EXPECT_EQ(s, expected);
  // The horizon is the latest moment the scenario names: the battery point at 120 lies after the
  // stop action at 100. Windows without an end do not make it infinite; the failure window that
  // opens at 90 stays below 120.
  EXPECT_EQ(s.horizon(), 120);
}

TEST(ScenarioTest, TheBatteryRunsLinearlyBetweenItsPoints) {
  ScenarioKeypad k;
  EXPECT_EQ(k.batteryAt(10), std::nullopt) << "no points: no battery reported";
  // Two points at the same time make a step. The level runs down to 20 at 70, then jumps to 100 as
  // if the battery had been replaced.
  k.battery = {{10, 80}, {70, 20}, {70, 100}, {100, 95}};
  // Before the first point and after the last, the nearest level holds: 80 at 0 and 95 at 5000.
  // Between points the result is interpolated and rounded, not cut off: at 41 it is 80 - 60 * 31 /
  // 60 = 49, at 85 the exact 97.5 gives 98, and at 70.1 about 99.98 gives 100. At exactly 70 the
  // earlier of the two points wins, so the level is still 20 there.
  const struct {
    double t;
    int level;
  } cases[] = {{0, 80},  {10, 80},    {40, 50}, {41, 49},  {69.9, 20},
               {70, 20}, {70.1, 100}, {85, 98}, {100, 95}, {5000, 95}};
  for (const auto& c : cases) EXPECT_EQ(k.batteryAt(c.t), std::optional<int>(c.level)) << c.t;
}

// A scenario saved in another encoding still opens; what is not UTF-8 reads as U+FFFD.
TEST(ScenarioTest, TextThatIsNotUtf8ReadsWithReplacementCharacters) {
  // The byte E9 opens a multi-byte sequence in UTF-8, but a quote follows it. The decoder must
  // replace that one byte and leave the quote alone, or the name would have no end and the
  // document would be refused.
  const Scenario scenario = parsed(
      "{\"keypads\": [{\"name\": \"Pupitre \xE9\", \"address\": \"D4:3A:2C:10:00:01\"}]}");
  ASSERT_EQ(scenario.keypads.size(), 1u);
  EXPECT_EQ(scenario.keypads[0].name, "Pupitre \uFFFD");
}

// Parsing the same text twice must give the same identifier, so it cannot be random. It must also
// differ between addresses and must not be the empty Uuid, since two keypads may not share an
// identifier.
TEST(ScenarioTest, AKeypadWithoutIdentifierGetsOneMadeFromItsAddress) {
  const std::string text = R"({"keypads": [
      {"name": "A", "address": "D4:3A:2C:10:00:01"},
      {"name": "B", "address": "D4:3A:2C:10:00:02"}]})";
  const Scenario first = parsed(text);
  const Scenario again = parsed(text);
  ASSERT_EQ(first.keypads.size(), 2u);
  EXPECT_EQ(first.keypads[0].peripheral, again.keypads[0].peripheral);
  EXPECT_NE(first.keypads[0].peripheral, Uuid{});
  EXPECT_NE(first.keypads[0].peripheral, first.keypads[1].peripheral);
}

// An explicit null differs from leaving the member out: a document without "wifi" gets the default
// interface on channel 6, as the first test shows.
TEST(ScenarioTest, WifiNullMeansNoInterface) {
  EXPECT_FALSE(parsed(R"({"keypads": [], "wifi": null})").wifi.has_value());
}

// The scenario exists twice, as text built into the program and as a resource file, and the two
// must match byte for byte. The counts and levels that follow pin down what other tests rely on,
// so an edit to default.json may need changes here too.
TEST(ScenarioTest, TheBuiltInScenarioIsTheResourceFile) {
  const std::string resource = fileText(std::string(VELTROW_RESOURCES) + "/scenarios/default.json");
  EXPECT_EQ(builtInScenarioText(), resource);
  const Scenario& s = Scenario::builtIn();
  EXPECT_EQ(s, parsed(resource));
  EXPECT_EQ(s.keypads.size(), 5u);
  EXPECT_EQ(s.advertisers.count, 30);
  ASSERT_TRUE(s.wifi.has_value());
  EXPECT_EQ(s.wifi->band, 1);
  EXPECT_EQ(s.wifi->noiseBursts.size(), 1u);
  EXPECT_GE(s.networks.size(), 3u);
  EXPECT_EQ(s.slots.size(), 5u);
  // The demo shows a draining battery and a weak keypad.
  EXPECT_EQ(s.keypads[1].batteryAt(600), std::optional<int>(7));
  EXPECT_LE(s.keypads[4].rssi, -85);
}

// The reasons after the colon are the system's own error texts. A directory is tried separately
// because on some platforms it can be opened like a file and fails only when it is read. The byte
// position in the last case depends on the exact content of not_json.json.
TEST(ScenarioTest, AFileThatCannotBeReadIsNamed) {
  const std::string missing = kFixtures + "no_such_file.json";
  EXPECT_EQ(errorOf(Scenario::load(missing)),
            "Could not read the scenario \u201C" + missing + "\u201D: No such file or directory.");
  EXPECT_EQ(errorOf(Scenario::load(kFixtures)),
            "Could not read the scenario \u201C" + kFixtures + "\u201D: Is a directory.");
  EXPECT_EQ(errorOf(Scenario::load(kFixtures + "not_json.json")),
            "The scenario is not valid JSON (byte 31).");
}

// One row of the refusal table. The name becomes part of the GoogleTest test name, so it must be
// unique and hold only letters and digits.
struct BadScenario {
  std::string name;
  std::string text;
  std::string message;
};

// Appends members to an otherwise valid keypad, so the appended part is the only possible cause of
// a refusal. The text must begin with a comma, because it lands directly behind the address; what
// it breaks is reported under keypads[0].
std::string withKeypad(std::string_view members) {
  return R"({"keypads": [{"name": "A", "address": "D4:3A:2C:10:00:01")" + std::string(members) +
         "}]}";
}

class BadScenarioTest : public ::testing::TestWithParam<BadScenario> {};

// Compares the full message, so the path is checked as well as the reason. Paths join members with
// dots and count list entries from zero: the second press of the first keypad is
// keypads[0].presses[1].
TEST_P(BadScenarioTest, IsRefusedWithAMessageNamingTheMember) {
  EXPECT_EQ(errorOf(Scenario::parse(GetParam().text)), GetParam().message);
}

// Shared by the rows about times, which put the path and a colon in front. The upper bound equals
// 365 days of 86400 seconds.
const std::string kSeconds = "must be a number of seconds from 0 to 31536000.";

// Byte positions count from 1: the NUL row passes its length of 16 explicitly so that the NUL
// survives, and it sits at byte 15. Some rows also fix the order of checks: the oversized text is
// only spaces, yet its size is reported, and the seventh slot repeats id 1, yet the count is. The
// signal 18446744073709551615 would become -1, a permitted value, if it were narrowed before the
// range check. Duplicates are found after normalizing, so "abc" and "ABC " are one signal.
INSTANTIATE_TEST_SUITE_P(
    Table, BadScenarioTest,
    ::testing::Values(
        BadScenario{"Empty", "", "The scenario is not valid JSON (byte 1)."},
        BadScenario{"Truncated", R"({"keypads": [})", "The scenario is not valid JSON (byte 14)."},
        BadScenario{"NulByte", std::string("{\"keypads\": []\0}", 16),
                    "The scenario is not valid JSON (byte 15)."},
        BadScenario{"DeepNesting", std::string(65, '[') + std::string(65, ']'),
                    "The scenario nests deeper than 64 levels."},
        BadScenario{"TooLarge", std::string(4 * 1024 * 1024 + 1, ' '),
                    "The scenario is larger than 4 MiB."},
        BadScenario{"List", "[]", "The scenario must be a JSON object."},
        BadScenario{"NoKeypads", "{}", "keypads: this member is required."},
        BadScenario{"UnknownMember", R"({"keypads": [], "colour": 1})",
                    "colour: this member is unknown."},
        BadScenario{"KeypadsObject", R"({"keypads": {}})", "keypads: must be a list."},
        BadScenario{"KeypadText", R"({"keypads": ["A"]})", "keypads[0]: must be an object."},
        BadScenario{"KeypadUnknownMember", withKeypad(R"(, "rsi": -60)"),
                    "keypads[0].rsi: this member is unknown."},
        BadScenario{"NoName", R"({"keypads": [{"address": "D4:3A:2C:10:00:01"}]})",
                    "keypads[0].name: this member is required."},
        BadScenario{"BlankName", R"({"keypads": [{"name": "  ", "address": "D4:3A:2C:10:00:01"}]})",
                    "keypads[0].name: must be a non-empty text."},
        BadScenario{"ShortAddress", R"({"keypads": [{"name": "A", "address": "D4:3A:2C:10:00"}]})",
                    "keypads[0].address: must be a Bluetooth address such as "
                    "\u201CD4:3A:2C:10:00:01\u201D."},
        BadScenario{"AddressNumber", R"({"keypads": [{"name": "A", "address": 5}]})",
                    "keypads[0].address: must be a text."},
        BadScenario{
            "SameAddress",
            R"({"keypads": [{"name": "A", "address": "D4:3A:2C:10:00:01"}, {"name": "B", "address": "d4-3a-2c-10-00-01"}]})",
            "keypads[1].address: keypads[0] has the same address."},
        BadScenario{
            "SameIdentifier",
            R"({"keypads": [{"name": "A", "address": "D4:3A:2C:10:00:01", "peripheral": "5B3C1F7E-2A4D-4E8B-9C61-0D7F3A2B8E45"}, {"name": "B", "address": "D4:3A:2C:10:00:02", "peripheral": "5b3c1f7e-2a4d-4e8b-9c61-0d7f3a2b8e45"}]})",
            "keypads[1].peripheral: keypads[0] has the same identifier."},
        BadScenario{"BadIdentifier", withKeypad(R"(, "peripheral": "5B3C1F7E")"),
                    "keypads[0].peripheral: must be a UUID such as "
                    "\u201C5B3C1F7E-2A4D-4E8B-9C61-0D7F3A2B8E45\u201D."},
        BadScenario{"BadKind", withKeypad(R"(, "kind": "usb")"),
                    "keypads[0].kind: must be \u201Cclassic\u201D or \u201Cble-hid\u201D."},
        BadScenario{"StrongSignal", withKeypad(R"(, "rssi": 21)"),
                    "keypads[0].rssi: must be an integer from -127 to 20."},
        BadScenario{"FractionalSignal", withKeypad(R"(, "rssi": -60.5)"),
                    "keypads[0].rssi: must be an integer from -127 to 20."},
        BadScenario{"HugeSignal", withKeypad(R"(, "rssi": 18446744073709551615)"),
                    "keypads[0].rssi: must be an integer from -127 to 20."},
        BadScenario{"WideJitter", withKeypad(R"(, "jitter": 41)"),
                    "keypads[0].jitter: must be an integer from 0 to 40."},
        BadScenario{"AdvertisesText", withKeypad(R"(, "advertises": "yes")"),
                    "keypads[0].advertises: must be true or false."},
        BadScenario{"WindowBackwards", withKeypad(R"(, "connected": [{"from": 10, "to": 5}])"),
                    "keypads[0].connected[0].to: must not be before \u201Cfrom\u201D."},
        BadScenario{"WindowWithoutStart", withKeypad(R"(, "connected": [{"from": 0}, {"to": 5}])"),
                    "keypads[0].connected[1].from: this member is required."},
        BadScenario{"NegativePress", withKeypad(R"(, "presses": [3, -1])"),
                    "keypads[0].presses[1]: " + kSeconds},
        BadScenario{"EndlessPress", withKeypad(R"(, "presses": [1e300])"),
                    "keypads[0].presses[0]: " + kSeconds},
        BadScenario{"BatteryObject", withKeypad(R"(, "battery": {"at": 0, "level": 50})"),
                    "keypads[0].battery: must be a list."},
        BadScenario{"BatteryNumber", withKeypad(R"(, "battery": [50])"),
                    "keypads[0].battery[0]: must be an object."},
        BadScenario{"BatteryWithoutLevel", withKeypad(R"(, "battery": [{"at": 0}])"),
                    "keypads[0].battery[0].level: this member is required."},
        BadScenario{"BatteryOver100",
                    withKeypad(R"(, "battery": [{"at": 0, "level": 50}, {"at": 9, "level": 101}])"),
                    "keypads[0].battery[1].level: must be an integer from 0 to 100."},
        BadScenario{"BatteryFraction", withKeypad(R"(, "battery": [{"at": 0, "level": 49.5}])"),
                    "keypads[0].battery[0].level: must be an integer from 0 to 100."},
        BadScenario{"BatteryNegativeTime", withKeypad(R"(, "battery": [{"at": -3, "level": 50}])"),
                    "keypads[0].battery[0].at: " + kSeconds},
        BadScenario{"BatteryUnknownMember",
                    withKeypad(R"(, "battery": [{"at": 0, "level": 50, "volts": 3}])"),
                    "keypads[0].battery[0].volts: this member is unknown."},
        BadScenario{"NegativeSeed", R"({"keypads": [], "seed": -1})",
                    "seed: must be a whole number from 0 to 18446744073709551615."},
        BadScenario{"FractionalSeed", R"({"keypads": [], "seed": 1.5})",
                    "seed: must be a whole number from 0 to 18446744073709551615."},
        BadScenario{"LocalStart", R"({"keypads": [], "start": "2027-03-14 09:00"})",
                    "start: must be a UTC time such as \u201C2027-03-14T09:00:00Z\u201D."},
        BadScenario{"UnknownState", R"({"keypads": [], "bluetooth": [{"at": 0, "state": 6}]})",
                    "bluetooth[0].state: must be a Bluetooth state from 0 to 5."},
        BadScenario{"StateWithoutTime", R"({"keypads": [], "bluetooth": [{"state": 5}]})",
                    "bluetooth[0].at: this member is required."},
        BadScenario{"SlowReport", R"({"keypads": [], "reportLatency": 61})",
                    "reportLatency: must be a number of seconds from 0 to 60."},
        BadScenario{"FailureText", R"({"keypads": [], "reportFailures": ["always"]})",
                    "reportFailures[0]: must be an object."},
        BadScenario{"SlotSeven", R"({"keypads": [], "slots": [{"id": 7}]})",
                    "slots[0].id: must be a slot number from 1 to 6."},
        BadScenario{"SlotWithoutId", R"({"keypads": [], "slots": [{"device": ""}]})",
                    "slots[0].id: this member is required."},
        BadScenario{"SlotTwice", R"({"keypads": [], "slots": [{"id": 2}, {"id": 2}]})",
                    "slots[1].id: slot 2 is listed twice."},
        BadScenario{
            "KeypadInTwoSlots",
            R"({"keypads": [], "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01"}, {"id": 2, "device": "d4-3a-2c-10-00-01"}]})",
            "slots[1].device: slots[0] has the same keypad."},
        BadScenario{
            "SignalInTwoSlots",
            R"({"keypads": [], "slots": [{"id": 1, "beacon": "abc"}, {"id": 2, "beacon": "ABC "}]})",
            "slots[1].beacon: slots[0] has the same signal."},
        BadScenario{
            "SevenSlots",
            R"({"keypads": [], "slots": [{"id": 1}, {"id": 2}, {"id": 3}, {"id": 4}, {"id": 5}, {"id": 6}, {"id": 1}]})",
            "slots: must hold at most 6 entries."},
        BadScenario{"SlotNameNumber", R"({"keypads": [], "slots": [{"id": 1, "deviceName": 3}]})",
                    "slots[0].deviceName: must be a text."},
        BadScenario{"CrowdedRoom", R"({"keypads": [], "advertisers": {"count": 501}})",
                    "advertisers.count: must be an integer from 0 to 500."},
        BadScenario{"RangeBackwards", R"({"keypads": [], "advertisers": {"rssi": [-50, -90]}})",
                    "advertisers.rssi: the first signal must not be stronger than the second."},
        BadScenario{
            "RangeOfOne", R"({"keypads": [], "advertisers": {"rssi": [-50]}})",
            "advertisers.rssi: must be a list of two signals, the weakest and the strongest."},
        BadScenario{"RangeTooStrong", R"({"keypads": [], "advertisers": {"rssi": [-50, 30]}})",
                    "advertisers.rssi[1]: must be an integer from -127 to 20."},
        BadScenario{"WifiText", R"({"keypads": [], "wifi": "on"})", "wifi: must be an object."},
        BadScenario{"WifiPositiveSignal", R"({"keypads": [], "wifi": {"rssi": 5}})",
                    "wifi.rssi: must be an integer from -127 to 0."},
        BadScenario{"WifiNegativeRate", R"({"keypads": [], "wifi": {"rate": -1}})",
                    "wifi.rate: must be a number from 0 to 100000."},
        BadScenario{"BurstWithoutNoise",
                    R"({"keypads": [], "wifi": {"noiseBursts": [{"from": 1, "to": 2}]}})",
                    "wifi.noiseBursts[0].noise: this member is required."},
        BadScenario{
            "BurstBackwards",
            R"({"keypads": [], "wifi": {"noiseBursts": [{"from": 5, "to": 2, "noise": -70}]}})",
            "wifi.noiseBursts[0].to: must not be before \u201Cfrom\u201D."},
        BadScenario{"ChannelZero", R"({"keypads": [], "networks": [{"channel": 0, "rssi": -60}]})",
                    "networks[0].channel: must be an integer from 1 to 255."},
        BadScenario{"NetworkWithoutSignal", R"({"keypads": [], "networks": [{"channel": 1}]})",
                    "networks[0].rssi: this member is required."},
        BadScenario{"TwoThingsAtOnce",
                    R"({"keypads": [], "actions": [{"at": 1, "survey": true, "stop": true}]})",
                    "actions[0]: must hold exactly one of \u201CmarkPosition\u201D, "
                    "\u201Cassign\u201D, \u201Csurvey\u201D and \u201Cstop\u201D."},
        BadScenario{"NothingToDo", R"({"keypads": [], "actions": [{"at": 1}]})",
                    "actions[0]: must hold exactly one of \u201CmarkPosition\u201D, "
                    "\u201Cassign\u201D, \u201Csurvey\u201D and \u201Cstop\u201D."},
        BadScenario{"ActionWithoutTime", R"({"keypads": [], "actions": [{"survey": true}]})",
                    "actions[0].at: this member is required."},
        BadScenario{"SurveyFalse", R"({"keypads": [], "actions": [{"at": 1, "survey": false}]})",
                    "actions[0].survey: must be true."},
        BadScenario{"StopNumber", R"({"keypads": [], "actions": [{"at": 1, "stop": 1}]})",
                    "actions[0].stop: must be true or false."},
        BadScenario{"BlankPosition",
                    R"({"keypads": [], "actions": [{"at": 1, "markPosition": " "}]})",
                    "actions[0].markPosition: must be a non-empty text."},
        BadScenario{
            "AssignTwice",
            R"({"keypads": [], "actions": [{"at": 1, "assign": [{"id": 1, "device": "D4:3A:2C:10:00:01"}, {"id": 2, "device": "D4:3A:2C:10:00:01"}]}]})",
            "actions[0].assign[1].device: actions[0].assign[0] has the same keypad."}),
    [](const ::testing::TestParamInfo<BadScenario>& info) { return info.param.name; });

// Tests both sides of the limit with one text: 65 entries are refused, and the same text without
// its last entry parses.
TEST(ScenarioTest, AtMostSixtyFourKeypads) {
  std::string text = R"({"keypads": [)";
  for (int i = 0; i < 65; ++i) {
    // Doubled braces are literal ones for fmt. The index is written as two hexadecimal digits,
    // from 00 to 40 for the last entry, so no address repeats and only the count can be at fault.
    text += fmt::format(R"({}{{"name": "K{}", "address": "D4:3A:2C:10:01:{:02X}"}})", i ? "," : "",
                        i, i);
  }
  text += "]}";
  EXPECT_EQ(errorOf(Scenario::parse(text)), "keypads: must hold at most 64 entries.");
  // Cuts from the comma before K64 to the end, then closes the list and the object again. Taking
  // the comma along matters, since a trailing comma is not valid JSON.
  text.replace(text.rfind(R"(,{"name": "K64")"), std::string::npos, "]}");
  EXPECT_EQ(errorOf(Scenario::parse(text)), "(parsed)");
}

// Every prefix and many damaged copies of a real scenario either parse or give a message;
// none throws or crashes.
TEST(ScenarioTest, DamagedDocumentsNeverThrow) {
  const std::string good(builtInScenarioText());
  std::size_t refused = 0;
  // Begins with the empty document, which is refused, and stops short of the full length, so the
  // intact scenario is not among the inputs.
  for (std::size_t cut = 0; cut < good.size(); cut += 7) {
    ScenarioParse result;
    EXPECT_NO_THROW(result = Scenario::parse(good.substr(0, cut)));
    refused += std::holds_alternative<ScenarioError>(result) ? 1 : 0;
  }
  EXPECT_GT(refused, 0u);
  for (std::size_t at = 0; at < good.size(); at += 11) {
    // The values aim at different layers: a quote or brace upsets the structure, 9 and the minus
    // sign change numbers, FF cannot occur in UTF-8, and NUL would end a C string early. Some
    // copies remain valid, for instance when a letter in a name becomes 9, so success is accepted
    // as well.
    for (const char replacement : {'\0', '"', '}', '9', '\xFF', '-'}) {
      std::string damaged = good;
      damaged[at] = replacement;
      ScenarioParse result;
      EXPECT_NO_THROW(result = Scenario::parse(damaged));
      if (const auto* error = std::get_if<ScenarioError>(&result)) {
        EXPECT_FALSE(error->message.empty());
      }
    }
  }
}

}  // namespace
}  // namespace veltrow
