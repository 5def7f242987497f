/*
 * Runs the simulated room in virtual time and checks what the engine's readers, and a few direct
 * queries, see of its keypads, advertisers, Wi-Fi and Bluetooth cache. The determinism tests ask
 * SimRadio directly for its state at a given time; the later ones build a Room and move its
 * ManualRuntime on with advance and drain. Advances add up within a test, so an expectation holds
 * only at the point in the sequence where it stands. Jittered keypad signals are mostly compared
 * with what the same radio gives for that second and purpose, not with fixed numbers. Short inline
 * scenarios set the moment of a press, a lost link or a power change.
 */
#include "platform/sim/sim_world.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>

#include "identify/identity_reader.h"
#include "identify/keypad_press_listener.h"
#include "platform/sim/support/scenario_helpers.h"
#include "radio/advertisement_details.h"
#include "radio/bluetooth_numbers.h"
#include "radio/cached_profile.h"
#include "radio/keypad_signal_reader.h"
#include "radio/wifi.h"
#include "seams/manual_runtime.h"
#include "support/fake_cache.h"

namespace veltrow {
namespace {

// The comma expression is there for its side effect: initialising this constant sets the resource
// path before any test body runs. The tests that expect company names beside their numbers, such
// as "0x0059", need the table to be found by then.
const bool kNumbersFromResources =
    (Numbers::setResourcePath(std::string(VELTROW_RESOURCES) + "/BluetoothNumbers.json"), true);

// A world in virtual time, started at the scenario's start.
struct Room {
  // The members are initialised in the order they are declared, so runtime must stay above world,
  // which is constructed from it. On destruction the world goes first, while its runtime still
  // exists.
  explicit Room(const Scenario& s) : runtime(s.start), world(s, runtime) {
    runtime.setAutoRelease(true);
  }
  const SimKeypad& keypad(std::string_view name) const { return keypadNamed(world.radio(), name); }

