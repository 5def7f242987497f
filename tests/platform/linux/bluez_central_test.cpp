/*
 * Runs the BlueZ central against a mock BlueZ and checks what its delegate hears and which calls
 * reach BlueZ. A test changes the mock by command, lets the event loop run until BluezBus or the
 * recorder shows the effect, and compares the recorder's lines with the expected sequence. The
 * first fixture leaves adapters and devices to the test; the second starts with a powered adapter,
 * a connected pad 1 and an unconnected pad 2. Changes arrive asynchronously, so a test has to wait
 * for an effect before it checks it, and settle() before it claims that nothing more came.
 */
#include "platform/linux/bluez/bluez_central.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "identify/identity_reader.h"
#include "platform/linux/bluez/bluez_bus.h"
#include "platform/linux/bluez/hci_link_signal.h"
#include "platform/linux/peripheral_identifier.h"
#include "platform/linux/support/bluez_recorder.h"
#include "platform/linux/support/mock_bluez.h"
#include "platform/linux/support/scripted_hci.h"
#include "platform/qt/qt_runtime.h"
#include "platform/qt/support/event_loop.h"

namespace veltrow {
namespace {

using nlohmann::json;
using testing::BluezRecorder;
using testing::devicePath;
using testing::MockBluez;
using testing::runEventsUntil;

constexpr const char* kAdapter = "00:01:02:03:04:05";  // the mock's address of "hci0"
constexpr const char* kPad1 = "C4:7C:8D:6A:11:01";
constexpr const char* kPad2 = "C4:7C:8D:6A:11:02";
constexpr const char* kTag = "D0:0D:00:00:00:99";
// Full 128-bit forms, as the mock's devices list them; the tests ask for services by the short
// form, such as "1812".
const std::string kHid = "00001812-0000-1000-8000-00805f9b34fb";
const std::string kDis = "0000180a-0000-1000-8000-00805f9b34fb";
const std::string kBattery = "0000180f-0000-1000-8000-00805f9b34fb";

// The recorder's text for a change of the central's state.
const std::string kOn = "state 5";
const std::string kOff = "state 4";
const std::string kUnsupported = "state 2";

// An identifier depends on the adapter's address as well as the device's. The result is
// dereferenced unchecked, so `device` has to be a well-formed address.
Uuid idOf(const char* device) {
  return *peripheralIdentifier(kAdapter, device);
}

// Holds the mock, the bus, the factory and one central with its recorder. SetUp() only starts the
// mock: a test first sets up what BlueZ should know, then calls open() and makeCentral(), in that
// order.
class BluezCentralTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping returns from this function only, so a derived SetUp() has to check for it before it
    // goes on.
    if (!MockBluez::available()) GTEST_SKIP() << "python3-dbusmock is not installed";
    ASSERT_TRUE(bluez_.start()) << bluez_.failure();
  }

  void TearDown() override {
    // Users go before what they use: the central comes from the factory, and the factory works on
    // the bus. Resetting one that a test has already let go does nothing.
    central_.reset();
    factory_.reset();
    bus_.reset();
  }

  // Connects to the mock and waits until the objects are loaded.
  void open() {
    bus_ = std::make_unique<BluezBus>(bluez_.address());
    factory_ = std::make_unique<BluezCentralFactory>(runtime_, *bus_);
    // Any outcome but `connecting` ends the wait, a missing service included, so this also
    // succeeds when there is nothing to find.
    ASSERT_TRUE(runEventsUntil(
        [&] { return bus_->current().availability != BluezAvailability::connecting; }));
  }

  void makeCentral() {
    central_ = factory_->makeCentral(&recorder_);
    // Lets the recorder write "connect pad1" in place of a long identifier. Setting the names
    // after the central is made is early enough, since events are delivered once the loop runs.
    recorder_.names[idOf(kPad1)] = "pad1";
    recorder_.names[idOf(kPad2)] = "pad2";
    recorder_.names[idOf(kTag)] = "tag";
  }

  // A paired LE keypad offering HID, Device Information and Battery.
  void addKeypad(const char* address, const char* alias, bool connected) {
    bluez_.command({"add-device", "hci0", address, alias});
    bluez_.command({"pair", "hci0", address});
    // Each property is a pair of its D-Bus type and its value, for example "as" for a list of
    // strings and "q" for an unsigned 16-bit number.
    bluez_.setDevice("hci0", address,
                     json{{"UUIDs", {"as", {kHid, kDis, kBattery}}},
                          {"Icon", {"s", "input-keyboard"}},
                          {"Appearance", {"q", 0x03C1}},
                          {"Class", {"u", 0}}});
    if (connected) bluez_.command({"connect", "hci0", address});
  }

