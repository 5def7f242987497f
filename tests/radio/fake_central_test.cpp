// The scripted central that the engine, identification and interface tests share keeps the
// promises of the real one: answers come later, never from inside a call, and never after the
// delegate was cleared or the central let go.

#include "support/fake_central.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "seams/manual_runtime.h"

namespace veltrow {
namespace {

const Uuid kPad = *Uuid::parse("11111111-2222-4333-8444-555555555555");

// Both delegate roles write into one list, so a test can compare the order of central and
// peripheral reports as a single sequence. An absent error prints as "-": "rssi -60 -" is a value
// of -60 that came without an error.
struct Recorder : BleCentralDelegate, BlePeripheralDelegate {
  std::vector<std::string> events;

  void centralDidUpdateState(BleCentral& c) override {
    events.push_back("state " + std::to_string(static_cast<int>(c.state())));
  }
  void centralDidDiscover(BleCentral&, const BlePeripheralPtr& p, const AdvertisementData& data,
                          int rssi) override {
    // The last number counts the entries of the advertisement, so one localName entry at -55 gives
    // "discover Pad -55 1". A device without a name prints as "?".
    events.push_back("discover " + p->name().value_or("?") + " " + std::to_string(rssi) + " " +
                     std::to_string(data.size()));
  }
  void centralDidConnect(BleCentral&, const BlePeripheralPtr&) override {
    events.push_back("connected");
  }
  void centralDidFailToConnect(BleCentral&, const BlePeripheralPtr&, const BleError& e) override {
    events.push_back("failed " + e.value_or("-"));
  }
  void centralDidDisconnect(BleCentral&, const BlePeripheralPtr&, const BleError& e) override {
    events.push_back("disconnected " + e.value_or("-"));
  }
  void peripheralDidReadRSSI(BlePeripheral&, int rssi, const BleError& e) override {
    events.push_back("rssi " + std::to_string(rssi) + " " + e.value_or("-"));
  }
  void peripheralDidDiscoverServices(BlePeripheral& p, const BleError& e) override {
    events.push_back("services " + std::to_string(p.services().size()) + " " + e.value_or("-"));
  }
  void peripheralDidDiscoverCharacteristics(BlePeripheral&, const BleService& s,
                                            const BleError& e) override {
    events.push_back("characteristics " + s.uuid + " " + std::to_string(s.characteristics.size()) +
                     " " + e.value_or("-"));
  }
  void peripheralDidUpdateValue(BlePeripheral&, const BleCharacteristic& c,
                                const BleError& e) override {
    // Prints the number of bytes, not their content; a characteristic without a value shows 0,
    // just like an empty one.
    events.push_back("value " + c.uuid + " " + std::to_string(c.value ? c.value->size() : 0) + " " +
                     e.value_or("-"));
  }
};

class FakeCentralTest : public ::testing::Test {
 protected:
  FakeCentralTest() {
    FakeDevice& pad = radio.addDevice(kPad, "Pad");
    // The two values differ in length, so the size in a "value" event also shows whose bytes
    // arrived. The second service has no characteristics.
    pad.services = {
        BleService{"180A",
                   {BleCharacteristic{"2A24", "180A", kCharacteristicReadable, Bytes{1, 2}},
                    BleCharacteristic{"2A25", "180A", kCharacteristicReadable, Bytes{3}}}},
        BleService{"180F", {}}};
  }

  // The radio is built from the runtime, so the runtime has to be declared before it. Both exist
  // by the time the constructor body adds the device.
  ManualRuntime runtime;
  FakeCentralFactory radio{runtime};
  Recorder recorder;
};

TEST_F(FakeCentralTest, ReportsItsStateAfterCreationAndOnEveryChange) {
  auto central = radio.makeCentral(&recorder);
  // The first state report is posted and not made inside makeCentral, so nothing is recorded until
  // the drain.
  EXPECT_TRUE(recorder.events.empty());
  runtime.drain();
  radio.setState(BleState::poweredOff);
  // The new state can be read at once, while its report still waits for the next drain.
  EXPECT_EQ(central->state(), BleState::poweredOff);
  runtime.drain();
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"state 5", "state 4"}));
}