  ManualRuntime runtime;
  SimWorld world;
};

// The simulated room is a Linux laptop's: its adapter and its Wi-Fi interface say so.
TEST(SimRoomTest, TheAdapterIsAPlausibleLinuxLaptopsNotAMacs) {
  const SimRadio radio(Scenario::builtIn());
  const std::string report = renderBluetoothReport(radio, 10.0);
  EXPECT_EQ(report.find("Apple"), std::string::npos) << report;
  EXPECT_EQ(report.find("0x004C"), std::string::npos);
  EXPECT_NE(report.find("\"0x8087 (Intel)\""), std::string::npos) << report;
  EXPECT_NE(report.find("\"USB\""), std::string::npos);
  // This has to be an ASSERT, because the next line dereferences the optional.
  ASSERT_TRUE(radio.wifi(10.0).has_value());
  EXPECT_EQ(radio.wifi(10.0)->interfaceName, "wlan0");
}

// ---- Determinism -------------------------------------------------------------------------

TEST(SimDeterminismTest, TheSameSeedGivesTheSameRoom) {
  const SimRadio one(Scenario::builtIn());
  const SimRadio two(Scenario::builtIn());
  // The times include 100.3 s, when Scoring Keypad D of the built-in scenario is away, so the
  // comparison covers a room with a missing keypad too.
  for (double t : {0.0, 50.0, 100.3, 246.0, 599.9}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(renderBluetoothReport(one, t), renderBluetoothReport(two, t));
    EXPECT_EQ(one.wifi(t), two.wifi(t));
    for (std::size_t k = 0; k < one.keypads().size(); ++k) {
      // Keypad signals are asked for by time in seconds and by purpose; "link", "report" and
      // "cache" are the purposes used in these tests.
      EXPECT_EQ(one.signal(one.keypads()[k], t, "link"), two.signal(two.keypads()[k], t, "link"));
    }
  }
  // The scan test further down relies on this count: 30 advertisers and one advertising keypad
  // make the 31 identifiers it expects.
  ASSERT_EQ(one.advertisers().size(), 30u);
  for (std::size_t i = 0; i < one.advertisers().size(); ++i) {
    const SimAdvertiser& a = one.advertisers()[i];
    const SimAdvertiser& b = two.advertisers()[i];
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.advertisement, b.advertisement);
    EXPECT_EQ(a.gatt, b.gatt);
    // Advertisers are asked by whole tick number, not by seconds, both for their signal and for
    // whether they send on that tick.
    for (std::uint64_t tick = 0; tick < 20; ++tick) {
      EXPECT_EQ(one.signal(a, tick), two.signal(b, tick));
      EXPECT_EQ(one.advertisesOn(a, tick), two.advertisesOn(b, tick));
    }
  }
}

TEST(SimDeterminismTest, AnotherSeedGivesOtherAdvertisersAndOtherJitter) {
  Scenario other = Scenario::builtIn();
  // The seed is the single difference between the two scenarios, so whatever differs between the
  // radios comes from it.
  other.seed += 1;
  const SimRadio one(Scenario::builtIn());
  const SimRadio two(other);
  std::set<Uuid> ids;
  for (const SimAdvertiser& a : one.advertisers()) ids.insert(a.id);
  // The two rooms may not share a single identifier; one advertiser in common is enough to fail.
  for (const SimAdvertiser& b : two.advertisers()) EXPECT_FALSE(ids.contains(b.id));
  int differing = 0;
  for (int t = 0; t < 60; ++t) {
    // The comparison adds 1 for each second at which the two signals differ. Two jitters can agree
    // by chance at any one second, so the test asks for a difference somewhere in the minute, not
    // at every second.
    differing += one.signal(one.keypads()[0], t, "link") != two.signal(two.keypads()[0], t, "link");
  }
  EXPECT_GT(differing, 0);
}

TEST(SimDeterminismTest, SignalsWanderWithinTheirJitter) {
  const SimRadio radio(Scenario::builtIn());
  for (const SimKeypad& k : radio.keypads()) {
    SCOPED_TRACE(k.entry.name);
    // Collects the distinct values. Together with the two bounds below, their number proves that
    // the whole range is used: a jitter of 3 allows rssi - 3 to rssi + 3, which is 7 values.
    std::set<int> seen;
    for (int t = 0; t < 600; ++t) {
      // The half second keeps each query away from the boundary between two whole seconds.
      const int value = radio.signal(k, t + 0.5, "report");
      EXPECT_GE(value, k.entry.rssi - k.entry.jitter);
      EXPECT_LE(value, k.entry.rssi + k.entry.jitter);
      seen.insert(value);
    }
    // Every value of the range turns up over ten minutes.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(2 * k.entry.jitter + 1));
  }
  std::set<std::uint16_t> companies;
  for (const SimAdvertiser& a : radio.advertisers()) {
    const Bytes& data =
        std::get<Bytes>(a.advertisement.at(std::string(AdvertisementKey::manufacturerData)));
    ASSERT_GE(data.size(), 2u);
    // The company number comes first in the manufacturer data, low byte first: bytes 0x59 0x00
    // give 0x0059. The size check above must pass before the two bytes are read.
    companies.insert(static_cast<std::uint16_t>(data[0] | data[1] << 8));
    for (std::uint64_t tick = 0; tick < 50; ++tick) {
      EXPECT_GE(radio.signal(a, tick), -96);
      EXPECT_LE(radio.signal(a, tick), -52);
    }
  }
  EXPECT_GE(companies.size(), 5u);
}

// ---- HID ---------------------------------------------------------------------------------

TEST(SimHidTest, AttachedKeypadsFollowTheirConnections) {
  Room room(Scenario::builtIn());
  const SimKeypad& a = room.keypad("Scoring Keypad A");
  const SimKeypad& c = room.keypad("Scoring Keypad C");
  const SimKeypad& d = room.keypad("Scoring Keypad D");

  auto attached = KeypadPressListener::attachedKeypads(room.world.hid());
  ASSERT_TRUE(attached.has_value());
  EXPECT_EQ(attached->size(), 5u);
  EXPECT_EQ(attached->at(a.entry.address),
            (AttachedKeypad{"Scoring Keypad A", a.entry.peripheral}));
  // A classic keypad is attached under its address like the others but has no Bluetooth LE
  // peripheral identifier, hence the empty optional.
  EXPECT_EQ(attached->at(c.entry.address), (AttachedKeypad{"Scoring Keypad C", std::nullopt}));
  const auto services = room.world.hid().services();
  ASSERT_TRUE(services.has_value());
  EXPECT_EQ(services->size(), 6u);  // the internal keyboard qualifies as no keypad
  // The generation and keypad D's service are taken while D is attached, to be compared after it
  // has gone and come back.
  const std::uint64_t generation = room.world.hid().registryGeneration();
  const auto before = room.world.hid().service(d);

  // Keypad D leaves at 95.5 s, so it is away at 100 s; the later advance to 110 s finds it
  // attached again.
  room.runtime.advance(100);
  attached = KeypadPressListener::attachedKeypads(room.world.hid());
  ASSERT_TRUE(attached.has_value());
  EXPECT_FALSE(attached->contains(d.entry.address));
  EXPECT_EQ(room.world.hid().service(d), std::nullopt);
  EXPECT_NE(room.world.hid().registryGeneration(), generation);

  room.runtime.advance(10);
  ASSERT_TRUE(KeypadPressListener::attachedKeypads(room.world.hid())->contains(d.entry.address));
  // Without this check an empty `before` would differ from any new service, and the comparison
  // below would pass without proving anything.
  ASSERT_TRUE(before.has_value());
  EXPECT_NE(room.world.hid().service(d), before);  // back under a new service
}

// A room with one keypad for each case of a press. Left is pressed at 5 s and Right, a classic
// one, at 6 s; Late connects at 3 s and is pressed at 4 s; Away is never connected. The tests
// choose their advances around these times. The listener uses the room's runtime and HID input, so
// it is declared after the room.
class SimPressTest : public ::testing::Test {
 protected:
  SimPressTest()
      : room(scenario(R"({"keypads": [
            {"name": "Left", "address": "D4:3A:2C:10:00:01", "presses": [5]},
            {"name": "Right", "address": "D4:3A:2C:10:00:02", "kind": "classic", "presses": [6]},
            {"name": "Late", "address": "D4:3A:2C:10:00:03", "connected": [{"from": 3}], "presses": [4]},
            {"name": "Away", "address": "D4:3A:2C:10:00:04", "connected": []}]})")),
        listener(room.runtime, room.world.hid()) {}