  // Counts from the last time `events` was cleared and accepts more than `count`, so a surplus
  // event is noticed only when the list itself is compared.
  bool waitForEvents(std::size_t count) {
    return runEventsUntil([&] { return recorder_.events.size() >= count; });
  }

  // Lets the event loop run until everything posted so far has been delivered.
  void settle() {
    bool done = false;
    // Two posts, one inside the other: the first runs after all that is queued now, the second
    // after whatever that work has posted in turn. It does not wait for a change still on its way
    // from the mock; that takes runEventsUntil().
    runtime_.postToMain([&] { runtime_.postToMain([&] { done = true; }); });
    ASSERT_TRUE(runEventsUntil([&] { return done; }));
  }

  // Null when there is no default adapter or it does not know the address. Call it anew for each
  // check rather than keeping the pointer, as the bus's picture changes while events run.
  const BluezDevice* device(const char* address) {
    const BluezAdapter* adapter = bus_->current().defaultAdapter();
    return adapter ? bus_->current().device(adapter->path, address) : nullptr;
  }

  QtRuntime runtime_;
  MockBluez bluez_;
  BluezRecorder recorder_;
  std::unique_ptr<BluezBus> bus_;
  std::unique_ptr<BluezCentralFactory> factory_;
  std::unique_ptr<BleCentral> central_;
};

TEST_F(BluezCentralTest, WithoutAnAdapterBluetoothIsUnsupported) {
  open();
  makeCentral();
  ASSERT_TRUE(waitForEvents(1));
  // Gives a second event the chance to arrive, so that the comparison below proves there was
  // exactly one.
  settle();
  EXPECT_EQ(recorder_.events, std::vector<std::string>{kUnsupported});
  EXPECT_EQ(central_->state(), BleState::unsupported);
  EXPECT_TRUE(central_->retrievePeripherals({idOf(kPad1)}).empty());
}

TEST_F(BluezCentralTest, WithoutBluezOnTheBusBluetoothIsUnsupported) {
  // The bus itself stays up and only the service is missing, unlike the next test, where there is
  // no bus to reach.
  bluez_.stopBluez();
  open();
  makeCentral();
  ASSERT_TRUE(waitForEvents(1));
  EXPECT_EQ(recorder_.events, std::vector<std::string>{kUnsupported});
}

TEST_F(BluezCentralTest, WithoutABusBluetoothIsUnsupported) {
  bus_ = std::make_unique<BluezBus>("unix:path=/nonexistent/veltrow-test-bus");
  factory_ = std::make_unique<BluezCentralFactory>(runtime_, *bus_);
  // The event loop has not run yet, so the attempt cannot have ended. open() is not used here,
  // since it would wait this phase out; the central is made in the middle of it and still gets its
  // answer.
  EXPECT_EQ(bus_->current().availability, BluezAvailability::connecting);
  makeCentral();
  ASSERT_TRUE(waitForEvents(1));
  settle();
  EXPECT_EQ(recorder_.events, std::vector<std::string>{kUnsupported});
  EXPECT_EQ(bus_->current().availability, BluezAvailability::noBus);
}

TEST_F(BluezCentralTest, ReportsTheAdapterPoweredOnAndOffAndItsRemoval) {
  bluez_.command({"add-adapter", "hci0", "Judging laptop"});
  open();
  makeCentral();
  ASSERT_TRUE(waitForEvents(1));
  EXPECT_EQ(central_->state(), BleState::poweredOn);

  bluez_.command({"power", "hci0", "off"});
  // Waiting after each command gives every change an event of its own and fixes their order.
  ASSERT_TRUE(waitForEvents(2));
  bluez_.command({"power", "hci0", "on"});
  ASSERT_TRUE(waitForEvents(3));
  bluez_.command({"remove-adapter", "hci0"});
  ASSERT_TRUE(waitForEvents(4));
  settle();
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{kOn, kOff, kOn, kUnsupported}));
}

TEST_F(BluezCentralTest, BluezGoingAwayMakesBluetoothUnsupported) {
  bluez_.command({"add-adapter", "hci0", "Judging laptop"});
  open();
  makeCentral();
  ASSERT_TRUE(waitForEvents(1));
  bluez_.stopBluez();
  ASSERT_TRUE(waitForEvents(2));
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{kOn, kUnsupported}));
  // The bus is still reachable and only BlueZ has left it, hence noService and not noBus.
  EXPECT_EQ(bus_->current().availability, BluezAvailability::noService);
}

}  // namespace
}  // namespace veltrow