TEST_F(FakeCentralTest, AdvertisementsReachOnlyScanningCentralsAndTheCurrentDelegate) {
  auto central = radio.makeCentral(&recorder);
  runtime.drain();
  recorder.events.clear();
  // Sent before the scan starts, so it is lost and not kept for later: the only event expected
  // below is the one at -55.
  radio.advertise(kPad, {}, -70);
  central->scanForPeripherals();
  EXPECT_TRUE(radio.lastCentral()->scanning());
  radio.advertise(kPad, {{std::string(AdvertisementKey::localName), std::string("Pad")}}, -55);
  runtime.drain();
  EXPECT_EQ(recorder.events, std::vector<std::string>{"discover Pad -55 1"});

  radio.advertise(kPad, {}, -50);  // already posted when the delegate goes
  // Clearing the delegate also has to silence reports that are already posted, so the count stays
  // at 1.
  central->setDelegate(nullptr);
  runtime.drain();
  EXPECT_EQ(recorder.events.size(), 1u);

  central->setDelegate(&recorder);
  radio.setState(BleState::poweredOff);
  // Leaving the powered-on state ends the scan within the call, before any drain.
  EXPECT_FALSE(radio.lastCentral()->scanning());
}

TEST_F(FakeCentralTest, ConnectsFailsAndDisconnectsAsScripted) {
  auto central = radio.makeCentral(&recorder);
  runtime.drain();
  recorder.events.clear();
  BlePeripheralPtr pad = central->retrievePeripherals({kPad}).at(0);
  // Asking again gives the same object, so callers may compare peripherals by pointer.
  EXPECT_EQ(pad, central->retrievePeripherals({kPad}).at(0));

  central->connect(pad);
  EXPECT_TRUE(recorder.events.empty());
  runtime.drain();
  central->cancelConnection(pad);
  runtime.drain();
  // The drain before this change lets the cancelled link end first, so each outcome in the list
  // belongs to one script.
  radio.device(kPad)->connect = FakeDevice::Connect::fail;
  radio.device(kPad)->connectError = "Refused.";
  central->connect(pad);
  runtime.drain();
  radio.device(kPad)->connect = FakeDevice::Connect::accept;
  central->connect(pad);
  runtime.drain();
  radio.disconnect(kPad, "Link lost.");
  runtime.drain();
  // A link ended by cancelConnection reports no error, shown as "-", while radio.disconnect passes
  // on the text it was given.
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"connected", "disconnected -", "failed Refused.", "connected",
                                      "disconnected Link lost."}));
  // The refused attempt counts as a connect call too, which makes three. The link lost through
  // radio.disconnect was not cancelled by the central, so that count stays at 1.
  EXPECT_EQ(radio.connectCalls(kPad), 3);
  EXPECT_EQ(radio.cancelCalls(kPad), 1);
}

TEST_F(FakeCentralTest, AnswersGattRequestsAndStaysSilentWhereScripted) {
  auto central = radio.makeCentral(&recorder);
  runtime.drain();
  BlePeripheralPtr pad = central->retrievePeripherals({kPad}).at(0);
  pad->setDelegate(&recorder);
  central->connect(pad);
  runtime.drain();
  // The same recorder serves the central, so its state and connect reports are dropped before the
  // GATT answers are compared.
  recorder.events.clear();

  pad->readRSSI();
  // The filter keeps one of the device's two services, hence "services 1". The nullopt used for
  // characteristics sets no filter, and both of them arrive.
  pad->discoverServices(std::vector<BleUuid>{"180A"});
  runtime.drain();
  pad->discoverCharacteristics(std::nullopt, "180A");
  runtime.drain();
  // A silent read gives no event, not even an error, so the expected list ends with 2A24.
  radio.device(kPad)->reads["2A25"].silent = true;
  pad->readValue("180A", "2A24");
  pad->readValue("180A", "2A25");
  runtime.drain();
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"rssi -60 -", "services 1 -", "characteristics 180A 2 -",
                                      "value 2A24 2 -"}));
  EXPECT_EQ(radio.rssiReads(kPad), 1);
}

TEST_F(FakeCentralTest, NothingArrivesAfterTheCentralIsReleasedButItsRecordStays) {
  auto central = radio.makeCentral(&recorder);
  runtime.drain();
  recorder.events.clear();
  BlePeripheralPtr pad = central->retrievePeripherals({kPad}).at(0);
  central->connect(pad);
  // The connect answer is still pending when the central goes, so the drain below would deliver it
  // if the release did not stop it.
  central.reset();
  runtime.drain();
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_EQ(radio.liveCentrals(), 0u);
  // The factory keeps its record of the last central after the release, so a test can still check
  // what was asked of it. The assertion comes first because the next lines dereference the
  // pointer.
  ASSERT_NE(radio.lastCentral(), nullptr);
  EXPECT_TRUE(radio.lastCentral()->released());
  EXPECT_EQ(radio.lastCentral()->connects(), std::vector<Uuid>{kPad});
}

}  // namespace
}  // namespace veltrow