  void listen() {
    // The callback's return value becomes the listener's message, which is how "Got Late" reaches
    // message() in the first test.
    listener.start(1, [this](const std::string& address, const std::string& name) {
      pressed.emplace_back(address, name);
      return "Got " + name;
    });
  }

  Room room;
  KeypadPressListener listener;
  std::vector<std::pair<std::string, std::string>> pressed;
};

TEST_F(SimPressTest, AScheduledPressIdentifiesAKeypadThatConnectedWhileListening) {
  listen();
  EXPECT_TRUE(listener.listening());
  EXPECT_TRUE(room.world.hid().keyEventsBlocked());
  room.runtime.advance(4.5);
  // "Late" was not attached when listening began: it was opened when it arrived.
  ASSERT_EQ(pressed.size(), 1u);
  EXPECT_EQ(pressed[0], (std::pair<std::string, std::string>{"D4:3A:2C:10:00:03", "Late"}));
  EXPECT_EQ(listener.message(), "Got Late");
  // Listening ends once the key is back up.
  EXPECT_FALSE(listener.listening());
  EXPECT_FALSE(room.world.hid().keyEventsBlocked());
  // This moves on to 7.5 s, past the presses of Left at 5 s and Right at 6 s. Neither is recorded,
  // because listening ended with the first identified keypad.
  room.runtime.advance(3);
  EXPECT_EQ(pressed.size(), 1u);
}