namespace veltrow {
namespace {

class BluezKeypadTest : public BluezCentralTest {
 protected:
  void SetUp() override {
    BluezCentralTest::SetUp();
    // A skip or a fatal failure in the base only left the base's function; without this check the
    // commands below would go to a mock that is not running.
    if (IsSkipped() || HasFatalFailure()) return;
    bluez_.command({"add-adapter", "hci0", "Judging laptop"});
    // The pads exist before open(), so they come with the first load of objects and not as later
    // additions.
    addKeypad(kPad1, "Judge Pad 1", /*connected=*/true);
    addKeypad(kPad2, "Judge Pad 2", /*connected=*/false);
    open();
    makeCentral();
    ASSERT_TRUE(waitForEvents(1));
    ASSERT_EQ(recorder_.events.front(), kOn);
    // The power-on event is dropped, so that tests can count their own events from one.
    recorder_.events.clear();
  }

  BlePeripheralPtr retrieve(const char* address) {
    auto found = central_->retrievePeripherals({idOf(address)});
    return found.empty() ? nullptr : found.front();
  }

  // A central of a factory that reads link signals through `signal`.
  void readLinksWith(HciLinkSignal& signal) {
    // The old central goes before the factory that made it is replaced.
    central_.reset();
    factory_ = std::make_unique<BluezCentralFactory>(runtime_, *bus_, &signal);
    makeCentral();
    ASSERT_TRUE(waitForEvents(1));
    recorder_.events.clear();
  }

  // Borrows the system's link to `address`, reads its signal and lets the link go.
  std::string readSignal(const char* address) {
    BlePeripheralPtr pad = retrieve(address);
    if (!pad) return "no peripheral";
    pad->setDelegate(&recorder_);
    central_->connect(pad);
    if (!waitForEvents(1)) return "no connect";
    pad->readRSSI();
    if (!waitForEvents(2)) return "no answer";
    central_->cancelConnection(pad);
    return recorder_.events[1];
  }
};

TEST_F(BluezKeypadTest, FindsTheKeypadsTheSystemHoldsConnectedByService) {
  // Pad 2 offers the same service but is not connected, so one is found.
  const auto connected = central_->retrieveConnectedPeripherals({"1812"});
  ASSERT_EQ(connected.size(), 1u);
  EXPECT_EQ(connected.front()->identifier(), idOf(kPad1));
  EXPECT_EQ(connected.front()->name(), "Judge Pad 1");
  // The same object every time, and the one found by identifier.
  EXPECT_EQ(central_->retrieveConnectedPeripherals({"180F"}).front().get(),
            connected.front().get());
  EXPECT_EQ(retrieve(kPad1).get(), connected.front().get());
  EXPECT_TRUE(central_->retrieveConnectedPeripherals({"FEAA"}).empty());

  // The answer keeps the order asked for and leaves out the unknown identifier. Unlike the search
  // by service, it includes a pad that is not connected.
  const auto known = central_->retrievePeripherals({idOf(kPad2), Uuid::random(), idOf(kPad1)});
  ASSERT_EQ(known.size(), 2u);
  EXPECT_EQ(known[0]->identifier(), idOf(kPad2));
  EXPECT_EQ(known[1]->identifier(), idOf(kPad1));
}

TEST_F(BluezKeypadTest, ABorrowedSystemLinkIsNeverDroppedAndHasNoReadableSignal) {
  BlePeripheralPtr pad = retrieve(kPad1);
  ASSERT_TRUE(pad);
  pad->setDelegate(&recorder_);
  central_->connect(pad);
  EXPECT_TRUE(recorder_.events.empty()) << "answered from inside the call";
  ASSERT_TRUE(waitForEvents(1));
  // This factory was made without an HciLinkSignal, so the read is answered with an error and a
  // strength of 0.
  pad->readRSSI();
  ASSERT_TRUE(waitForEvents(2));
  central_->cancelConnection(pad);
  ASSERT_TRUE(waitForEvents(3));
  settle();
  EXPECT_EQ(
      recorder_.events,
      (std::vector<std::string>{
          "connect pad1", "rssi pad1 0: Reading the link signal is not supported on this system.",
          "disconnect pad1"}));
  const std::string path = devicePath("hci0", kPad1);
  // The system already holds this link. The central reports a connect and a disconnect to its
  // delegate, while BlueZ is asked for neither.
  EXPECT_EQ(bluez_.calls(path, "Connect"), 0);
  EXPECT_EQ(bluez_.calls(path, "Disconnect"), 0);
  EXPECT_TRUE(device(kPad1)->connected);
}

TEST_F(BluezKeypadTest, AnLeLinkSignalIsReadFromTheKernelOffTheMainThread) {
  testing::ScriptedHci kernel;
  // The kernel's list of links is how the address becomes a handle: the scripted answer carries
  // the same 0x0040 as this link, with status 0 and a strength of -58.
  kernel.links = {testing::link(kPad1, 0x0040, hci::kLeLink)};
  kernel.answer = [](const testing::Packet&) {
    return std::vector<testing::Packet>{testing::readRssiComplete(0x0040, 0, -58)};
  };
  HciLinkSignal signal(kernel, std::chrono::milliseconds(200));
  readLinksWith(signal);
  EXPECT_EQ(readSignal(kPad1), "rssi pad1 -58: none");
  EXPECT_EQ(kernel.bound, std::vector<std::uint16_t>{0});  // hci0, the mock's adapter
  // The command was written from another thread than this one, which runs the event loop, so a
  // slow controller does not hold up the main thread.
  EXPECT_NE(kernel.writer, std::this_thread::get_id());
  // Borrowed: the system's link stays.
  EXPECT_EQ(bluez_.calls(devicePath("hci0", kPad1), "Disconnect"), 0);
}

TEST_F(BluezKeypadTest, AClassicLinkOrAFailedReadGivesNoSignal) {
  testing::ScriptedHci kernel;
  kernel.links = {testing::link(kPad1, 0x000C, hci::kAclLink)};
  HciLinkSignal signal(kernel, std::chrono::milliseconds(20));
  readLinksWith(signal);
  EXPECT_EQ(readSignal(kPad1), "rssi pad1 0: " + std::string(kClassicLinkSignal));
  // A classic link is recognised from the kernel's list, and nothing is sent to the controller for
  // it.
  EXPECT_TRUE(kernel.written.empty());

  recorder_.events.clear();
  // The cancel in the first read still has its disconnect event to deliver. Letting it arrive and
  // clearing again makes the next connect event 0, as readSignal() needs.
  settle();
  recorder_.events.clear();
  // Now an LE link, but with no answer scripted: the command gets no reply and the read ends with
  // the reason for a silent controller.
  kernel.links = {testing::link(kPad1, 0x0040, hci::kLeLink)};
  EXPECT_EQ(readSignal(kPad1), "rssi pad1 0: " + std::string(kControllerSilent));
}

// This machine's kernel has no Bluetooth: the read says so, with no socket made.
TEST_F(BluezKeypadTest, AKernelWithoutBluetoothAnswersWhy) {
  HciLinkSignal signal(systemHciSocketCalls());
  readLinksWith(signal);
  const std::string answer = readSignal(kPad1);
  // Checked after the read has tried the real kernel. Where there is Bluetooth, the answer depends
  // on the machine and nothing can be claimed about it.
  if (!signal.unavailable()) GTEST_SKIP() << "this kernel has Bluetooth: " << answer;
  EXPECT_EQ(answer, "rssi pad1 0: " + std::string(kNoKernelBluetooth));
}

TEST_F(BluezKeypadTest, ALinkOpenedHereIsClosedWhenCancelled) {
  BlePeripheralPtr pad = retrieve(kPad2);
  ASSERT_TRUE(pad);
  central_->connect(pad);
  ASSERT_TRUE(waitForEvents(1));
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"connect pad2"});
  const std::string path = devicePath("hci0", kPad2);
  EXPECT_EQ(bluez_.calls(path, "Connect"), 1);
  // The delegate's event and the bus's picture of the device are separate, so the picture is
  // awaited too before the link is cancelled.
  ASSERT_TRUE(runEventsUntil([&] { return device(kPad2)->connected; }));

