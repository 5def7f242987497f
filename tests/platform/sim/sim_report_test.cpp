/*
 * Renders the simulated radio as a Bluetooth report and reads it back with
 * BluetoothInventory::report, the parser the core uses, so both sides have to agree on the format.
 * SimReportSource puts a clock in front of that rendering and adds failure windows, latency and
 * interruption. The last test goes through SimWorld and Radio::bluetooth, where a reading from the
 * connected link takes the place of the report's once it is available.
 */
#include "platform/sim/sim_report.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/sim/sim_world.h"
#include "platform/sim/support/scenario_helpers.h"
#include "radio/bluetooth_inventory.h"
#include "radio/bluetooth_report.h"
#include "seams/manual_runtime.h"

namespace veltrow {
namespace {

TEST(SimReportTest, TheCoreParserReadsTheRenderedReport) {
  const SimRadio radio(Scenario::builtIn());
  const std::optional<BluetoothInventory> inventory =
      BluetoothInventory::report(renderBluetoothReport(radio, 0));
  ASSERT_TRUE(inventory.has_value());
  ASSERT_EQ(inventory->devices.size(), 5u);

  for (const SimKeypad& keypad : radio.keypads()) {
    SCOPED_TRACE(keypad.entry.name);
    // Devices are keyed by address, so the scenario and the parser must spell addresses the same
    // way.
    const auto it = inventory->devices.find(keypad.entry.address);
    ASSERT_NE(it, inventory->devices.end());
    const Accessory& device = it->second;
    EXPECT_EQ(device.name, keypad.entry.name);
    EXPECT_EQ(device.link, Link::connected);
    EXPECT_EQ(device.source, "Mac report");
    EXPECT_EQ(device.properties.at("device_minorType"), "Keypad");
    EXPECT_EQ(device.batteryLevel(), keypad.entry.batteryAt(0)) << "only a scenario battery shows";
    if (keypad.entry.kind == ScenarioKeypadKind::classic) {
      // The signal is computed again here and must equal the rendered one, so signal() has to
      // repeat its result for the same keypad, time and purpose text.
      EXPECT_EQ(device.strength, radio.signal(keypad, 0, "report"));
      EXPECT_EQ(device.properties.at("device_services"), "0x800019 < HID ACL >");
      EXPECT_FALSE(device.isBLEKeyboard());
    } else {
      // Low energy keypads are listed as connected but without a strength, unlike classic ones.
      EXPECT_EQ(device.strength, std::nullopt);
      EXPECT_EQ(device.properties.at("device_services"), "0x800000 < HID BLE >");
      EXPECT_TRUE(device.isBLEKeyboard());
    }
  }
  EXPECT_EQ(inventory->controller.at("controller_state"), "attrib_on");
  EXPECT_EQ(inventory->controller.at("controller_address"), radio.controllerAddress());
}

TEST(SimReportTest, AKeypadThatIsAwayIsListedAsNotConnectedWithoutSignal) {
  const SimRadio radio(Scenario::builtIn());
  const SimKeypad& flaky = keypadNamed(radio, "Scoring Keypad D");
  const SimKeypad& classic = keypadNamed(radio, "Scoring Keypad C");
  // At 100 seconds the built-in scenario has keypad D away and keypad C connected, so one report
  // shows both cases.
  const auto inventory = BluetoothInventory::report(renderBluetoothReport(radio, 100));
  ASSERT_TRUE(inventory.has_value());
  const Accessory& away = inventory->devices.at(flaky.entry.address);
  EXPECT_EQ(away.link, Link::disconnected);
  EXPECT_EQ(away.strength, std::nullopt);
  EXPECT_EQ(inventory->devices.at(classic.entry.address).link, Link::connected);

  // An empty list means never connected, yet the keypad is still listed. The kind is classic
  // because a connected classic keypad would show a signal, so its absence comes from the missing
  // link.
  const SimRadio gone(scenario(R"({"keypads": [{"name": "Gone", "address": "D4:3A:2C:10:00:09",
      "kind": "classic", "connected": []}]})"));
  const auto report = BluetoothInventory::report(renderBluetoothReport(gone, 0));
  ASSERT_TRUE(report.has_value());
  const Accessory& device = report->devices.at("D4:3A:2C:10:00:09");
  EXPECT_EQ(device.link, Link::disconnected);
  EXPECT_FALSE(device.properties.contains("device_rssi"));
}

TEST(SimReportTest, WithBluetoothOffTheReportHasNoUsableController) {
  const SimRadio radio(scenario(R"({"keypads": [{"name": "A", "address": "D4:3A:2C:10:00:01"}],
      "bluetooth": [{"at": 0, "state": 5}, {"at": 10, "state": 4}]})"));
  // The change applies from exactly 10: a report at 9.9 can still be read, one at 10 gives no
  // inventory at all.
  EXPECT_TRUE(BluetoothInventory::report(renderBluetoothReport(radio, 9.9)).has_value());
  EXPECT_FALSE(BluetoothInventory::report(renderBluetoothReport(radio, 10)).has_value());
}