TEST_F(SimPressTest, PressesOnDemandReachTheListener) {
  // At 4.5 s Late's scheduled press is over and Left's at 5 s is still to come, so the press made
  // on demand is the one the listener takes.
  room.runtime.advance(4.5);
  listen();
  EXPECT_FALSE(room.world.pressKey("D4:3A:2C:10:00:09"));  // no such keypad
  // The address is written in lower case with dashes. The next call uses the same spelling and
  // succeeds, so this one is refused for the missing connection and not for its form.
  EXPECT_FALSE(room.world.pressKey("d4-3a-2c-10-00-04"));  // not attached
  EXPECT_TRUE(room.world.pressKey("d4-3a-2c-10-00-02"));
  EXPECT_TRUE(pressed.empty());  // never from inside the call
  room.runtime.advance(0.01);
  ASSERT_EQ(pressed.size(), 1u);
  EXPECT_EQ(pressed[0], (std::pair<std::string, std::string>{"D4:3A:2C:10:00:02", "Right"}));
  EXPECT_TRUE(listener.listening());  // the key is still down
  // The sum covers the time the simulated key stays down and the listener's own release time,
  // after which it must have stopped.
  room.runtime.advance(SimWorld::kKeyHold + KeypadPressListener::kReleaseSeconds);
  EXPECT_FALSE(listener.listening());
}

TEST_F(SimPressTest, APressBeforeListeningIsNotTaken) {
  room.runtime.advance(5.05);  // Left's key is down
  listen();
  // The clock reaches 6.25 s, just past Right's press at 6 s. Left's key went down at 5 s, before
  // listening began, and its coming up in this span must not count as a press.
  room.runtime.advance(1.2);  // Left comes up, then Right goes down
  ASSERT_EQ(pressed.size(), 1u);
  EXPECT_EQ(pressed[0].second, "Right");
}

TEST_F(SimPressTest, WithoutInputMonitoringNothingIsHeard) {
  room.world.hid().setListenAccess(false);
  room.world.hid().setGrantOnRequest(false);
  listen();
  EXPECT_FALSE(listener.listening());
  EXPECT_EQ(listener.message(), KeypadPressListener::kPermissionMessage);
  // Access itself is still denied here; what changes is that a request will now be granted. The
  // second start can therefore succeed only by asking again, so an earlier refusal must not be
  // remembered as final.
  room.world.hid().setGrantOnRequest(true);
  listen();
  EXPECT_TRUE(listener.listening());
  EXPECT_TRUE(room.world.hid().listenAccessGranted());
}

// ---- Bluetooth LE ------------------------------------------------------------------------

struct Recorder final : BleCentralDelegate, BlePeripheralDelegate {
  void centralDidUpdateState(BleCentral& central) override { states.push_back(central.state()); }
  void centralDidDiscover(BleCentral&, const BlePeripheralPtr& p, const AdvertisementData& data,
                          int rssi) override {
    // Stores each advertisement as it arrives, repeats included, so tests can compare the number
    // of entries before and after a scan ends.
    heard.push_back({p->identifier(), data, rssi});
  }
  void centralDidConnect(BleCentral&, const BlePeripheralPtr& p) override {
    connected.push_back(p->identifier());
  }
  void centralDidDisconnect(BleCentral&, const BlePeripheralPtr&, const BleError& error) override {
    // Keeps the error and not the peripheral, which is enough for tests that follow a single
    // keypad.
    disconnects.push_back(error);
  }
  void peripheralDidReadRSSI(BlePeripheral&, int rssi, const BleError&) override {
    reads.push_back(rssi);
  }

  struct Heard {
    Uuid id;
    AdvertisementData data;
    int rssi;
  };
  std::vector<BleState> states;
  std::vector<Heard> heard;
  std::vector<Uuid> connected;
  std::vector<BleError> disconnects;
  std::vector<int> reads;
};