  central_->cancelConnection(pad);
  ASSERT_TRUE(waitForEvents(2));
  ASSERT_TRUE(runEventsUntil([&] { return !device(kPad2)->connected; }));
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"connect pad2", "disconnect pad2"}));
  EXPECT_EQ(bluez_.calls(path, "Disconnect"), 1);
}

// An unpaired device BlueZ drops with its link is kept as forgotten only when the link was the
// system's (a keypad in use), not one a central here opened to read it.
TEST_F(BluezKeypadTest, OnlyASystemLinkLeavesAForgottenDevice) {
  bluez_.command({"add-device", "hci0", kTag, "Tag"});
  ASSERT_TRUE(runEventsUntil([&] { return device(kTag) != nullptr; }));
  BlePeripheralPtr tag = retrieve(kTag);
  ASSERT_TRUE(tag);
  central_->connect(tag);
  ASSERT_TRUE(waitForEvents(1));
  ASSERT_TRUE(runEventsUntil([&] { return device(kTag)->connected; }));
  central_->cancelConnection(tag);
  ASSERT_TRUE(runEventsUntil([&] { return !device(kTag)->connected; }));
  // As bluetoothd does once the link it was asked to end is gone.
  bluez_.command({"remove-device", "hci0", kTag});
  ASSERT_TRUE(runEventsUntil([&] { return device(kTag) == nullptr; }));
  // The link was opened by this central, so the removed device leaves no trace.
  EXPECT_TRUE(bus_->current().forgotten.empty());

  bluez_.command({"add-device", "hci0", kTag, "Tag"});
  // This time the link is made on the mock's side, as the system would, and no central takes part.
  bluez_.command({"connect", "hci0", kTag});
  ASSERT_TRUE(runEventsUntil([&] { return device(kTag) && device(kTag)->connected; }));
  bluez_.command({"disconnect", "hci0", kTag});
  // The tag was never paired, so the disconnect alone makes it vanish; no remove-device is needed.
  ASSERT_TRUE(runEventsUntil([&] { return device(kTag) == nullptr; }));
  ASSERT_EQ(bus_->current().forgotten.size(), 1u);
  const BluezDevice& kept = bus_->current().forgotten.begin()->second;
  EXPECT_EQ(kept.address, kTag);
  EXPECT_FALSE(kept.connected);
}

