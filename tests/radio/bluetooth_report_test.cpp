/*
 * Checks Radio::bluetooth, which reads a Bluetooth report through one seam and then refines the
 * signal of connected slot devices through a second, optional one. FakeReport supplies report text
 * and MockLinkSignal the live link readings; the last test instead runs scripts through the real
 * process runner. A missing or unusable report gives no inventory at all, while a missing or
 * unusable link reading leaves the report's own strength and source in place.
 */
#include "radio/bluetooth_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/posix/posix_process_runner.h"
#include "radio/system_profiler.h"
#include "seams/bluetooth_report_source.h"
#include "seams/link_signal_overlay.h"

namespace veltrow {
namespace {

using ::testing::Return;
using ::testing::StrictMock;

// VELTROW_FIXTURES must name the directory that holds bluetooth/ and tools/. Binary mode passes
// the bytes on unchanged. A file that cannot be opened gives empty text and no error at this
// point.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(VELTROW_FIXTURES) + "/bluetooth/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Hands out the same document on each request and counts the requests. The seams take its address,
// so it must outlive the call to Radio::bluetooth.
class FakeReport : public BluetoothReportSource {
 public:
  explicit FakeReport(std::optional<std::string> document) : document_(std::move(document)) {}
  std::optional<std::string> reportDocument() override {
    ++calls;
    return document_;
  }
  int calls = 0;