TEST(SimCentralTest, AScanHearsAdvertisersAndAdvertisingKeypads) {
  Room room(Scenario::builtIn());
  Recorder recorder;
  auto central = room.world.centrals().makeCentral(&recorder);
  EXPECT_EQ(central->state(), BleState::unknown);  // until it has reported
  // Runs the queued work so that the central reports its first state before the scan is started.
  room.runtime.drain();
  EXPECT_EQ(recorder.states, std::vector<BleState>{BleState::poweredOn});
  central->scanForPeripherals();
  room.runtime.advance(2.1);

  const SimKeypad& a = room.keypad("Scoring Keypad A");
  // An advertiser is heard repeatedly during the scan; the set reduces this to one entry for each
  // identifier.
  std::set<Uuid> heardIds;
  for (const auto& h : recorder.heard) {
    heardIds.insert(h.id);
    if (h.id == a.entry.peripheral) {
      EXPECT_EQ(h.data, a.advertisement);
      EXPECT_EQ(std::get<std::string>(h.data.at(std::string(AdvertisementKey::localName))),
                "Scoring Keypad A");
    } else {
      const SimAdvertiser* advertiser = room.world.radio().advertiser(h.id);
      // An identifier other than keypad A's has to belong to an advertiser. If another keypad were
      // heard advertising, the lookup would give null and the test would stop here.
      ASSERT_NE(advertiser, nullptr);
      EXPECT_EQ(h.data, advertiser->advertisement);
    }
  }
  EXPECT_TRUE(heardIds.contains(a.entry.peripheral));
  // Every advertiser sends at least every two seconds.
  EXPECT_EQ(heardIds.size(), 31u);

  central->stopScan();
  const std::size_t before = recorder.heard.size();
  // Two seconds are long enough for each advertiser to send again, so an unchanged count shows
  // that the scan really ended.
  room.runtime.advance(2);
  EXPECT_EQ(recorder.heard.size(), before);
}

// State 5 is powered on and 4 is powered off. Bluetooth is on from 0 s, off at 5.5 s and on again
// at 8 s; the advances below stop at 5, 6 and 9 s, on either side of the two changes.
TEST(SimCentralTest, BluetoothSwitchedOffEndsScansAndLinksWithoutReports) {
  Room room(scenario(R"({"keypads": [{"name": "K", "address": "D4:3A:2C:10:00:01"}],
      "bluetooth": [{"at": 0, "state": 5}, {"at": 5.5, "state": 4}, {"at": 8, "state": 5}],
      "advertisers": {"count": 3}})"));
  Recorder recorder;
  auto central = room.world.centrals().makeCentral(&recorder);
  room.runtime.drain();
  central->scanForPeripherals();
  // 1812 is the standard Human Interface Device service, by which a keypad already connected to
  // the system is found without scanning.
  const auto found = central->retrieveConnectedPeripherals({"1812"});
  ASSERT_EQ(found.size(), 1u);
  central->connect(found[0]);
  room.runtime.advance(5);
  EXPECT_EQ(recorder.connected.size(), 1u);
  EXPECT_EQ(room.world.centrals().links(found[0]->identifier()), 1u);

  room.runtime.advance(1);
  EXPECT_EQ(recorder.states, (std::vector<BleState>{BleState::poweredOn, BleState::poweredOff}));
  EXPECT_EQ(central->state(), BleState::poweredOff);
  // Losing power gives no disconnect callback. The state change is the only notice, so a user of
  // the central must drop its links when it sees poweredOff.
  EXPECT_TRUE(recorder.disconnects.empty());
  EXPECT_EQ(room.world.centrals().links(found[0]->identifier()), 0u);
  const std::size_t heard = recorder.heard.size();
  room.runtime.advance(3);
  EXPECT_EQ(recorder.states.back(), BleState::poweredOn);
  EXPECT_EQ(recorder.heard.size(), heard);  // the scan ended with the power
}

TEST(SimCentralTest, ALinkDropsWhenTheKeypadGoesAndAPendingConnectWaitsForItsReturn) {
  Room room(scenario(R"({"keypads": [{"name": "K", "address": "D4:3A:2C:10:00:01",
      "connected": [{"from": 0, "to": 2.5}, {"from": 6.5}]}]})"));
  const SimKeypad& k = room.keypad("K");
  Recorder recorder;
  auto central = room.world.centrals().makeCentral(&recorder);
  room.runtime.drain();
  auto peripheral = central->retrievePeripherals({k.entry.peripheral});
  ASSERT_EQ(peripheral.size(), 1u);
  EXPECT_EQ(peripheral[0]->name(), "K");
  central->connect(peripheral[0]);
  room.runtime.advance(1);
  ASSERT_EQ(recorder.connected.size(), 1u);
  peripheral[0]->setDelegate(&recorder);
  peripheral[0]->readRSSI();
  room.runtime.advance(0.1);
  // The reading is taken between 1 and 1.1 s, so it must equal the radio's link signal for second
  // 1.
  EXPECT_EQ(recorder.reads, std::vector<int>{room.world.radio().signal(k, 1, "link")});

  room.runtime.advance(2);
  EXPECT_EQ(recorder.disconnects,
            std::vector<BleError>{std::string("The specified device has disconnected from us.")});

  // Asked for at 3.1 s while the keypad is away, this connect neither fails nor runs out. It stays
  // pending and completes after 6.5 s without a second call.
  central->connect(peripheral[0]);
  room.runtime.advance(3);
  EXPECT_EQ(recorder.connected.size(), 1u);  // still away
  room.runtime.advance(1);
  EXPECT_EQ(recorder.connected.size(), 2u);
}