TEST_F(BluezKeypadTest, ALinkTwoCentralsOpenedIsClosedOnlyWhenBothLetGo) {
  BluezRecorder other;
  std::unique_ptr<BleCentral> second = factory_->makeCentral(&other);
  // Takes in the second central's state event, so that two events further down mean its connect
  // has been answered.
  ASSERT_TRUE(runEventsUntil([&] { return !other.events.empty(); }));
  BlePeripheralPtr mine = retrieve(kPad2);
  central_->connect(mine);
  ASSERT_TRUE(waitForEvents(1));
  ASSERT_TRUE(runEventsUntil([&] { return device(kPad2)->connected; }));
  BlePeripheralPtr theirs = second->retrievePeripherals({idOf(kPad2)}).front();
  // Each central has its own object for the same device, so the shared link cannot be tracked by
  // the peripheral object alone.
  EXPECT_NE(theirs.get(), mine.get());
  second->connect(theirs);
  ASSERT_TRUE(runEventsUntil([&] { return other.events.size() == 2; }));

  central_->cancelConnection(mine);
  ASSERT_TRUE(waitForEvents(2));
  settle();
  const std::string path = devicePath("hci0", kPad2);
  // The first central has had its disconnect event, but the other still uses the link, so BlueZ
  // has not been asked to end it.
  EXPECT_EQ(bluez_.calls(path, "Disconnect"), 0);
  second->cancelConnection(theirs);
  ASSERT_TRUE(runEventsUntil([&] { return !device(kPad2)->connected; }));
  EXPECT_EQ(bluez_.calls(path, "Disconnect"), 1);
  // The second connect joined the link that was already open.
  EXPECT_EQ(bluez_.calls(path, "Connect"), 1);
}

TEST_F(BluezKeypadTest, KeypadsDroppingAndReturningReachTheCentral) {
  BlePeripheralPtr pad = retrieve(kPad1);
  central_->connect(pad);
  ASSERT_TRUE(waitForEvents(1));
  bluez_.command({"disconnect", "hci0", kPad1});
  ASSERT_TRUE(waitForEvents(2));
  // The pad is still known to BlueZ, but a search by service lists connected ones only.
  EXPECT_TRUE(central_->retrieveConnectedPeripherals({"1812"}).empty());

  bluez_.command({"connect", "hci0", kPad1});
  bluez_.command({"connect", "hci0", kPad2});
  ASSERT_TRUE(
      runEventsUntil([&] { return central_->retrieveConnectedPeripherals({"1812"}).size() == 2; }));
  // The same peripheral object can be connected again after its link dropped.
  central_->connect(pad);
  ASSERT_TRUE(waitForEvents(3));
  // Power goes: links end without a disconnect report, as on the platform.
  bluez_.command({"power", "hci0", "off"});
  ASSERT_TRUE(waitForEvents(4));
  settle();
  EXPECT_EQ(recorder_.events,
            (std::vector<std::string>{"connect pad1", "disconnect pad1", "connect pad1", kOff}));
  EXPECT_TRUE(central_->retrieveConnectedPeripherals({"1812"}).empty());
}

TEST_F(BluezKeypadTest, AnUnpluggedAdapterEndsEverythingWithoutCallbacks) {
  BlePeripheralPtr pad = retrieve(kPad1);
  central_->connect(pad);
  ASSERT_TRUE(waitForEvents(1));
  // Leaves a scan running as well as a link, so the unplugging has both to end.
  central_->scanForPeripherals();
  bluez_.command({"remove-adapter", "hci0"});
  ASSERT_TRUE(waitForEvents(2));
  settle();
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"connect pad1", kUnsupported}));
  EXPECT_TRUE(bus_->current().devices.empty());
  // Calls on what is left do nothing and answer nothing.
  central_->connect(pad);
  central_->cancelConnection(pad);
  pad->readRSSI();
  settle();
  // The one new event is the failure of the connect; the cancel and the read add nothing. The list
  // is then "connect pad1", the unsupported state and this failure.
  EXPECT_EQ(recorder_.events.size(), 3u);
  EXPECT_EQ(recorder_.events.back(), "fail pad1: Bluetooth is not powered on.");
}

