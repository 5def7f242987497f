/*
 * Checks the exact text of the live monitor: the block for a sample, the line for an incident, and
 * the way LiveView combines them on a stream. A real Monitor runs on fake radio, Wi-Fi, files and
 * a hand-driven runtime, so time moves only when a test advances it. Tests set the fakes, start
 * the session and compare what sampleBlock returns or what LiveView wrote from the monitor's
 * change handler. Text from outside, such as device names, has to come out with its control
 * characters made harmless to the line.
 */
#include "app/cli/monitor_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "radio/radio_seams.h"
#include "seams/bluetooth_report_source.h"
#include "seams/manual_runtime.h"
#include "support/fake_central.h"
#include "support/fake_session_files.h"
#include "support/fake_wifi.h"

namespace veltrow::cli {
namespace {

// Has to match the address in OnePadReport, since that is how a slot given this keypad comes to
// read as connected.
const std::string kPad = "C4:7C:8D:6A:11:01";
const std::string kTag = "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0";

// One keypad, connected, at -54 dBm.
class OnePadReport final : public BluetoothReportSource {
 public:
  // The same document on every call, so the keypad stays connected at the same strength from
  // sample to sample.
  std::optional<std::string> reportDocument() override {
    return R"({"SPBluetoothDataType":[{"controller_properties":{"controller_state":"attrib_on"},
      "device_connected":[{"Judge Pad 1":{"device_address":"C4:7C:8D:6A:11:01",
      "device_minorType":"Keypad","device_rssi":"-54"}}]}]})";
  }
};

class MonitorViewTest : public ::testing::Test {
 protected:
  // services() hands the monitor references and pointers to the other members. They are declared
  // before `monitor`, so they exist by then and are destroyed after it; moving `monitor` up would
  // break that.
  MonitorViewTest() : centrals(runtime), monitor(services()) {
    WifiLinkValues link = FakeWifi::poweredLink(6);
    link.noise = -90;
    wifi.setLink(link);
  }

  MonitorServices services() {
    RadioSeams radio;
    radio.report = &report;
    radio.wifi = &wifi;
    return MonitorServices{runtime, preferences, centrals, files, radio};
  }

  // Starts from the monitor's present slots, so the ones not named stay as they are. Slot ids
  // count from 1 and the list from 0, hence the `- 1`.
  void assign(std::vector<Slot> changes) {
    std::vector<Slot> slots = monitor.slots();
    for (const Slot& s : changes) slots[s.id - 1] = s;
    ASSERT_TRUE(monitor.assign(slots));
  }

  // Starts the session and takes its first sample.
  void start() {
    // Starting alone yields only the first incidents, as the end of
    // PrintsIncidentsOnceAndABlockPerSample shows. The connection report and the sample need the
    // runtime to run its waiting work.
    monitor.start();
    runtime.drain();
    runtime.releaseAll();
  }

  ManualRuntime runtime;  // 2027-01-15T08:00:00Z
  MemoryPreferences preferences;
  FakeCentralFactory centrals;
  FakeSessionFiles files;
  OnePadReport report;
  FakeWifi wifi;
  Monitor monitor;
  // Formats without an offset here, so the runtime's 08:00 UTC is printed as 08:00:00.
  FixedOffsetTimeFormatter clock;
};

TEST_F(MonitorViewTest, NothingBeforeTheFirstSample) {
  EXPECT_EQ(sampleBlock(monitor, clock), "");
}

TEST_F(MonitorViewTest, BlockListsAssignedSlotsAndWifi) {
  // One slot with a keypad and one with only an advertising signal. The second has no address to
  // show, so its row uses the signal's name and the last six characters of its identifier, 1096E0.
  assign({Slot(1, kPad, "Judge Pad 1", "", ""), Slot(3, "", "", kTag, "Tag")});
  start();
  // Names and states are padded to the longest in their column, so the expected spaces depend on
  // the other rows. A missing reading is a dash.
  EXPECT_EQ(sampleBlock(monitor, clock),
            "Sample 08:00:00 \u00B7 Bluetooth on \u00B7 0 advertisers nearby\n"
            "  Keypad 1  C4:7C:8D:6A:11:01 \u00B7 Judge Pad 1  Connected    -54 dBm  Bluetooth report\n"
            "  Keypad 3  Tag \u00B7 1096E0                     Signal only        \u2014\n"
            "  Wi-Fi  2.4 GHz \u00B7 Ch 6  noise -90 dBm\n");

  // A slot assigned after the sample has no reading until the next one.
  assign({Slot(2, "C4:7C:8D:6A:11:02", "Spare", "", "")});
  EXPECT_EQ(sampleBlock(monitor, clock),
            "Sample 08:00:00 \u00B7 Bluetooth on \u00B7 0 advertisers nearby\n"
            "  Keypad 1  C4:7C:8D:6A:11:01 \u00B7 Judge Pad 1  Connected    -54 dBm  Bluetooth report\n"
            "  Keypad 2  C4:7C:8D:6A:11:02 \u00B7 Spare        \u2014\n"
            "  Keypad 3  Tag \u00B7 1096E0                     Signal only        \u2014\n"
            "  Wi-Fi  2.4 GHz \u00B7 Ch 6  noise -90 dBm\n");
}