 private:
  std::optional<std::string> document_;
};

// Used through StrictMock, so a lookup without a matching expectation fails the test. That is how
// an address that must not be asked for is caught.
class MockLinkSignal : public LinkSignalOverlay {
 public:
  MOCK_METHOD(std::optional<ClassicLinkState>, device, (const std::string& address), (override));
};

// In the saved report: Judge Pad 1 (C4:…:01) is connected at −54, Judge Pad 3 (C4:…:03) is not
// connected, the Desk Speaker (5C:…) is connected at −48.
constexpr const char* kPad1 = "C4:7C:8D:6A:11:01";
constexpr const char* kPad3 = "C4:7C:8D:6A:11:03";
constexpr const char* kSpeaker = "5C:FB:7C:10:20:30";

TEST(RadioBluetooth, GivesNoneWithoutAReport) {
  EXPECT_FALSE(Radio::bluetooth(RadioSeams{}, {kPad1}).has_value());

  FakeReport none(std::nullopt);
  EXPECT_FALSE(Radio::bluetooth(RadioSeams{.report = &none}, {kPad1}).has_value());
  // The source is asked exactly once; an absent document is not requested again.
  EXPECT_EQ(none.calls, 1);

  FakeReport garbage(std::string("not a report"));
  EXPECT_FALSE(Radio::bluetooth(RadioSeams{.report = &garbage}, {kPad1}).has_value());

  // This fixture must give no inventory, which differs from an inventory with an empty device
  // list.
  FakeReport off(fixture("bluetooth_off.json"));
  EXPECT_FALSE(Radio::bluetooth(RadioSeams{.report = &off}, {kPad1}).has_value());
}

TEST(RadioBluetooth, WithoutTheLinkSignalServiceGivesTheReportAsItIs) {
  FakeReport saved(fixture("two_controllers.json"));
  // Both addresses are connected in the report, so they would qualify for a lookup. With no
  // service set, the result must equal the plainly parsed report.
  const auto inventory = Radio::bluetooth(RadioSeams{.report = &saved}, {kPad1, kSpeaker});
  EXPECT_EQ(inventory, BluetoothInventory::report(fixture("two_controllers.json")));
}

TEST(RadioBluetooth, OverlaysTheOpenLinkOfConnectedSlotKeypads) {
  // link is the service's answer, with nullopt for a device it does not know. strength and source
  // move together: an accepted reading brings its own value and "Connected link", a rejected one
  // leaves -54 and "Mac report".
  struct Case {
    std::string name;
    std::optional<ClassicLinkState> link;
    std::optional<int> strength;
    std::string source;
  };
  // A reading counts from -127 to 20 except 0, and only when isConnected is true. -127 and 20 are
  // taken, while -128 and 21 just outside are not. The row without an open link carries -63, a
  // valid value, so the flag alone rejects it.
  const Case cases[] = {
      {"open link", ClassicLinkState{.isConnected = true, .rawRSSI = -63}, -63, "Connected link"},
      {"strongest valid", ClassicLinkState{.isConnected = true, .rawRSSI = 20}, 20,
       "Connected link"},
      {"weakest valid", ClassicLinkState{.isConnected = true, .rawRSSI = -127}, -127,
       "Connected link"},
      {"zero is no measurement", ClassicLinkState{.isConnected = true, .rawRSSI = 0}, -54,
       "Mac report"},
      {"127 is no value", ClassicLinkState{.isConnected = true, .rawRSSI = 127}, -54, "Mac report"},
      {"-128 out of range", ClassicLinkState{.isConnected = true, .rawRSSI = -128}, -54,
       "Mac report"},
      {"21 out of range", ClassicLinkState{.isConnected = true, .rawRSSI = 21}, -54, "Mac report"},
      {"no open link", ClassicLinkState{.isConnected = false, .rawRSSI = -63}, -54, "Mac report"},
      {"unknown to the system", std::nullopt, -54, "Mac report"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeReport saved(fixture("two_controllers.json"));
    StrictMock<MockLinkSignal> linkSignal;
    // One lookup is expected in each row, even where the reading is then rejected.
    EXPECT_CALL(linkSignal, device(std::string(kPad1))).WillOnce(Return(c.link));
    const auto inventory =
        Radio::bluetooth(RadioSeams{.report = &saved, .linkSignal = &linkSignal}, {kPad1});
    ASSERT_TRUE(inventory.has_value());
    const Accessory& pad = inventory->devices.at(kPad1);
    EXPECT_EQ(pad.strength, c.strength);
    EXPECT_EQ(pad.source, c.source);
    // The overlay sets no observation time, not even for a live reading.
    EXPECT_EQ(pad.strengthObserved, std::nullopt);
    // The link state comes from the report: it stays connected even when the service answers that
    // no link is open.
    EXPECT_EQ(pad.link, Link::connected);
  }
}

TEST(RadioBluetooth, AsksOnlyForConnectedSlotAddresses) {
  FakeReport saved(fixture("two_controllers.json"));
  StrictMock<MockLinkSignal> linkSignal;
  // Pad 3 is a slot keypad but not connected in the report; "AA:BB" is not in the report; the
  // speaker is connected but in no slot. None of them is looked up.
  EXPECT_CALL(linkSignal, device(std::string(kPad1)))
      .WillOnce(Return(ClassicLinkState{.isConnected = true, .rawRSSI = -60}));
  EXPECT_CALL(linkSignal, device(std::string(kPad3))).Times(0);
  EXPECT_CALL(linkSignal, device(std::string(kSpeaker))).Times(0);
  const auto inventory = Radio::bluetooth(RadioSeams{.report = &saved, .linkSignal = &linkSignal},
                                          {kPad1, kPad3, "AA:BB"});
  ASSERT_TRUE(inventory.has_value());
  EXPECT_EQ(inventory->devices.at(kPad1).source, "Connected link");
  EXPECT_EQ(inventory->devices.at(kSpeaker).source, "Mac report");
  EXPECT_EQ(inventory->devices.at(kSpeaker).strength, -48);
  EXPECT_EQ(inventory->devices.at(kPad3).strength, std::nullopt);
  // Passing a slot address that the report lacks must not create an entry for it.
  EXPECT_FALSE(inventory->devices.contains("AA:BB"));
}

TEST(RadioBluetooth, RunsTheToolThroughTheRealRunner) {
  PosixProcessRunner runner;
  // The script takes the place of the system tool, so running a process, parsing its output and
  // applying the overlay are exercised in one pass.
  SystemProfilerReport tool(runner,
                            std::string(VELTROW_FIXTURES) + "/tools/fake_system_profiler.sh");
  StrictMock<MockLinkSignal> linkSignal;
  EXPECT_CALL(linkSignal, device(std::string(kPad1)))
      .WillOnce(Return(ClassicLinkState{.isConnected = true, .rawRSSI = -66}));
  const auto inventory =
      Radio::bluetooth(RadioSeams{.report = &tool, .linkSignal = &linkSignal}, {kPad1});
  ASSERT_TRUE(inventory.has_value());
  EXPECT_EQ(inventory->devices.size(), 6u);
  // -66 is the mock's reading, so the overlay also applies to a report that came from a process.
  EXPECT_EQ(inventory->devices.at(kPad1).strength, -66);
  EXPECT_EQ(inventory->controller.at("controller_address"), "F0:18:98:2A:4C:7E");

  // A tool run without a usable report must end in an empty result, just like a source without a
  // document.
  SystemProfilerReport failing(runner, std::string(VELTROW_FIXTURES) + "/tools/exit_1.sh");
  EXPECT_FALSE(Radio::bluetooth(RadioSeams{.report = &failing}, {kPad1}).has_value());
}

}  // namespace
}  // namespace veltrow
