/*
 * Drives a KeypadSignalReader against a scripted radio and a manual clock, and checks which
 * keypads it connects to, which signal values it keeps and when it gives them up. A test lists a
 * keypad as attached, calls refresh with the wanted addresses and drains the runtime so that the
 * connect, read and disconnect answers arrive. The outcome is then checked from two sides: the
 * samples and open requests of the reader, and the calls the fake central recorded. The reader
 * uses the fixture's runtime, radio and attached list, so a change to them between two refreshes
 * alters what the next cycle sees.
 */
#include "radio/keypad_signal_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "seams/manual_runtime.h"
#include "support/fake_central.h"

namespace veltrow {
namespace {

// This address sorts before kPadB in a std::set, which decides the result when both name one
// peripheral.
const std::string kPadA = "AA:BB:CC:00:00:01";
const std::string kPadB = "AA:BB:CC:00:00:02";
const Uuid kIdA = *Uuid::parse("E2C56DB5-DFFB-48D2-B060-D0F5A71096E0");
const Uuid kIdB = *Uuid::parse("0C8D1F6A-3B1E-4B7A-9C61-2D4F5E6A7B8C");

class KeypadSignalReaderTest : public ::testing::Test {
 protected:
  // A keypad the system holds connected and lists as an attached input device.
  FakeDevice& keypad(const std::string& address, const Uuid& id) {
    // A read needs all of this: the system connection, a matching service, and an attached entry
    // that carries the peripheral identifier. The KeypadNotRead cases take these away one at a
    // time. The attached list must hold a map here, since it is dereferenced without a check.
    FakeDevice& device = radio.addDevice(id, "Keypad");
    device.systemConnected = true;
    device.services = {BleService{"1812", {}}, BleService{"180F", {}}};
    attached->insert_or_assign(address, AttachedKeypad{"Keypad", id});
    return device;
  }

  // Refreshes and lets every answer arrive.
  void refresh(const std::set<std::string>& addresses) {
    reader.refresh(addresses);
    runtime.drain();
  }

  // Refers to the central made last and needs one to exist, so call it after a refresh with a
  // non-empty set. Once a test makes another central by hand, this returns that one.
  FakeCentral& central() { return *radio.lastCentral(); }

  std::optional<int> strength(const std::string& address) {
    auto s = reader.sample(address, runtime.now());
    return s ? std::optional<int>(s->first) : std::nullopt;
  }