TEST_F(MonitorViewTest, NoSlotsNoScanningAndALogFailure) {
  centrals.setState(BleState::poweredOff);
  wifi.setLink(std::nullopt);
  // The session goes on when its file cannot be created. Samples are still taken, and the reason
  // becomes the last line of the block.
  files.failCreate("Could not create the folder \u201C/x\u201D: Permission denied.");
  start();
  EXPECT_EQ(sampleBlock(monitor, clock),
            "Sample 08:00:00 \u00B7 Bluetooth is off\n"
            "  No keypads assigned\n"
            "  Wi-Fi  Unavailable  noise \u2014\n"
            "  Session log unavailable. Could not create the folder \u201C/x\u201D: Permission "
            "denied.\n");
}

TEST(IncidentLine, JoinsWhatIsThere) {
  // With an offset of 60 minutes, 1,800,000,000 seconds, which is 08:00 UTC, must print as
  // 09:00:00.
  const FixedOffsetTimeFormatter clock(std::chrono::minutes{60});
  const TimePoint at = TimePoint{std::chrono::seconds{1'800'000'000}};
  EXPECT_EQ(incidentLine(Incident(at, "Session stopped", "", ""), clock),
            "09:00:00  Session stopped\n");
  EXPECT_EQ(incidentLine(Incident(at, "Disconnected", "Keypad 1 \u00B7 Pad", "Stage\nleft"), clock),
            "09:00:00  Disconnected \u00B7 Keypad 1 \u00B7 Pad \u00B7 Stage\\x0aleft\n");
  // A marked position is both the detail and the place: its name is shown once.
  EXPECT_EQ(incidentLine(Incident(at, "Position marked", "Head table", "Head table"), clock),
            "09:00:00  Position marked \u00B7 Head table\n");
  EXPECT_EQ(incidentLine(Incident(at, "Position marked", "Stage", "Head table"), clock),
            "09:00:00  Position marked \u00B7 Stage \u00B7 Head table\n");
  // Stored words that name the Mac read as this computer's on screen.
  EXPECT_EQ(incidentLine(Incident(at, "Status unavailable",
                                  "Keypad 2 disappeared from the Mac\u2019s connection report.", ""),
                         clock),
            "09:00:00  Status unavailable \u00B7 Keypad 2 disappeared from this computer\u2019s "
            "connection report.\n");
  EXPECT_EQ(incidentLine(Incident(at, "Disconnected", "Keypad 1 \u00B7 \x1b]0;owned\x07Pad",
                                  "\x1b[2J\xc2\x9b"),
                         clock),
            "09:00:00  Disconnected \u00B7 Keypad 1 \u00B7 \\x1b]0;owned\\x07Pad \u00B7 "
            "\\x1b[2J\\u009b\n");
}

// A name is made one line where it is assigned; what stays of it that could reorder the
// terminal's line is escaped where it is shown.
TEST_F(MonitorViewTest, DeviceNamesReachTheTerminalEscaped) {
  // The escape byte, line break and bell each become a space when the name is assigned. U+202E,
  // which reverses the reading direction, survives that step and is escaped only when shown.
  assign({Slot(1, kPad, "Judge\x1b[2J\nPad\x07\u202Ekey", "", "")});
  start();
  const std::string block = sampleBlock(monitor, clock);
  EXPECT_NE(block.find("  Keypad 1  C4:7C:8D:6A:11:01 \u00B7 Judge [2J Pad \\u202ekey  "),
            std::string::npos)
      << block;
  EXPECT_EQ(block.find("\u202E"), std::string::npos);
  EXPECT_EQ(block.find('\x1b'), std::string::npos);
  EXPECT_EQ(block.find('\x07'), std::string::npos);
  // Three line ends for the heading, the keypad and the Wi-Fi row: the line break in the name
  // added none.
  EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 3) << "one line per row";
}

TEST_F(MonitorViewTest, PrintsIncidentsOnceAndABlockPerSample) {
  std::ostringstream out;
  // With false the view only ever appends, as for output into a file. With true, in the tests
  // below, it rewrites its block in place.
  LiveView view(out, false, clock);
  monitor.setChangeHandler([&] { view.update(monitor); });
  // The handler is already set, yet the expected output begins with the session start: with no
  // incident and no sample there is nothing to print.
  assign({Slot(1, kPad, "Judge Pad 1", "", "")});
  start();
  const std::string block =
      "Sample 08:00:00 \u00B7 Bluetooth on \u00B7 0 advertisers nearby\n"
      "  Keypad 1  C4:7C:8D:6A:11:01 \u00B7 Judge Pad 1  Connected  -54 dBm  Bluetooth report\n"
      "  Wi-Fi  2.4 GHz \u00B7 Ch 6  noise -90 dBm\n";
  EXPECT_EQ(out.str(),
            "08:00:00  Session started \u00B7 Monitoring every three seconds.\n"
            "08:00:00  Bluetooth status \u00B7 Bluetooth on\n"
            "08:00:00  Connection report \u00B7 Connection readings of this computer available.\n" +
                block);

  out.str("");
  // Three seconds bring the next sample. The earlier incidents must not appear again, so the view
  // has to remember how many it has printed.
  runtime.advance(3.0);
  runtime.releaseAll();
  monitor.stop();
  EXPECT_EQ(out.str(),
            "Sample 08:00:03 \u00B7 Bluetooth on \u00B7 0 advertisers nearby\n"
            "  Keypad 1  C4:7C:8D:6A:11:01 \u00B7 Judge Pad 1  Connected  -54 dBm  Bluetooth report\n"
            "  Wi-Fi  2.4 GHz \u00B7 Ch 6  noise -90 dBm\n"
            "08:00:03  Session stopped\n");

  // A new session clears the event list; its incidents are all new again.
  out.str("");
  // No block follows, because the runtime has not been run and the new session has no sample yet.
  monitor.start();
  EXPECT_EQ(out.str(),
            "08:00:03  Session started \u00B7 Monitoring every three seconds.\n"
            "08:00:03  Bluetooth status \u00B7 Bluetooth on\n");
}

TEST_F(MonitorViewTest, RedrawErasesTheBlockAndKeepsIncidentsAbove) {
  std::ostringstream out;
  LiveView view(out, true, clock);
  monitor.setChangeHandler([&] { view.update(monitor); });
  start();
  const std::string block =
      "Sample 08:00:00 \u00B7 Bluetooth on \u00B7 0 advertisers nearby\n"
      "  No keypads assigned\n"
      "  Wi-Fi  2.4 GHz \u00B7 Ch 6  noise -90 dBm\n";
  // Drops the output so far, so that the next check sees only what stopping the session writes.
  out.str("");
  monitor.stop();
  // Up three lines to the block's start, erase to the end, the incident, the block again.
  EXPECT_EQ(out.str(), "\x1b[3F\x1b[J08:00:00  Session stopped\n" + block);
  out.str("");
  view.update(monitor);  // nothing new: nothing printed
  EXPECT_EQ(out.str(), "");
}

TEST_F(MonitorViewTest, TheBrokerLineEndsTheBlockAndAChangeOfItIsShown) {
  std::ostringstream out;
  LiveView view(out, true, clock);
  std::string link = "MQTT: Connected to mqtt://venue.";
  // The handler holds `link` by reference, so a later change of the text reaches the view without
  // setting the handler again.
  monitor.setChangeHandler([&] { view.update(monitor, link); });
  start();
  EXPECT_NE(out.str().find("noise -90 dBm\n  MQTT: Connected to mqtt://venue.\n"), std::string::npos)
      << out.str();
  out.str("");
  view.update(monitor, link);  // the same line: nothing new
  EXPECT_EQ(out.str(), "");
  link = "MQTT: Lost the broker mqtt://venue; trying again. 2 incidents wait. 1 incident was "
         "dropped from the full outbox.\x1b[2J";
  // No sample or incident has come in between, so the changed line alone causes the redraw. The
  // block now has four lines with the broker's, and the cursor goes up four instead of three.
  view.update(monitor, link);
  // The block again in place, with the new line, escaped.
  EXPECT_TRUE(out.str().starts_with("\x1b[4F\x1b[J")) << out.str();
  EXPECT_NE(out.str().find("  MQTT: Lost the broker mqtt://venue; trying again. 2 incidents wait. 1 "
                           "incident was dropped from the full outbox.\\x1b[2J\n"),
            std::string::npos)
      << out.str();
}

}  // namespace
}  // namespace veltrow::cli