TEST_F(BluezKeypadTest, AFailedConnectGivesBluezReason) {
  bluez_.command({"fail-connect", "hci0", kPad2, "Page Timeout"});
  // BlueZ's own words, set on the mock above, end up inside the message the delegate gets.
  central_->connect(retrieve(kPad2));
  ASSERT_TRUE(waitForEvents(1));
  EXPECT_EQ(recorder_.events, std::vector<std::string>{
                                  "fail pad2: The device could not be connected: Page Timeout."});
}

TEST_F(BluezKeypadTest, AConnectToADeviceThatWentAwayFails) {
  // Taken while the device still exists: the object outlives it, and connecting through it has to
  // fail with a reason instead of staying unanswered.
  BlePeripheralPtr pad = retrieve(kPad2);
  bluez_.command({"remove-device", "hci0", kPad2});
  ASSERT_TRUE(runEventsUntil([&] { return device(kPad2) == nullptr; }));
  central_->connect(pad);
  ASSERT_TRUE(waitForEvents(1));
  EXPECT_EQ(recorder_.events,
            std::vector<std::string>{"fail pad2: The device is no longer known to Bluetooth."});
}

TEST_F(BluezKeypadTest, AdvertisementsReachTheDelegateWhileScanning) {
  bluez_.command({"add-device", "hci0", kTag, "Beacon"});
  bluez_.setDevice(
      "hci0", kTag,
      json{{"ManufacturerData", {"a{qv}", {{"76", {2, 21, 0xAA}}}}}, {"TxPower", {"n", -59}}});
  // The properties have to be on the bus before the scan starts, as the first discovery is
  // expected to carry them.
  ASSERT_TRUE(runEventsUntil([&] { return device(kTag) && device(kTag)->txPower; }));
  central_->scanForPeripherals();
  ASSERT_TRUE(runEventsUntil([&] { return bus_->current().defaultAdapter()->discovering; }));
  // Duplicates are asked for, since otherwise a device heard again might not be reported again.
  EXPECT_EQ(bluez_.command({"last-call", "/org/bluez/hci0", "SetDiscoveryFilter"}),
            "[{\"DuplicateData\": true, \"Transport\": \"le\"}]\n");
  EXPECT_EQ(bluez_.calls("/org/bluez/hci0", "StartDiscovery"), 1);

  // A change of strength is what counts as an advertisement heard. Each step waits for its own
  // discovery, which keeps changes from being merged into one.
  bluez_.setDevice("hci0", kTag, json{{"RSSI", {"n", -48}}});
  ASSERT_TRUE(runEventsUntil([&] { return recorder_.discoveries.size() == 1; }));
  // New service data counts as an advertisement too, although no strength comes with it; the
  // delegate gets the last known one, -48.
  bluez_.setDevice(
      "hci0", kTag,
      json{{"ServiceData", {"a{sv}", {{"0000feaa-0000-1000-8000-00805f9b34fb", {0x10, 0x20}}}}}});
  ASSERT_TRUE(runEventsUntil([&] { return recorder_.discoveries.size() == 2; }));
  bluez_.setDevice("hci0", kTag, json{{"RSSI", {"n", -61}}});
  ASSERT_TRUE(runEventsUntil([&] { return recorder_.discoveries.size() == 3; }));
  // A device heard for the first time while scanning.
  bluez_.command({"add-device", "hci0", "D0:0D:00:00:00:42", "Newcomer"});
  ASSERT_TRUE(runEventsUntil([&] { return recorder_.discoveries.size() == 4; }));

  const auto& first = recorder_.discoveries[0];
  EXPECT_EQ(first.peripheral->identifier(), idOf(kTag));
  EXPECT_EQ(first.peripheral->name(), "Beacon");
  EXPECT_EQ(first.rssi, -48);
  // The manufacturer number 76 is 0x4C and is put before the data as two bytes, low byte first: 4C
  // 00, then 02 15 AA.
  EXPECT_EQ(first.data,
            (AdvertisementData{
                {std::string(AdvertisementKey::localName), std::string("Beacon")},
                {std::string(AdvertisementKey::manufacturerData), Bytes{0x4C, 0x00, 2, 21, 0xAA}},
                {std::string(AdvertisementKey::txPowerLevel), Number{-59}},
            }));
  EXPECT_EQ(recorder_.discoveries[1].rssi, -48);
  // The 128-bit form of the service is shortened to "FEAA" in the data passed on.
  EXPECT_EQ(recorder_.discoveries[1].data.at(std::string(AdvertisementKey::serviceData)),
            AdvertisementValue(ServiceDataMap{{"FEAA", Bytes{0x10, 0x20}}}));
  EXPECT_EQ(recorder_.discoveries[2].rssi, -61);
  // Repeated discoveries hand out the same peripheral object.
  EXPECT_EQ(recorder_.discoveries[2].peripheral.get(), first.peripheral.get());
  EXPECT_EQ(recorder_.discoveries[3].peripheral->name(), "Newcomer");
  EXPECT_EQ(recorder_.discoveries[3].rssi, -79);  // the mock's advertised strength

  // A strength BlueZ forgets is no advertisement: the next one heard follows right after.
  bluez_.command({"invalidate", "hci0", kTag, "RSSI"});
  ASSERT_TRUE(runEventsUntil([&] { return !device(kTag)->rssi; }));
  bluez_.setDevice("hci0", kTag, json{{"RSSI", {"n", -57}}});
  ASSERT_TRUE(runEventsUntil([&] { return recorder_.discoveries.size() >= 5; }));
  EXPECT_EQ(recorder_.discoveries[4].rssi, -57);
  // Still five: the strength going away at the step before brought no discovery of its own.
  EXPECT_EQ(recorder_.discoveries.size(), 5u);

  central_->stopScan();
  ASSERT_TRUE(runEventsUntil([&] { return !bus_->current().defaultAdapter()->discovering; }));
  bluez_.setDevice("hci0", kTag, json{{"RSSI", {"n", -50}}});
  // Heard after the scan stopped: never delivered, whenever a batch would have gone out.
  bluez_.command({"add-device", "hci0", "D0:0D:00:00:00:43", "Latecomer"});
  // The newcomer serves as a marker: it was sent after the change of strength, so once it is on
  // the bus that change has arrived as well.
  ASSERT_TRUE(runEventsUntil([&] { return device("D0:0D:00:00:00:43") != nullptr; }));
  settle();
  EXPECT_EQ(recorder_.discoveries.size(), 5u);
  EXPECT_EQ(bluez_.calls("/org/bluez/hci0", "StopDiscovery"), 1);
}