  ManualRuntime runtime;
  FakeCentralFactory radio{runtime};
  std::optional<AttachedKeypadMap> attached = AttachedKeypadMap{};
  // Declared last, so it is destroyed before the runtime, the radio and the list it works with.
  // The lambda reads the list anew at each call, which is how a test changes it between refreshes.
  KeypadSignalReader reader{runtime, radio, [this] { return attached; }};
};

TEST_F(KeypadSignalReaderTest, FirstRefreshOnlyMakesTheCentralAndReadsFollowPowerOn) {
  FakeDevice& pad = keypad(kPadA, kIdA);
  pad.rssi = -61;

  reader.refresh({kPadA});
  ASSERT_EQ(radio.centralsMade(), 1u);
  EXPECT_TRUE(reader.hasCentral());
  // The central has not reported its state yet, so the reader neither queries nor connects before
  // the drain.
  EXPECT_TRUE(central().connectedQueries().empty());
  EXPECT_TRUE(central().connects().empty());

  runtime.drain();  // powered on: connect, read, close
  // One query names three services. The keypad offers only the first two and is still found, so a
  // single match is enough.
  EXPECT_EQ(central().connectedQueries(),
            (std::vector<std::vector<BleUuid>>{{"1812", "180F", "180A"}}));
  EXPECT_EQ(central().connects(), std::vector<Uuid>{kIdA});
  EXPECT_EQ(central().peripheral(kIdA)->rssiReads(), 1);
  // The link is opened for one read and closed as soon as the value is in; the request entry goes
  // with it.
  EXPECT_EQ(central().cancels(), std::vector<Uuid>{kIdA});
  EXPECT_TRUE(reader.requests().empty());
  const auto sample = reader.sample(kPadA, runtime.now());
  ASSERT_TRUE(sample);
  EXPECT_EQ(sample->first, -61);
  EXPECT_EQ(sample->second, runtime.now());
}

TEST_F(KeypadSignalReaderTest, EachRefreshStartsOneNewReadAfterTheLastEnded) {
  keypad(kPadA, kIdA);
  refresh({kPadA});
  runtime.advance(3);
  refresh({kPadA});
  // The first link was already closed, so the second refresh may open a new one, and it does so
  // through the same central.
  EXPECT_EQ(radio.connectCalls(kIdA), 2);
  EXPECT_EQ(radio.centralsMade(), 1u);
}

TEST_F(KeypadSignalReaderTest, NothingHappensBeforeBluetoothIsOn) {
  radio.setState(BleState::poweredOff);
  keypad(kPadA, kIdA);
  refresh({kPadA});
  reader.refresh({kPadA});
  EXPECT_TRUE(central().connectedQueries().empty());
  EXPECT_EQ(radio.connectCalls(kIdA), 0);

  radio.setState(BleState::poweredOn);
  runtime.drain();
  // No refresh follows the power-on: the state report itself starts the read for the addresses
  // kept from the earlier calls.
  EXPECT_EQ(strength(kPadA), -60);
}

// What the device answers and what the reader should keep of it. An empty rssi would leave the
// read unanswered, as in the test of a hung read, so each case sets a number.
struct SignalCase {
  const char* name;
  std::optional<int> rssi;
  BleError error;
  std::optional<int> stored;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.name;
}

class KeypadSignalValues : public KeypadSignalReaderTest,
                           public ::testing::WithParamInterface<SignalCase> {};

TEST_P(KeypadSignalValues, OnlyValidValuesAreStoredButTheLinkIsAlwaysClosed) {
  FakeDevice& pad = keypad(kPadA, kIdA);
  pad.rssi = GetParam().rssi;
  pad.rssiError = GetParam().error;
  refresh({kPadA});
  EXPECT_EQ(strength(kPadA), GetParam().stored);
  // A rejected value or a failed read must close the link just as a good one does, or the
  // connection would stay open.
  EXPECT_EQ(central().cancels(), std::vector<Uuid>{kIdA});
  EXPECT_TRUE(reader.requests().empty());
}

// The range runs from -127 to 20 with both ends included, so -128 and 21 are dropped, and so is
// 127. The failed read carries -50, a valid number, so it is the error alone that rejects it.
INSTANTIATE_TEST_SUITE_P(
    Values, KeypadSignalValues,
    ::testing::Values(SignalCase{"Typical", -72, std::nullopt, -72},
                      SignalCase{"Weakest", -127, std::nullopt, -127},
                      SignalCase{"Strongest", 20, std::nullopt, 20},
                      SignalCase{"NoValueMarker", 127, std::nullopt, std::nullopt},
                      SignalCase{"BelowRange", -128, std::nullopt, std::nullopt},
                      SignalCase{"AboveRange", 21, std::nullopt, std::nullopt},
                      SignalCase{"ReadFailed", -50, "The operation timed out.", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct NotReadCase {
  const char* name;
  std::function<void(AttachedKeypadMap&, FakeDevice&)> change;
};

void PrintTo(const NotReadCase& c, std::ostream* os) {
  *os << c.name;
}

class KeypadNotRead : public KeypadSignalReaderTest,
                      public ::testing::WithParamInterface<NotReadCase> {};

TEST_P(KeypadNotRead, IsNeverConnectedAndItsOldSampleIsDropped) {
  FakeDevice& pad = keypad(kPadA, kIdA);
  refresh({kPadA});
  ASSERT_EQ(strength(kPadA), -60);

  // The change comes after one good read, so a connect count of 1 below means that no second
  // attempt was made.
  GetParam().change(*attached, pad);
  // At one second old the sample would still be usable, so its absence shows that it was dropped
  // and did not just expire.
  runtime.advance(1);
  refresh({kPadA});
  EXPECT_EQ(radio.connectCalls(kIdA), 1);
  EXPECT_EQ(strength(kPadA), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeypadNotRead,
    ::testing::Values(
        NotReadCase{"NoPeripheralIdentifier",
                    [](AttachedKeypadMap& a, FakeDevice&) { a[kPadA].peripheralID.reset(); }},
        NotReadCase{"NotConnectedToTheSystem",
                    [](AttachedKeypadMap&, FakeDevice& d) { d.systemConnected = false; }},
        NotReadCase{"NotAttached", [](AttachedKeypadMap& a, FakeDevice&) { a.erase(kPadA); }},
        NotReadCase{"OffersNoneOfTheServices",
                    [](AttachedKeypadMap&, FakeDevice& d) {
                      // Still connected and attached, but the query for the three services no
                      // longer matches it.
                      d.services = {BleService{"FE2C", {}}};
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeypadSignalReaderTest, WithoutAnInputDeviceListNothingIsReadAndSamplesAge) {
  keypad(kPadA, kIdA);
  refresh({kPadA});
  const TimePoint measured = runtime.now();

  // Having no list is not the same as a list without the keypad: the NotAttached case drops the
  // sample, while here it is kept and only grows older.
  attached.reset();
  runtime.advance(3);
  refresh({kPadA});
  EXPECT_EQ(radio.connectCalls(kIdA), 1);
  const auto kept = reader.sample(kPadA, runtime.now());
  ASSERT_TRUE(kept);
  // The sample is three seconds old and keeps its first time, so no newer read has replaced it.
  EXPECT_EQ(kept->second, measured);
}

TEST_F(KeypadSignalReaderTest, AHungReadIsCancelledPastSixSecondsAndNotRepeatedWhileListed) {
  FakeDevice& pad = keypad(kPadA, kIdA);
  pad.rssi.reset();  // the signal read is never answered
  // The fake then does not end the link when it is cancelled, which keeps the request listed until
  // the test disconnects it.
  pad.disconnectOnCancel = false;
  refresh({kPadA});
  ASSERT_EQ(reader.requests(), (std::map<Uuid, std::string>{{kIdA, kPadA}}));

  // Exactly six seconds is still allowed. The further 0.001 makes the age 6.001, and that refresh
  // cancels.
  runtime.advance(6.0);
  refresh({kPadA});
  EXPECT_TRUE(central().cancels().empty());

  runtime.advance(0.001);
  refresh({kPadA});
  EXPECT_EQ(central().cancels(), std::vector<Uuid>{kIdA});
  // A cancel alone does not free the entry. While it stays listed no second connect is made, which
  // keeps one peripheral from having two links in progress.
  EXPECT_EQ(reader.requests(), (std::map<Uuid, std::string>{{kIdA, kPadA}}));

  runtime.advance(3);
  refresh({kPadA});
  EXPECT_EQ(central().connects(), std::vector<Uuid>{kIdA});

  radio.disconnect(kIdA);  // the cancelled link finally ends
  runtime.drain();
  // The disconnect report removes the entry, and only then does a refresh connect again.
  EXPECT_TRUE(reader.requests().empty());
  refresh({kPadA});
  EXPECT_EQ(central().connects(), (std::vector<Uuid>{kIdA, kIdA}));
}

TEST_F(KeypadSignalReaderTest, AWallClockJumpBackDoesNotKeepAHungReadAlive) {
  FakeDevice& pad = keypad(kPadA, kIdA);
  pad.rssi.reset();
  refresh({kPadA});
  // By the wall clock the read would now be dated 3593.999 seconds ahead at the next refresh and
  // would not pass the limit for about an hour. Its age therefore has to come from a clock that
  // this jump does not move.
  runtime.jumpWallClock(-3600);
  runtime.advance(6.001);
  refresh({kPadA});
  EXPECT_EQ(central().cancels(), std::vector<Uuid>{kIdA});
}

TEST_F(KeypadSignalReaderTest, AFailedConnectionIsForgottenAndRetriedNextCycle) {
  FakeDevice& pad = keypad(kPadA, kIdA);
  pad.connect = FakeDevice::Connect::fail;
  pad.connectError = "Connection failed.";
  refresh({kPadA});
  // The failure report removes the entry at once, so the next refresh is free to try again without
  // waiting for the six-second limit.
  EXPECT_TRUE(reader.requests().empty());
  EXPECT_EQ(strength(kPadA), std::nullopt);
  refresh({kPadA});
  EXPECT_EQ(radio.connectCalls(kIdA), 2);
}

struct AgeCase {
  const char* name;
  std::string address;
  double offset;  // seconds from the sample's time to the time asked about
  bool found;
};

void PrintTo(const AgeCase& c, std::ostream* os) {
  *os << c.name;
}

class KeypadSampleAge : public KeypadSignalReaderTest,
                        public ::testing::WithParamInterface<AgeCase> {};

TEST_P(KeypadSampleAge, IsUsableFromZeroToFiveSecondsInclusive) {
  keypad(kPadA, kIdA);
  refresh({kPadA});
  const TimePoint measured = runtime.now();
  // The time asked about is an argument, so the age is set by the offset alone and the clock does
  // not have to move.
  const auto s = reader.sample(GetParam().address, addSeconds(measured, GetParam().offset));
  EXPECT_EQ(s.has_value(), GetParam().found);
  if (s) {
    EXPECT_EQ(*s, std::pair(-60, measured));
  }
}

// Ages 0.0 and 5.0 are both usable, and one millisecond outside either end gives nothing. A good
// age does not help an address that has no sample of its own.
INSTANTIATE_TEST_SUITE_P(Ages, KeypadSampleAge,
                         ::testing::Values(AgeCase{"Fresh", kPadA, 0.0, true},
                                           AgeCase{"FiveSeconds", kPadA, 5.0, true},
                                           AgeCase{"JustPastFive", kPadA, 5.001, false},
                                           AgeCase{"DatedAfterTheAsk", kPadA, -0.001, false},
                                           AgeCase{"OtherAddress", kPadB, 0.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeypadSignalReaderTest, AnEmptySetStopsEverythingAndReleasesTheCentral) {
  FakeDevice& pad = keypad(kPadA, kIdA);
  keypad(kPadB, kIdB);
  refresh({kPadA, kPadB});
  ASSERT_EQ(strength(kPadA), -60);
  // From here on the first keypad's read hangs while the second one's completes, so a single
  // request stays open.
  pad.rssi.reset();
  runtime.advance(3);
  refresh({kPadA, kPadB});
  ASSERT_EQ(reader.requests(), (std::map<Uuid, std::string>{{kIdA, kPadA}}));
  // The fake's record outlives the release of the central, so this reference can still be checked
  // after the reader lets go.
  FakeCentral& old = central();
  const auto peripheral = old.peripheral(kIdA);
  ASSERT_EQ(peripheral->delegate(), &reader);
  const std::size_t cancelsBefore = old.cancels().size();

  // Called without a drain, so the checks that follow prove that the cancel and the clearing
  // happen inside the call.
  reader.refresh({});
  // One more cancel and not two, because the second keypad's link was closed when its value came.
  EXPECT_EQ(old.cancels().size(), cancelsBefore + 1);
  EXPECT_EQ(old.cancels().back(), kIdA);
  EXPECT_EQ(old.delegate(), nullptr);
  EXPECT_EQ(peripheral->delegate(), nullptr);
  EXPECT_FALSE(reader.hasCentral());
  EXPECT_TRUE(reader.selected().empty());
  EXPECT_TRUE(reader.requests().empty());
  // This sample was taken at the current time, so it is missing because it was cleared and not
  // because of its age.
  EXPECT_EQ(strength(kPadB), std::nullopt);
  runtime.drain();
  EXPECT_EQ(radio.liveCentrals(), 0u);

  refresh({kPadB});
  // The released central is not taken up again; a new set of addresses makes a second one.
  EXPECT_EQ(radio.centralsMade(), 2u);
  EXPECT_EQ(strength(kPadB), -60);
}

TEST_F(KeypadSignalReaderTest, LeavingPoweredOnEmptiesReadsWithoutCancelling) {
  FakeDevice& pad = keypad(kPadA, kIdA);
  refresh({kPadA});
  pad.rssi.reset();
  runtime.advance(3);
  refresh({kPadA});
  ASSERT_EQ(reader.requests().size(), 1u);
  const std::size_t cancelsBefore = central().cancels().size();

  // The first sample is three seconds old here and would still be usable, so the check below shows
  // that the state change clears it.
  radio.setState(BleState::resetting);
  runtime.drain();
  EXPECT_TRUE(reader.requests().empty());
  EXPECT_EQ(strength(kPadA), std::nullopt);
  // Entries are forgotten without a cancel once the radio has left the powered-on state.
  EXPECT_EQ(central().cancels().size(), cancelsBefore);
  // The selected addresses survive, which lets the power-on at the end of the test start a read
  // without another refresh.
  EXPECT_EQ(reader.selected(), std::set<std::string>{kPadA});

  // A connect report for a read no longer listed is answered by closing that link.
  reader.centralDidConnect(*central().owner(), central().peripheral(kIdA));
  EXPECT_EQ(central().cancels().size(), cancelsBefore + 1);

  pad.rssi = -44;
  radio.setState(BleState::poweredOn);
  runtime.drain();
  EXPECT_EQ(strength(kPadA), -44);
}

TEST_F(KeypadSignalReaderTest, ReportsFromAnotherCentralOnlyCloseThatCentralsLink) {
  FakeDevice& pad = keypad(kPadA, kIdA);
  pad.rssi.reset();
  refresh({kPadA});
  // Taken before the other central exists, because central() follows the one made last.
  FakeCentral& mine = central();
  // Without a delegate this central reports nothing by itself; the test hands its reports to the
  // reader directly.
  auto other = radio.makeCentral(nullptr);
  FakeCentral& otherFake = *radio.lastCentral();
  // The same identifier but another object, so a reader that matched by identifier alone would
  // take it for its own peripheral.
  const auto stray = otherFake.peripheral(kIdA);

  reader.centralDidConnect(*other, stray);
  EXPECT_EQ(otherFake.cancels(), std::vector<Uuid>{kIdA});
  EXPECT_EQ(stray->rssiReads(), 0);

  reader.centralDidDisconnect(*other, stray, std::nullopt);
  reader.centralDidFailToConnect(*other, stray, std::nullopt);
  // Neither the disconnect nor the failure of the foreign link may end the read that runs on the
  // reader's own central.
  EXPECT_EQ(reader.requests().size(), 1u);

  // A signal from an object other than the one being read is ignored.
  reader.peripheralDidReadRSSI(*stray, -40, std::nullopt);
  EXPECT_EQ(strength(kPadA), std::nullopt);
  EXPECT_TRUE(mine.cancels().empty());
}

TEST_F(KeypadSignalReaderTest, AnUnassignedKeypadLosesItsReadAndSample) {
  FakeDevice& pad = keypad(kPadA, kIdA);
  keypad(kPadB, kIdB);
  refresh({kPadA, kPadB});
  pad.rssi.reset();
  runtime.advance(3);
  refresh({kPadA, kPadB});
  ASSERT_EQ(reader.requests().count(kIdA), 1u);

  reader.refresh({kPadB});
  // Checked before the drain on purpose: the second keypad's read ends with a cancel of its own,
  // which would then be the last one.
  EXPECT_EQ(central().cancels().back(), kIdA);
  // At three seconds old the earlier sample was still usable, so leaving the set is what removed
  // it.
  EXPECT_EQ(strength(kPadA), std::nullopt);
  runtime.drain();
  EXPECT_EQ(strength(kPadB), -60);
  EXPECT_TRUE(reader.requests().empty());
}

TEST_F(KeypadSignalReaderTest, TwoAddressesOfOnePeripheralAreReadOnceForTheFirst) {
  keypad(kPadA, kIdA);
  // Requests are keyed by peripheral, so two addresses with one identifier share a single read,
  // and its value goes to one of them.
  attached->insert_or_assign(kPadB, AttachedKeypad{"Keypad", kIdA});
  // The order written here does not matter, since the set sorts the addresses and kPadA comes
  // first.
  reader.refresh({kPadB, kPadA});
  runtime.drain();
  EXPECT_EQ(radio.connectCalls(kIdA), 1);
  EXPECT_EQ(strength(kPadA), -60);
  EXPECT_EQ(strength(kPadB), std::nullopt);
}

TEST_F(KeypadSignalReaderTest, DestroyingTheReaderClosesItsLinks) {
  FakeDevice& pad = keypad(kPadA, kIdA);
  pad.rssi.reset();
  // A second reader beside the fixture's own. That one is never refreshed and makes no central, so
  // central() refers to this reader's.
  auto owned = std::make_unique<KeypadSignalReader>(runtime, radio, [this] { return attached; });
  owned->refresh({kPadA});
  runtime.drain();
  const auto peripheral = central().peripheral(kIdA);
  ASSERT_EQ(peripheral->delegate(), owned.get());

  owned.reset();
  EXPECT_EQ(radio.cancelCalls(kIdA), 1);
  // The test still holds the peripheral, so a delegate left in place would point at a destroyed
  // reader.
  EXPECT_EQ(peripheral->delegate(), nullptr);
  runtime.drain();
  EXPECT_EQ(radio.liveCentrals(), 0u);
}

}  // namespace
}  // namespace veltrow