TEST(SimCentralTest, TheLinkSignalReaderMeasuresAttachedKeypads) {
  Room room(Scenario::builtIn());
  const SimKeypad& a = room.keypad("Scoring Keypad A");
  const SimKeypad& c = room.keypad("Scoring Keypad C");
  HidInput& hid = room.world.hid();
  // The reader gets the attached keypads through a function rather than as a list, so it can ask
  // for the current ones. The lambda refers to the room's HID input, which outlives the reader.
  KeypadSignalReader reader(room.runtime, room.world.centrals(),
                            [&hid] { return KeypadPressListener::attachedKeypads(hid); });
  const std::set<std::string> wanted{a.entry.address, c.entry.address};
  reader.refresh(wanted);
  room.runtime.drain();
  room.runtime.advance(0.5);

  const auto sample = reader.sample(a.entry.address, room.runtime.now());
  ASSERT_TRUE(sample.has_value());
  // The half second that has passed lies within second 0, so the sample must carry the link signal
  // of that second.
  EXPECT_EQ(sample->first, room.world.radio().signal(a, 0, "link"));
  // The classic keypad has no Bluetooth LE identifier, so it is not read over LE.
  EXPECT_EQ(reader.sample(c.entry.address, room.runtime.now()), std::nullopt);
  EXPECT_EQ(room.world.centrals().links(a.entry.peripheral), 0u);  // each read closes its link
  reader.stop();
}

class SimIdentityTest : public ::testing::Test {
 protected:
  SimIdentityTest() : room(Scenario::builtIn()), reader(room.runtime, room.world.centrals()) {}

  // The first advertiser that `pick` accepts.
  const SimAdvertiser& advertiser(const std::function<bool(const SimAdvertiser&)>& pick) {
    // The list is searched in order and the seed is fixed, so a given condition picks the same
    // advertiser on each run.
    for (const SimAdvertiser& a : room.world.radio().advertisers()) {
      if (pick(a)) return a;
    }
    // A function that returns a value cannot use the fatal googletest assertions. It records a
    // failure and still returns an advertiser, so that the reference is valid.
    ADD_FAILURE() << "the default room has no such advertiser";
    return room.world.radio().advertisers().front();
  }
  static bool offersInformation(const SimAdvertiser& a) {
    // 180A is the standard Device Information service. The function is static so that the tests'
    // lambdas can call it without capturing anything.
    return std::any_of(a.gatt.begin(), a.gatt.end(),
                       [](const BleService& s) { return s.uuid == "180A"; });
  }

  Room room;
  IdentityReader reader;
};

TEST_F(SimIdentityTest, AKeypadGivesEveryIdentificationField) {
  const SimKeypad& a = room.keypad("Scoring Keypad A");
  reader.start(a.entry.peripheral);
  room.runtime.advance(1);
  EXPECT_EQ(reader.status(), "Device information read.");
  // The system ID is the keypad's address with FF:FE put in the middle: D4:3A:2C, then FF:FE, then
  // 10:00:01. The whole map is compared, so an additional field fails the test just as a missing
  // one does.
  const std::map<std::string, std::string> expected{
      {"Manufacturer", "Simulated Devices"},
      {"Model", "SK-6L"},
      {"Serial number", a.serialNumber},
      {"Hardware revision", "Rev B"},
      {"Firmware revision", "3.2.1"},
      {"Software revision", "3.2.1"},
      {"System ID", "D4:3A:2C:FF:FE:10:00:01"},
      {"Vendor ID", "Nordic Semiconductor ASA (0x0059)"},
      {"Product ID", "0x5345"},
      {"Product version", "0x0321"},
  };
  EXPECT_EQ(reader.fields(), expected);
  EXPECT_EQ(room.world.centrals().links(a.entry.peripheral), 0u);
  // Queued work has to run before the central count is checked; the link is already closed at this
  // point.
  room.runtime.drain();
  EXPECT_EQ(room.world.centrals().liveCentrals(), 0u);
}