TEST_F(BluezKeypadTest, TwoScanningCentralsShareOneDiscovery) {
  BluezRecorder other;
  std::unique_ptr<BleCentral> second = factory_->makeCentral(&other);
  ASSERT_TRUE(runEventsUntil([&] { return !other.events.empty(); }));
  central_->scanForPeripherals();
  second->scanForPeripherals();
  ASSERT_TRUE(runEventsUntil([&] { return bus_->current().defaultAdapter()->discovering; }));
  bluez_.setDevice("hci0", kPad2, json{{"RSSI", {"n", -55}}});
  ASSERT_TRUE(runEventsUntil(
      [&] { return recorder_.discoveries.size() == 1 && other.discoveries.size() == 1; }));
  central_->stopScan();
  settle();
  // The other central still scans, so discovery goes on after the first has stopped.
  EXPECT_TRUE(bus_->current().defaultAdapter()->discovering);
  // No stopScan() here: destroying a scanning central gives up its share, and as it is the last
  // one, discovery ends.
  second.reset();
  ASSERT_TRUE(runEventsUntil([&] { return !bus_->current().defaultAdapter()->discovering; }));
  EXPECT_EQ(bluez_.calls("/org/bluez/hci0", "StartDiscovery"), 1);
  EXPECT_EQ(bluez_.calls("/org/bluez/hci0", "StopDiscovery"), 1);
}

// The Device Information service of a keypad, with one field that refuses to be read.
json deviceInformation() {
  // Expands a short number to the full form, "2a29" to "00002a29-0000-1000-8000-00805f9b34fb", and
  // gives the text as a list of byte values.
  auto characteristic = [](const char* name, const char* uuid, const std::string& text) {
    return json{{"name", name},
                {"uuid", std::string("0000") + uuid + "-0000-1000-8000-00805f9b34fb"},
                {"flags", {"read"}},
                {"value", std::vector<int>(text.begin(), text.end())}};
  };
  json refused = characteristic("char0017", "2a26", "");
  // Reading this one makes the mock answer with an error in place of a value.
  refused["error"] = "org.bluez.Error.NotPermitted";
  return json{{"service", "service0010"},
              {"uuid", kDis},
              {"characteristics",
               {characteristic("char0011", "2a29", "Acme Scoring"),
                characteristic("char0013", "2a24", "K-200"),
                characteristic("char0015", "2a25", "SN-0042  "), refused}}};
}