class SimReportSourceTest : public ::testing::Test {
 protected:
  // Builds a new runtime, clock and radio for each call, so no state passes from one time to the
  // next. The clock is made before the advance and therefore reads t when the document is
  // requested. The latency must not shift the content: the text has to equal a rendering for t
  // itself.
  std::optional<std::string> reportAt(const Scenario& s, double t) {
    ManualRuntime runtime;
    const SimClock clock(runtime, SimPacing::virtualTime);
    const SimRadio radio(s);
    SimReportSource source(radio, clock);
    runtime.advance(t);
    std::optional<std::string> document = source.reportDocument();
    if (document) {
      EXPECT_EQ(*document, renderBluetoothReport(radio, t));
    }
    return document;
  }
};

TEST_F(SimReportSourceTest, FailsInsideAFailureWindowOnly) {
  const Scenario s = scenario(R"({"keypads": [], "reportFailures": [{"from": 7.5, "to": 13.5}]})");
  // The start belongs to the window and the end does not. What counts is the time of the request:
  // with the default latency of 0.5, a request at 7.0 would finish at 7.5, inside the window, and
  // still answers.
  const std::vector<std::pair<double, bool>> table{
      {7.0, true}, {7.5, false}, {13.4, false}, {13.5, true}};
  for (const auto& [t, answers] : table) {
    SCOPED_TRACE(t);
    EXPECT_EQ(reportAt(s, t).has_value(), answers);
  }
}

TEST_F(SimReportSourceTest, AReportSlowerThanTheToolLimitFails) {
  // A latency of 8 seconds is still accepted and 8.5 is not.
  EXPECT_TRUE(reportAt(scenario(R"({"keypads": [], "reportLatency": 8})"), 1).has_value());
  EXPECT_FALSE(reportAt(scenario(R"({"keypads": [], "reportLatency": 8.5})"), 1).has_value());
}

TEST(SimReportPacingTest, RealTimePacingWaitsAndCanBeInterrupted) {
  ManualRuntime runtime;
  // The runtime is never advanced in this test, so the wait has to run on real time. Each source
  // gets its own clock because an interrupt lasts.
  SimClock quick(runtime, SimPacing::realTime);
  const SimRadio fast(scenario(R"({"keypads": [], "reportLatency": 0.01})"));
  SimReportSource fastSource(fast, quick);
  EXPECT_TRUE(fastSource.reportDocument().has_value());

  SimClock slowClock(runtime, SimPacing::realTime);
  const SimRadio slow(scenario(R"({"keypads": [], "reportLatency": 60})"));
  SimReportSource slowSource(slow, slowClock);
  // The placeholder shows that the thread has stored its answer, since it would otherwise remain a
  // value.
  std::optional<std::string> result = std::string("not yet");
  std::thread probe([&] { result = slowSource.reportDocument(); });
  // May run before the thread has begun to wait, so the clock has to remember the interrupt and
  // not merely wake a current waiter. Joining first makes it safe to read the result afterwards.
  slowClock.interrupt();
  probe.join();
  EXPECT_FALSE(result.has_value());
  // Once interrupted, later reports fail at once as well.
  EXPECT_FALSE(slowSource.reportDocument().has_value());
}

TEST(SimLinkSignalTest, ClassicLinksAreMeasuredAfterTheyHaveSettled) {
  ManualRuntime runtime;
  SimWorld world(Scenario::builtIn(), runtime);
  const SimKeypad& classic = keypadNamed(world.radio(), "Scoring Keypad C");
  const SimKeypad& le = keypadNamed(world.radio(), "Scoring Keypad A");
  // Both keypads are selected, so the difference between them below comes from their kind and not
  // from the selection.
  const std::set<std::string> selected{classic.entry.address, le.entry.address};

  auto inventory = Radio::bluetooth(world.radioSeams(), selected);
  ASSERT_TRUE(inventory.has_value());
  EXPECT_EQ(inventory->devices.at(classic.entry.address).source, "Mac report");
  // The link is already up but its reading is still 0, which must not be taken for a strength; the
  // report remains the source.
  EXPECT_EQ(world.linkSignal().device(classic.entry.address), (ClassicLinkState{true, 0}));

  runtime.advance(3);
  inventory = Radio::bluetooth(world.radioSeams(), selected);
  ASSERT_TRUE(inventory.has_value());
  // Refers into the inventory, so it must not be used after the variable is assigned again below.
  const Accessory& measured = inventory->devices.at(classic.entry.address);
  EXPECT_EQ(measured.source, "Connected link");
  EXPECT_EQ(measured.strength, world.radio().signal(classic, 3, "link"));
  // The LE keypad is unknown to the classic stack and keeps what the report said.
  EXPECT_EQ(inventory->devices.at(le.entry.address).source, "Mac report");
  EXPECT_EQ(world.linkSignal().device(le.entry.address), std::nullopt);

  // Only slot addresses are looked up.
  inventory = Radio::bluetooth(world.radioSeams(), {});
  EXPECT_EQ(inventory->devices.at(classic.entry.address).source, "Mac report");
}

}  // namespace
}  // namespace veltrow