TEST_F(SimIdentityTest, AdvertisersAnswerAsRealDevicesDo) {
  // One reader is started three times, for three ways a read can fall short: no connection until
  // the time limit, a connection without the information service, and a service with a value
  // missing. Each start must replace the status left by the one before.
  const SimAdvertiser& silent = advertiser([](const SimAdvertiser& a) { return !a.connectable; });
  reader.start(silent.id);
  room.runtime.advance(IdentityReader::kTimeLimit + 0.1);
  EXPECT_EQ(reader.status(), IdentityReader::kTimedOut);

  const SimAdvertiser& bare =
      advertiser([](const SimAdvertiser& a) { return a.connectable && !offersInformation(a); });
  reader.start(bare.id);
  room.runtime.advance(1);
  EXPECT_EQ(reader.status(), IdentityReader::kNoService);

  const SimAdvertiser& sloppy =
      advertiser([](const SimAdvertiser& a) { return offersInformation(a) && a.index % 3 == 0; });
  reader.start(sloppy.id);
  room.runtime.advance(1);
  EXPECT_EQ(reader.status(), IdentityReader::kIncomplete);
  // An incomplete read keeps the fields that did arrive: the software revision is absent while the
  // manufacturer is still shown.
  EXPECT_FALSE(reader.fields().contains("Software revision"));
  EXPECT_TRUE(reader.fields().contains("Manufacturer"));
}

// ---- Wi-Fi and cache ---------------------------------------------------------------------

TEST(SimWifiTest, TheCoreMapsTheRawLinkValues) {
  Room room(Scenario::builtIn());
  WiFiReading reading = Radio::wifi(room.world.radioSeams());
  EXPECT_EQ(reading.band, "2.4 GHz");
  EXPECT_EQ(reading.channel, 6);
  EXPECT_EQ(reading.noise, -92);
  ASSERT_TRUE(reading.signal.has_value());
  // The signal jitters, so it is checked as a range, -54 dBm give or take 2, while the noise has a
  // fixed value outside the burst.
  EXPECT_GE(*reading.signal, -56);
  EXPECT_LE(*reading.signal, -52);
  EXPECT_EQ(reading.width, 20);
  EXPECT_EQ(reading.rate, 144.0);
  EXPECT_EQ(reading.phy, "802.11n");
  EXPECT_EQ(reading.security, "WPA2 Personal");
  EXPECT_EQ(reading.network, "Venue Staff");
  EXPECT_EQ(reading.bssid, "a4:2b:8c:10:22:3e");
  EXPECT_EQ(reading.country, "DE");
  EXPECT_EQ(reading.interfaceName, "wlan0");

  room.runtime.advance(185);
  EXPECT_EQ(Radio::wifi(room.world.radioSeams()).noise, -74);  // inside the noise burst
  // The clock goes from 185 s to 200 s, by which time the burst is over and the noise is back at
  // its usual level.
  room.runtime.advance(15);
  EXPECT_EQ(Radio::wifi(room.world.radioSeams()).noise, -92);

  const auto survey = Radio::survey(room.world.radioSeams());
  ASSERT_TRUE(std::holds_alternative<std::vector<WiFiChannelSummary>>(survey));
  // Each summary holds the channel, the number of networks on it and the strongest signal: {6, 2,
  // -48} is two networks on channel 6, the stronger at -48 dBm.
  EXPECT_EQ(std::get<std::vector<WiFiChannelSummary>>(survey),
            (std::vector<WiFiChannelSummary>{{1, 2, -61}, {6, 2, -48}, {11, 1, -66}}));
}