TEST_F(BluezKeypadTest, ReadsTheDeviceInformationOfASystemHeldKeypad) {
  bluez_.command({"add-gatt", "hci0", kPad1, deviceInformation().dump()});
  bluez_.setDevice("hci0", kPad1, json{{"ServicesResolved", {"b", true}}});
  ASSERT_TRUE(runEventsUntil([&] { return device(kPad1)->servicesResolved; }));

  IdentityReader reader(runtime_, *factory_);
  reader.start(idOf(kPad1));
  ASSERT_TRUE(runEventsUntil([&] { return !reader.reading(); }));
  // One refused field makes the result incomplete but does not stop the read: the three others are
  // kept. The serial number was served with two blanks at its end, and they are gone.
  EXPECT_EQ(reader.status(), IdentityReader::kIncomplete);
  EXPECT_EQ(reader.fields(), (std::map<std::string, std::string>{
                                 {"Manufacturer", "Acme Scoring"},
                                 {"Model", "K-200"},
                                 {"Serial number", "SN-0042"},
                             }));
  settle();
  const std::string path = devicePath("hci0", kPad1);
  EXPECT_EQ(bluez_.calls(path, "Disconnect"), 0);
  EXPECT_EQ(bluez_.calls(path + "/service0010/char0011", "ReadValue"), 1);
  // The refused field was asked for once and not tried again.
  EXPECT_EQ(bluez_.calls(path + "/service0010/char0017", "ReadValue"), 1);
  EXPECT_TRUE(device(kPad1)->connected);
}

TEST_F(BluezKeypadTest, ReadsTheDeviceInformationOverALinkOfItsOwn) {
  bluez_.command({"add-gatt", "hci0", kPad2, deviceInformation().dump()});
  IdentityReader reader(runtime_, *factory_);
  reader.start(idOf(kPad2));
  // The services resolve only after the connection is up.
  ASSERT_TRUE(runEventsUntil([&] { return reader.status() == IdentityReader::kReading; }));
  // The link is up, but until BlueZ has resolved the services the reader must neither give up nor
  // report that there are none.
  settle();
  EXPECT_TRUE(reader.reading());
  bluez_.setDevice("hci0", kPad2, json{{"ServicesResolved", {"b", true}}});
  ASSERT_TRUE(runEventsUntil([&] { return !reader.reading(); }));
  EXPECT_EQ(reader.status(), IdentityReader::kIncomplete);
  EXPECT_EQ(reader.fields().at("Model"), "K-200");
  const std::string path = devicePath("hci0", kPad2);
  // The reader opened this link itself, so it closes it when done, unlike the link the system held
  // in the test before.
  ASSERT_TRUE(runEventsUntil([&] { return !device(kPad2)->connected; }));
  EXPECT_EQ(bluez_.calls(path, "Connect"), 1);
  EXPECT_EQ(bluez_.calls(path, "Disconnect"), 1);
}

TEST_F(BluezKeypadTest, ADeviceWithoutDeviceInformationSaysSo) {
  // The services are resolved and Device Information is not among them. That is a final answer
  // with a status of its own, not an incomplete read.
  bluez_.setDevice("hci0", kPad1, json{{"ServicesResolved", {"b", true}}});
  IdentityReader reader(runtime_, *factory_);
  reader.start(idOf(kPad1));
  ASSERT_TRUE(runEventsUntil([&] { return !reader.reading(); }));
  EXPECT_EQ(reader.status(), IdentityReader::kNoService);
}

TEST_F(BluezKeypadTest, AnUnknownIdentifierEndsTheRead) {
  IdentityReader reader(runtime_, *factory_);
  // No device has this identifier, so the read has to end by itself instead of waiting for a
  // connection.
  reader.start(Uuid::random());
  ASSERT_TRUE(runEventsUntil([&] { return !reader.reading(); }));
  EXPECT_EQ(reader.status(), IdentityReader::kUnknownDevice);
}

}  // namespace
}  // namespace veltrow

namespace veltrow {
namespace {

// A central let go of through the runtime may be destroyed after the bus; it then does nothing.
TEST_F(BluezKeypadTest, ACentralOutlivingTheBusDoesNothing) {
  BlePeripheralPtr pad = retrieve(kPad2);
  central_->connect(pad);
  // A link and a scan are both left open, so the central still has things to give back when the
  // bus goes.
  central_->scanForPeripherals();
  ASSERT_TRUE(waitForEvents(1));
  // The recorder must hear nothing from here on, which the last check confirms.
  central_->setDelegate(nullptr);
  factory_.reset();
  bus_.reset();
  EXPECT_EQ(central_->state(), BleState::unsupported);
  EXPECT_TRUE(central_->retrieveConnectedPeripherals({"1812"}).empty());
  central_->stopScan();
  central_->cancelConnection(pad);
  pad->readRSSI();
  pad->discoverServices(std::nullopt);
  // The peripheral object lives on but has no bus to take a name from, so it gives none.
  EXPECT_EQ(pad->name(), std::nullopt);
  // Destroying the central with its link and scan never ended must cope with the bus being gone.
  central_.reset();
  settle();
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"connect pad2"});
}

}  // namespace
}  // namespace veltrow