TEST(SimWifiTest, WithoutAnInterfaceOrPowerThereIsNoReadingAndNoSurvey) {
  // A null entry means there is no Wi-Fi interface, which gives a default reading. An interface
  // that is switched off, or has no channel, gives a status text instead.
  Room none(scenario(R"({"keypads": [], "wifi": null})"));
  EXPECT_EQ(Radio::wifi(none.world.radioSeams()), WiFiReading{});
  Room off(scenario(R"({"keypads": [], "wifi": {"power": false}})"));
  EXPECT_EQ(Radio::wifi(off.world.radioSeams()).status, "Wi-Fi off");
  const auto survey = Radio::survey(off.world.radioSeams());
  ASSERT_TRUE(std::holds_alternative<WifiError>(survey));
  EXPECT_EQ(std::get<WifiError>(survey).description, "Turn Wi-Fi on to survey nearby channels.");
  // The raw scan reports the system's network error, whereas the survey above turns the same
  // situation into advice for the user.
  EXPECT_EQ(off.world.wifi().scan(),
            (WifiScanResult{WifiError{"NSPOSIXErrorDomain", 50, "Network is down"}}));
  Room quiet(scenario(R"({"keypads": [], "wifi": {"channel": 0}})"));
  EXPECT_EQ(Radio::wifi(quiet.world.radioSeams()).status, "No channel reported");
}

TEST(SimCacheTest, TheCachedProfileOfAClassicKeypad) {
  Room room(Scenario::builtIn());
  room.runtime.advance(30);
  const SimKeypad& c = room.keypad("Scoring Keypad C");
  // The service records show numbers in decimal, and the last three fields give the same values
  // decoded: 89 is 0x0059, 21317 is 0x5345 and 801 is 0x0321. The link RSSI is the radio's "cache"
  // signal at 30 s, so it depends on the advance above.
  const std::map<std::string, std::string> expected{
      {"Paired in Bluetooth cache", "Yes"},
      {"Class of device", "0x000540"},
      {"Recent access", "2027-03-14 09:00"},
      {"Connection handle", "0x0042"},
      {"Link RSSI at inspection", fmt::format("{} dBm", room.world.radio().signal(c, 30, "cache"))},
      {"Service 1 \u00B7 Keypad",
       "0x0000   65540\n0x0001   Human Interface Device (0x1124)\n0x0004   L2CAP (0x0100), HIDP "
       "(0x0011)\n0x0100   Keypad\n0x0101   Scoring Keypad C\n0x0102   Simulated Devices\n0x0206   "
       "Unavailable"},
      {"Service 2 \u00B7 PnP Information",
       "0x0000   65541\n0x0001   PnP Information (0x1200)\n0x0200   259\n0x0201   89\n0x0202   "
       "21317\n0x0203   801\n0x0204   1\n0x0205   1"},
      {"Vendor ID", "Nordic Semiconductor ASA (0x0059)"},
      {"Product ID", "0x5345"},
      {"Product version", "0x0321"},
  };
  EXPECT_EQ(Radio::cachedProfile(room.world.radioSeams(), c.entry.address, fakeDateText),
            expected);
}

TEST(SimCacheTest, LeKeypadsAwayKeypadsAndStrangers) {
  Room room(Scenario::builtIn());
  room.runtime.advance(100);
  const SimKeypad& d = room.keypad("Scoring Keypad D");
  // Away since 95.5 s: paired, last seen when its first link opened at the start.
  EXPECT_EQ(Radio::cachedProfile(room.world.radioSeams(), d.entry.address, fakeDateText),
            (std::map<std::string, std::string>{{"Paired in Bluetooth cache", "Yes"},
                                                {"Recent access", "2027-03-14 09:00"}}));
  // At 160 s keypad D is connected again, having returned between 100 and 110 s. The expected
  // 09:01 is the minute its new link opened; the time of the lookup would already be 09:02 or
  // later.
  room.runtime.advance(60);
  const auto later = Radio::cachedProfile(room.world.radioSeams(), d.entry.address, fakeDateText);
  EXPECT_EQ(later.at("Recent access"), "2027-03-14 09:01");
  EXPECT_TRUE(
      Radio::cachedProfile(room.world.radioSeams(), "D4:3A:2C:10:00:99", fakeDateText).empty());
}

}  // namespace
}  // namespace veltrow
