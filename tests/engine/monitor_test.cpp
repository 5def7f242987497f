/*
 * Runs Monitor against fakes for Bluetooth, Wi-Fi, the connection report, preferences and session
 * files, under a clock and job queues that move only when a test says so. The usual path is to set
 * the report, assign keypads, start, drain the central's state report, advance three seconds for a
 * tick and release the queued sample. Checks then read what the monitor publishes and the CSV text
 * of the session file. Holding a job back while stopping, assigning or destroying the monitor is
 * how late results are tested. The published event list is newest first and capped, whereas the
 * file is in time order and complete.
 */
#include "engine/monitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "engine/slot_assignments.h"
#include "radio/radio_seams.h"
#include "seams/bluetooth_report_source.h"
#include "seams/manual_runtime.h"
#include "sessionlog/recorded_session.h"
#include "support/fake_central.h"
#include "support/fake_hid.h"
#include "support/fake_report.h"
#include "support/fake_session_files.h"
#include "support/fake_wifi.h"

namespace veltrow {
namespace {

const std::string kPadA = "C4:7C:8D:6A:11:01";
const std::string kPadB = "C4:7C:8D:6A:11:02";
// Bluetooth LE knows the keypad by this identifier and the report by its address; the input device
// set up in attachPadA carries both and so joins them.
const Uuid kPadAPeripheral = *Uuid::parse("6F1A3C2E-1D2B-4C5A-9E8F-7A6B5C4D3E2F");

// Records the activity assertions taken and how many are still held.
class FakeActivity final : public ActivityAssertion {
 public:
  // Counts itself in on construction and out on destruction, so the counter shows whether the
  // monitor still holds a token.
  class Token final : public ActivityToken {
   public:
    explicit Token(int& held) : held_(held) { ++held_; }
    ~Token() override { --held_; }

   private:
    // Refers to the counter in the FakeActivity that made the token, which must therefore outlive
    // it.
    int& held_;
  };

  std::unique_ptr<ActivityToken> begin(std::uint64_t options, std::string_view reason) override {
    // The reason is copied into a string because the view need not stay valid after the call.
    calls.emplace_back(options, std::string(reason));
    return std::make_unique<Token>(held);
  }

  // Keeps what was asked for after the token is released, so a test can count assertions over
  // several sessions; held gives the present number.
  std::vector<std::pair<std::uint64_t, std::string>> calls;
  int held = 0;
};

class MonitorTest : public ::testing::Test {
 protected:
  // makeServices hands out pointers and references to other members, so this works only because
  // monitor is declared after them.
  MonitorTest() : centrals(runtime), monitor(makeServices()) {}

  // Without an argument the monitor gets no input devices. Tests of the link reader build a second
  // Monitor with &hid; it shares the fakes with the fixture's own, which they leave idle.
  MonitorServices makeServices(HidInput* withHid = nullptr) {
    RadioSeams radio;
    radio.report = &report;
    radio.wifi = &wifi;
    MonitorServices services{runtime, preferences, centrals, files, radio, withHid};
    services.activity = &activity;
    return services;
  }

  // Keypad A attached as an input device and held connected by the system, so that the link
  // reader measures it at -47 dBm.
  void attachPadA() {
    hid.add(FakeHid::bluetoothKeypad(kPadA, "Scoring Keypad", kPadAPeripheral.text()));
    FakeDevice& device = centrals.addDevice(kPadAPeripheral, "Scoring Keypad");
    device.systemConnected = true;
    device.rssi = -47;
    device.services = {BleService{"1812", {}}};
    // The report says connected but gives no strength, so a reading of -47 dBm can have come only
    // from the link reader.
    report.devices = {{kPadA, "Scoring Keypad", true, std::nullopt}};
  }

  // Lets the background probes finish and hands their results back.
  void finishSample() { runtime.releaseAll(); }

  // Starts a session with Bluetooth on and processes the first sample.
  void startSession() {
    // On the first start the status stays at "Checking Bluetooth…" until the queue is drained. The
    // sample released afterwards is the baseline against which later samples are compared.
    monitor.start();
    runtime.drain();  // the central reports its state
    finishSample();
  }

  // Starts from the present slots, so the other assignments stay. The id counts from 1 while the
  // vector counts from 0. Outside a session this only stores the assignment; inside one it also
  // logs the change and takes a sample.
  void assignPad(int id, const std::string& address, const std::string& beacon = "") {
    std::vector<Slot> slots = monitor.slots();
    slots[id - 1].device = address;
    slots[id - 1].deviceName = address.empty() ? "" : "Pad";
    slots[id - 1].beacon = beacon;
    // A fatal assertion leaves just this helper, so the calling test goes on after a failure here.
    ASSERT_TRUE(monitor.assign(slots));
  }

  // Reverses the published list, so the result runs from oldest to newest.
  std::vector<std::string> kinds() const {
    std::vector<std::string> out;
    for (auto it = monitor.events().rbegin(); it != monitor.events().rend(); ++it) {
      out.push_back(it->kind);
    }
    return out;
  }

  int count(const std::string& kind) const {
    // Held in a variable because kinds() returns a new vector at each call, and both iterators
    // must belong to the same one.
    const auto k = kinds();
    return static_cast<int>(std::count(k.begin(), k.end(), kind));
  }

  // The file created last, which is the newest session's; earlier sessions' files are not looked
  // at.
  std::string csv() const { return files.last().contents; }

  // The Record column of every row of the session file, header excluded.
  std::vector<std::string> records() const {
    const std::string text = csv();
    std::vector<std::string> out;
    // The first line break ends the header. From here on, at points to the break before the row to
    // be read, and the loop stops when nothing follows that break.
    std::size_t at = text.find("\r\n");
    while (at != std::string::npos && at + 2 < text.size()) {
      const std::size_t end = text.find("\r\n", at + 2);
      const std::string line = text.substr(at + 2, end - at - 2);
      std::size_t cell = 0;
      // Passes two separators to reach the third cell. In "a","b","Sample" a match begins at a
      // closing quote, and adding 3 steps over the quote, the comma and the next opening quote.
      // This relies on cells that hold neither a line break nor that separator.
      for (int skip = 0; skip < 2 && cell != std::string::npos; ++skip) {
        cell = line.find("\",\"", cell);
        if (cell != std::string::npos) cell += 3;
      }
      const std::size_t cellEnd = cell == std::string::npos ? cell : line.find("\",\"", cell);
      // A row with too few cells still adds an empty string, so the result keeps one entry per
      // row. If the third cell is the last, cellEnd is npos and substr runs to the end of the
      // line.
      out.push_back(cell == std::string::npos ? "" : line.substr(cell, cellEnd - cell));
      at = end;
    }
    return out;
  }

  std::string lastRecord() const {
    const auto all = records();
    return all.empty() ? "" : all.back();
  }

  // Counts in the file, so it also finds what the cap has pushed out of the list that count()
  // searches.
  int rows(const std::string& kind) const {
    const auto all = records();
    return static_cast<int>(std::count(all.begin(), all.end(), kind));
  }

  // The order of these members matters. The runtime comes first because centrals and hid are built
  // on it; the monitor comes last, so it is built when its services exist and destroyed while they
  // are still there.
  ManualRuntime runtime;
  MemoryPreferences preferences;
  FakeCentralFactory centrals;
  FakeSessionFiles files;
  FakeReport report;
  FakeWifi wifi;
  FakeHid hid{&runtime};
  FakeActivity activity;
  Monitor monitor;
};

TEST_F(MonitorTest, CreationTouchesNoRadio) {
  EXPECT_FALSE(monitor.running());
  EXPECT_EQ(monitor.radioStatus(), "Ready");
  EXPECT_EQ(monitor.slots(), defaultSlots());
  // The fixture has already built the monitor, so this shows that a central is made at the start
  // of a session and not before.
  EXPECT_EQ(centrals.centralsMade(), 0u);
  EXPECT_EQ(files.createCalls(), 0);
  EXPECT_EQ(monitor.queueLabel(), "app.veltrow.Veltrow.radio");
}

TEST_F(MonitorTest, StartLogsAndSamplesStopIsIdempotent) {
  monitor.start();
  EXPECT_TRUE(monitor.running());
  // Read before the queue is drained, to catch the state between asking for Bluetooth and hearing
  // from it.
  EXPECT_EQ(monitor.radioStatus(), "Checking Bluetooth\u2026");
  runtime.drain();
  EXPECT_EQ(monitor.radioStatus(), "Bluetooth on");
  EXPECT_TRUE(monitor.scanning());
  finishSample();
  EXPECT_TRUE(monitor.updated().has_value());
  EXPECT_TRUE(monitor.reportAvailable());
  monitor.start();  // no effect while running
  EXPECT_EQ(count("Session started"), 1);
  monitor.stop();
  monitor.stop();
  EXPECT_EQ(count("Session stopped"), 1);
  EXPECT_EQ(monitor.radioStatus(), "Stopped");
  EXPECT_FALSE(monitor.scanning());
  // Stopping must also end the sampling timer, or ticks would go on after the session.
  EXPECT_EQ(runtime.activeTimers(), 0u);
  EXPECT_EQ(kinds().front(), "Session started");
  // The file ends with the stop row and is closed.
  EXPECT_FALSE(files.last().open);
  const std::string text = csv();
  EXPECT_NE(text.rfind("\"Session stopped\""), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST_F(MonitorTest, SampleEveryThreeSecondsWithoutOverlap) {
  startSession();
  // Taken after the start, whose own sample has read the report already.
  const int first = report.calls;
  runtime.advance(3.0);
  EXPECT_EQ(runtime.serialJobs(), 1u);
  runtime.advance(3.0);  // a tick while the sample is pending is skipped
  runtime.advance(3.0);
  EXPECT_EQ(runtime.serialJobs(), 1u);
  finishSample();
  // Three ticks gave one report call: the ticks at 6 s and 9 s found the sample of 3 s still
  // waiting and queued nothing.
  EXPECT_EQ(report.calls, first + 1);
}

TEST_F(MonitorTest, ResultsOfAnEndedSessionAreDropped) {
  startSession();
  runtime.advance(3.0);
  ASSERT_EQ(runtime.serialJobs(), 1u);
  const auto updated = monitor.updated();
  monitor.stop();
  // The sample began during the session but returns after the stop; the time of the last update
  // must not move.
  finishSample();
  EXPECT_EQ(monitor.updated(), updated);

  // Stop, start again, and the old sample returns inside the new session.
  runtime.advance(1.0);
  monitor.start();
  runtime.drain();
  runtime.advance(1.0);
  // This second stop and start leave the first start's sample in the queue, so an old result
  // arrives while a session is running. Checking merely that a session runs would let it through.
  monitor.stop();
  monitor.start();
  runtime.drain();
  // Two jobs wait: one per session start; only the newest session's sample counts.
  finishSample();
  EXPECT_TRUE(monitor.updated().has_value());
  // A new session's poll was not blocked by the stale pending flag.
  runtime.advance(3.0);
  EXPECT_GE(runtime.serialJobs(), 1u);
}

TEST_F(MonitorTest, SampleAfterAssignmentOrPositionIsDroppedAndRetaken) {
  startSession();
  runtime.advance(3.0);
  ASSERT_EQ(runtime.serialJobs(), 1u);
  const auto updated = monitor.updated();
  assignPad(1, kPadA);
  // The old sample returns: dropped, and a fresh one starts at once.
  ASSERT_TRUE(runtime.releaseSerial());
  // The sample was begun with the old slots, so its result no longer fits the assignment; the
  // released job publishes nothing and a replacement is queued.
  EXPECT_EQ(monitor.updated(), updated);
  EXPECT_EQ(runtime.serialJobs(), 1u);
  finishSample();
  EXPECT_TRUE(monitor.readings().contains(1));

  runtime.advance(3.0);
  ASSERT_EQ(runtime.serialJobs(), 1u);
  // The surrounding spaces and the line break are trimmed, so the summary is filed under "Table
  // 2".
  monitor.markPosition("  Table 2\n");
  EXPECT_EQ(monitor.location(), "Table 2");
  ASSERT_TRUE(runtime.releaseSerial());
  EXPECT_EQ(runtime.serialJobs(), 1u);
  // Marking has created the summary already, but slot 1 has no signal in it while the replacement
  // sample waits.
  EXPECT_FALSE(monitor.positions().at("Table 2").signals.contains(1));
}

TEST_F(MonitorTest, SamplingGapRule) {
  struct Case {
    double gap;
    bool reset;
  };
  // The limit is inclusive: 12.0 s between two processed samples is still normal and 12.1 s is a
  // gap.
  for (const Case c : {Case{12.0, false}, Case{12.1, true}}) {
    SCOPED_TRACE(c.gap);
    // Does nothing in the first round. In the second it ends the previous session, so the new one
    // starts with an empty event list and its own baseline.
    monitor.stop();
    startSession();
    EXPECT_EQ(count("Sampling gap"), 0);  // never on the first sample
    runtime.advance(3.0);                 // the tick starts a sample; hold it
    // The tick came at 3 s in both cases and the later ticks are skipped while its sample waits.
    // The interval is therefore set by the moment the result is processed: 3 + 9 = 12 s, or 3 +
    // 9.1 = 12.1 s.
    runtime.advance(c.gap - 3.0);
    finishSample();
    EXPECT_EQ(count("Sampling gap"), c.reset ? 1 : 0);
  }
}

TEST_F(MonitorTest, ClockGoingBackIsAGap) {
  startSession();
  // The next sample is dated 57 s before the previous one (-60 + 3). A test for more than 12 s
  // alone would miss this negative interval.
  runtime.jumpWallClock(-60);
  runtime.advance(3.0);
  finishSample();
  EXPECT_EQ(count("Sampling gap"), 1);
  const auto& gap = monitor.events().front();
  EXPECT_EQ(gap.detail, "Monitoring resumed with a fresh connection baseline.");
}

// The Sample rows of one sample follow the slots: 1, 3, 5.
TEST_F(MonitorTest, SampleRowsAreWrittenInSlotOrder) {
  // Assigned out of order, so the file cannot come out right merely by following the order of
  // assignment.
  assignPad(5, "D4:3A:2C:10:00:05");
  assignPad(1, "D4:3A:2C:10:00:01");
  assignPad(3, "D4:3A:2C:10:00:03");
  startSession();
  std::vector<std::string> keypads;  // the Keypad cell of each Sample row
  const std::string text = csv();
  for (std::size_t at = text.find("\r\n"); at != std::string::npos && at + 2 < text.size();) {
    const std::size_t end = text.find("\r\n", at + 2);
    const std::string line = text.substr(at + 2, end - at - 2);
    // Moved on before the check below, since continue would otherwise read the same row for ever.
    at = end;
    if (line.find("\",\"Sample\",\"") == std::string::npos) continue;
    std::size_t cell = 0;
    // Four separators lead to the fifth cell, which holds the keypad's label; the next quote ends
    // it.
    for (int skip = 0; skip < 4; ++skip) cell = line.find("\",\"", cell) + 3;
    keypads.push_back(line.substr(cell, line.find('"', cell) - cell));
  }
  EXPECT_EQ(keypads, (std::vector<std::string>{"Keypad 1", "Keypad 3", "Keypad 5"}));
}

// An advertiser heard "after" the current time (the clock was set back) is dropped at the next
// sample rather than kept until the clock catches up with it.
TEST_F(MonitorTest, AdvertiserFromTheFutureIsDroppedAtTheNextSample) {
  const Uuid tag = Uuid::random();
  centrals.addDevice(tag, "Tag");
  startSession();
  centrals.advertise(tag, {}, -61);
  runtime.drain();
  runtime.advance(3.0);
  finishSample();
  // Confirms that the advertiser was known before the clock is moved, so its absence later means
  // it was dropped.
  ASSERT_TRUE(monitor.adverts().contains(tag.text()));
  // Heard at 0 s, the tag meets its next sample at 3 - 600 + 3 = -594 s. Its age is negative, and
  // a rule that drops only old entries would keep it for almost ten minutes.
  runtime.jumpWallClock(-600);
  runtime.advance(3.0);
  finishSample();
  EXPECT_FALSE(monitor.adverts().contains(tag.text()));
  EXPECT_TRUE(monitor.nearby().empty());
}

TEST_F(MonitorTest, EnvironmentRowWhenNothingIsAssigned) {
  startSession();
  runtime.advance(3.0);
  finishSample();
  EXPECT_TRUE(monitor.readings().empty());
  EXPECT_EQ(monitor.frames().size(), 2u);
  const std::string text = csv();
  std::size_t rows = 0;
  // Searches for the cell with its quotes. The two hits are the sample taken at the start and the
  // one at 3 s, matching the two frames.
  for (std::size_t at = text.find("\"Environment sample\""); at != std::string::npos;
       at = text.find("\"Environment sample\"", at + 1)) {
    ++rows;
  }
  EXPECT_EQ(rows, 2u);
}

TEST_F(MonitorTest, DropAndReturnOfAKeypad) {
  // Connected before the session starts, so the first sample sets the baseline and the later
  // change counts as a drop.
  report.devices = {{kPadA, "Pad A", true, -55}};
  assignPad(1, kPadA);
  startSession();
  EXPECT_EQ(monitor.readings().at(1).link, Link::connected);
  EXPECT_EQ(monitor.readings().at(1).strength, -55);
  EXPECT_EQ(monitor.readings().at(1).source, "Mac report");

  // The report still lists the keypad but marks it as not connected.
  report.devices[0].connected = false;
  runtime.advance(3.0);
  finishSample();
  EXPECT_EQ(monitor.readings().at(1).link, Link::disconnected);
  EXPECT_EQ(count("Disconnected"), 1);
  EXPECT_EQ(monitor.sessionDisconnects(), 1);
  EXPECT_EQ(monitor.disconnects(monitor.slots()[0]), 1);
  // An empty slot gives no value instead of 0, so "no keypad" can be told from "no disconnects".
  EXPECT_EQ(monitor.disconnects(monitor.slots()[1]), std::nullopt);

  report.devices[0].connected = true;
  runtime.advance(3.0);
  finishSample();
  EXPECT_EQ(count("Reconnected"), 1);
  // The sample without a connection is in the history too: three samples, three points.
  EXPECT_EQ(monitor.history().at(1).size(), 3u);
}

TEST_F(MonitorTest, ReportAvailabilityIsLoggedOnlyWhileScanning) {
  startSession();
  report.failing = true;
  runtime.advance(3.0);
  finishSample();
  EXPECT_FALSE(monitor.reportAvailable());
  // A failed report empties the device list, so that old devices are not shown as current.
  EXPECT_TRUE(monitor.devices().empty());
  report.failing = false;
  runtime.advance(3.0);
  finishSample();
  // The session's first report counts as a change from "unavailable" too.
  ASSERT_EQ(count("Connection report"), 3);
  EXPECT_EQ(monitor.events()[0].detail, "Mac connection readings available.");

  // The three samples that follow run without scanning. The report becomes unavailable again, but
  // the count stays at 3 because Bluetooth being off already explains it.
  centrals.setState(BleState::poweredOff);
  runtime.drain();
  EXPECT_EQ(monitor.radioStatus(), "Bluetooth is off");
  EXPECT_FALSE(monitor.scanning());
  for (int i = 0; i < 3; ++i) {
    runtime.advance(3.0);
    finishSample();
  }
  EXPECT_EQ(count("Connection report"), 3);
  EXPECT_FALSE(monitor.reportAvailable());
}

TEST_F(MonitorTest, BluetoothOffAndOnMidSession) {
  report.devices = {{kPadA, "Pad A", true, -55}};
  assignPad(1, kPadA);
  startSession();
  // Compared after the next sample, to show that the report is not read while Bluetooth is off.
  const int reports = report.calls;
  centrals.setState(BleState::poweredOff);
  runtime.drain();
  EXPECT_EQ(monitor.events().front().kind, "Bluetooth status");
  EXPECT_EQ(monitor.events().front().detail, "Bluetooth is off");
  // Cleared as soon as the state is handled, before another sample has run.
  EXPECT_TRUE(monitor.devices().empty());
  // A sample starts at once, without a report.
  finishSample();
  EXPECT_EQ(report.calls, reports);
  // Unknown and not disconnected: with Bluetooth off nothing can be said about the keypad.
  EXPECT_EQ(monitor.readings().at(1).link, Link::unknown);

  centrals.setState(BleState::poweredOn);
  runtime.drain();
  EXPECT_EQ(monitor.radioStatus(), "Bluetooth on");
  finishSample();
  EXPECT_EQ(monitor.readings().at(1).link, Link::connected);
}

TEST_F(MonitorTest, StateTextsTable) {
  // The session begins powered on, so putting that state last makes it a real change and shows
  // scanning resume after five states without it.
  const std::pair<BleState, std::string> cases[] = {
      {BleState::resetting, "Bluetooth is restarting"},
      {BleState::unsupported, "Bluetooth scanning unavailable"},
      {BleState::unauthorized,
       "Allow Bluetooth in System Settings \u203A Privacy & Security \u203A Bluetooth."},
      {BleState::poweredOff, "Bluetooth is off"},
      {BleState::unknown, "Waiting for Bluetooth"},
      {BleState::poweredOn, "Bluetooth on"},
  };
  startSession();
  for (const auto& [state, text] : cases) {
    centrals.setState(state);
    runtime.drain();
    EXPECT_EQ(monitor.radioStatus(), text);
    EXPECT_EQ(monitor.scanning(), state == BleState::poweredOn);
  }
}

// Where the platform knows why Bluetooth is not on, the status says which.
TEST_F(MonitorTest, TheRadioStatusNamesWhyBluetoothIsNotOn) {
  // Neighbouring rows can share a state and differ only in the reason, so a new reason alone has
  // to renew the status. The last row has no known reason and falls back to the general text for
  // its state.
  const std::tuple<BleState, BleUnavailable, std::string> cases[] = {
      {BleState::unsupported, BleUnavailable::serviceUnreachable, "Bluetooth service unreachable"},
      {BleState::unsupported, BleUnavailable::noAdapter, "No Bluetooth adapter"},
      {BleState::poweredOff, BleUnavailable::blocked, "Bluetooth is blocked"},
      {BleState::poweredOff, BleUnavailable::off, "Bluetooth is off"},
      {BleState::unsupported, BleUnavailable::unknown, "Bluetooth scanning unavailable"},
  };
  startSession();
  for (const auto& [state, why, text] : cases) {
    centrals.setState(state, why);
    runtime.drain();
    EXPECT_EQ(monitor.radioStatus(), text);
    EXPECT_EQ(monitor.events().front().detail, text) << "recorded as it is shown";
  }
}

TEST_F(MonitorTest, AdvertisementsFeedNearbyAndBeaconSlots) {
  const Uuid beacon = *Uuid::parse("E2C56DB5-DFFB-48D2-B060-D0F5A71096E0");
  centrals.addDevice(beacon, "Tag");
  // Slot 2 gets a beacon and no address, so its reading can come only from advertisements.
  assignPad(2, "", beacon.text());
  startSession();
  centrals.advertise(beacon, {}, -61);
  runtime.drain();
  runtime.advance(3.0);
  finishSample();
  ASSERT_EQ(monitor.nearby().size(), 1u);
  EXPECT_EQ(monitor.nearby()[0].displayName(), "Tag");
  EXPECT_EQ(monitor.readings().at(2).strength, -61);
  EXPECT_EQ(monitor.readings().at(2).source, "Advertisement");
  // The newest frame is the last one here, unlike the event list, where it is the first.
  EXPECT_EQ(monitor.frames().back().nearby, 1);

  // Six seconds old: too old for the slot, still nearby.
  runtime.advance(3.0);
  finishSample();
  // The link stays signalOnly while the strength and its source are cleared, so an old value is
  // not passed off as current.
  EXPECT_EQ(monitor.readings().at(2), (Reading{Link::signalOnly, std::nullopt, "", std::nullopt}));

  // Heard 15 s ago: still nearby; after that it is gone from nearby but kept.
  runtime.advance(9.0);
  finishSample();
  EXPECT_EQ(monitor.nearby().size(), 1u);
  runtime.advance(3.0);
  finishSample();
  EXPECT_TRUE(monitor.nearby().empty());
  // Leaving the nearby list does not remove the advertiser from the stored adverts.
  EXPECT_TRUE(monitor.adverts().contains(beacon.text()));
}

TEST_F(MonitorTest, NearbyIsStrongestFirst) {
  const Uuid weak = Uuid::random();
  const Uuid strong = Uuid::random();
  const Uuid silent = Uuid::random();
  centrals.addDevice(weak, "Table 10");
  centrals.addDevice(strong, "Table 2");
  centrals.addDevice(silent, "table 2");
  startSession();
  centrals.advertise(weak, {}, -80);
  centrals.advertise(strong, {}, -50);
  // As a plain number 127 would be the strongest of the three, yet this device is expected last:
  // the value must not be ranked as a strength.
  centrals.advertise(silent, {}, 127);
  runtime.drain();
  runtime.advance(3.0);
  finishSample();
  ASSERT_EQ(monitor.nearby().size(), 3u);
  EXPECT_EQ(monitor.nearby()[0].id(), strong.text());
  EXPECT_EQ(monitor.nearby()[1].id(), weak.text());
  EXPECT_EQ(monitor.nearby()[2].id(), silent.text());
  // Between samples the published list stays as it was sampled; the next sample re-sorts.
  centrals.advertise(weak, {}, -40);
  runtime.drain();
  EXPECT_EQ(monitor.nearby()[0].id(), strong.text());
  EXPECT_EQ(monitor.nearby()[1].id(), weak.text());
  // The advertisement of -40 dBm has arrived, but the published entry still shows the sampled -80.
  // Order and values change together at the next sample.
  EXPECT_EQ(monitor.nearby()[1].strength, -80);
  EXPECT_EQ(monitor.nearby()[1].signalLabel(), "-80 dBm");
  runtime.advance(3.0);
  finishSample();
  EXPECT_EQ(monitor.nearby()[0].id(), weak.text());
}

TEST_F(MonitorTest, AdvertisementsIgnoredWhenIdle) {
  const Uuid id = Uuid::random();
  centrals.addDevice(id);
  startSession();
  monitor.stop();
  // The central exists from the session just ended, so the advertisement could still arrive; the
  // idle monitor has to ignore it.
  centrals.advertise(id, {}, -50);
  runtime.drain();
  EXPECT_TRUE(monitor.adverts().empty());
}

TEST_F(MonitorTest, AssignmentRules) {
  startSession();
  // Two slots with the same keypad are refused as a whole, and the slots stay at their defaults.
  std::vector<Slot> dup = monitor.slots();
  dup[0].device = kPadA;
  dup[1].device = kPadA;
  EXPECT_FALSE(monitor.assign(dup));
  EXPECT_EQ(monitor.slots(), defaultSlots());

  assignPad(1, kPadA);
  EXPECT_EQ(count("Assignment changed"), 1);
  EXPECT_EQ(monitor.events().front().detail, "Keypad 1 \u00B7 " + kPadA + " \u00B7 Pad");
  // The assignment is stored at once, not at the end of the session.
  EXPECT_EQ(restoreSlots(preferences)[0].device, kPadA);

  // Only the case differs: accepted, nothing happens.
  std::vector<Slot> lower = monitor.slots();
  // The separators differ as well as the case. Addresses are compared in a common form, so this
  // counts as the same keypad: accepted, but with nothing written to the preferences and nothing
  // logged.
  lower[0].device = "c4-7c-8d-6a-11-01";
  const int writes = preferences.writes();
  EXPECT_TRUE(monitor.assign(lower));
  EXPECT_EQ(preferences.writes(), writes);
  EXPECT_EQ(count("Assignment changed"), 1);

  // Moving the keypad to slot 2 changes both, slot 1 first.
  std::vector<Slot> moved = monitor.slots();
  moved[1] = moved[0];
  // The copy still carries id 1 and must be given the number of its new place.
  moved[1].id = 2;
  moved[0] = Slot(1);
  EXPECT_TRUE(monitor.assign(moved));
  ASSERT_EQ(count("Assignment changed"), 3);
  // With the newest first, index 0 is slot 2's change and index 1 the one logged before it, for
  // slot 1.
  EXPECT_EQ(monitor.events()[1].detail, "Keypad 1 \u00B7 Unassigned");
  // Points measured for the moved keypad must not remain under slot 1, which no longer has one.
  EXPECT_FALSE(monitor.history().contains(1));
}

TEST_F(MonitorTest, AssignWhileIdleLogsNothing) {
  assignPad(3, kPadB);
  EXPECT_TRUE(monitor.events().empty());
  EXPECT_EQ(runtime.serialJobs(), 0u);
  // Without a session there is nothing to log or sample, but the choice is still saved for the
  // next start.
  EXPECT_EQ(restoreSlots(preferences)[2].device, kPadB);
}

TEST_F(MonitorTest, PositionsCountDisconnectsAndMeans) {
  report.devices = {{kPadA, "Pad A", true, -60}};
  assignPad(1, kPadA);
  startSession();
  // Blank once trimmed, so no position is marked and no event is logged.
  monitor.markPosition("   ");
  EXPECT_EQ(count("Position marked"), 0);
  monitor.markPosition("Table 1");
  finishSample();
  report.devices[0].rssi = -61;
  runtime.advance(3.0);
  finishSample();
  report.devices[0].connected = false;
  runtime.advance(3.0);
  finishSample();
  const PositionSummary& summary = monitor.positions().at("Table 1");
  // The drop is counted for the position marked when it was noticed.
  EXPECT_EQ(summary.disconnects, 1);
  ASSERT_TRUE(summary.typical(1));
  EXPECT_EQ(summary.typical(1)->value, -61);
  EXPECT_EQ(monitor.events().front().location, "Table 1");
}

// The 260 marks push the start of the session and the earliest positions out of the list, which
// keeps the newest 250. P0 can then be found only in the file.
TEST_F(MonitorTest, EventListIsCappedButTheLogKeepsEverything) {
  startSession();
  for (int i = 0; i < 260; ++i) monitor.markPosition("P" + std::to_string(i));
  EXPECT_EQ(monitor.events().size(), 250u);
  EXPECT_EQ(monitor.events().front().detail, "P259");
  const std::string text = csv();
  EXPECT_NE(text.find("\"P0\""), std::string::npos);
}

TEST_F(MonitorTest, LogFailuresNeverStopMonitoring) {
  files.failCreate("The folder is read-only.");
  startSession();
  EXPECT_EQ(monitor.logError(), "Session log unavailable. The folder is read-only.");
  // No file was created, so there is no address to offer, but the session and its events go on
  // without one.
  EXPECT_FALSE(monitor.logURL().has_value());
  EXPECT_EQ(kinds().front(), "Session started");
  runtime.advance(3.0);
  finishSample();
  EXPECT_TRUE(monitor.updated().has_value());
  monitor.stop();

  // Creation works again, so the next start opens a file and must also clear the earlier error
  // text.
  files.failCreate(std::nullopt);
  // Appends: start, Bluetooth status, connection report, first sample, two more samples.
  files.failAppend(6, "No space left on device");
  startSession();
  EXPECT_EQ(monitor.logError(), "");
  // With no slots assigned, each sample appends one row. The start has used four appends, so the
  // loop's first sample is the fifth and its second, at 6 s, is the sixth, which fails.
  for (int i = 0; i < 3; ++i) {
    runtime.advance(3.0);
    finishSample();
  }
  EXPECT_EQ(monitor.logError(), "Session log interrupted. No space left on device");
  // The file exists and holds the rows written before the failure, so its address stays available.
  EXPECT_TRUE(monitor.logURL().has_value());
  EXPECT_GE(monitor.events().size(), 2u);
  EXPECT_TRUE(monitor.running());
}

TEST_F(MonitorTest, CloseFailureIsReported) {
  // The failure appears at the stop, when the file is closed. Its text is shown as it is, without
  // the prefix used for a failed creation or append.
  files.failClose("Input/output error");
  startSession();
  monitor.stop();
  EXPECT_EQ(monitor.logError(), "Input/output error");
}

TEST_F(MonitorTest, SessionCsvReadsBackIntoTheSameTimeline) {
  report.devices = {{kPadA, "Pad A", true, -55}, {kPadB, "Pad B", true, -70}};
  assignPad(1, kPadA);
  assignPad(2, kPadB);
  startSession();
  monitor.markPosition("Stage left");
  finishSample();
  for (int i = 0; i < 5; ++i) {
    // Pad B is down in rounds 2 and 3 and back in round 4, which makes one disconnect over two
    // samples. Pad A changes strength in each round, so frames that were shifted or swapped would
    // not match.
    if (i == 2) report.devices[1].connected = false;
    if (i == 4) report.devices[1].connected = true;
    report.devices[0].rssi = -55 - i;
    runtime.advance(3.0);
    finishSample();
  }
  monitor.stop();
  auto result = RecordedSession::readBytes(csv());
  // Reading may give something other than a session, and std::get would then throw; the fatal
  // check ends the test first.
  ASSERT_TRUE(std::holds_alternative<RecordedSession>(result));
  const RecordedSession& session = std::get<RecordedSession>(result);
  EXPECT_EQ(session.disconnects, 1);
  ASSERT_EQ(session.frames.size(), monitor.frames().size());
  for (std::size_t i = 0; i < session.frames.size(); ++i) {
    EXPECT_EQ(session.frames[i].traces, monitor.frames()[i].traces) << i;
    EXPECT_EQ(session.frames[i].position, monitor.frames()[i].position) << i;
  }
  ASSERT_EQ(session.events.size(), monitor.events().size());
  for (std::size_t i = 0; i < session.events.size(); ++i) {
    // The recorded events run from oldest to newest and the live list the other way, so the index
    // is mirrored: of six live events, number 5 belongs to recorded number 0.
    const Incident& live = monitor.events()[monitor.events().size() - 1 - i];
    EXPECT_EQ(session.events[i].kind, live.kind);
    EXPECT_EQ(session.events[i].detail, live.detail);
  }
}

TEST_F(MonitorTest, SurveyPublishesItsResult) {
  // Channel 1 is heard twice and reported once, with 2 networks and the stronger -61 dBm. The
  // network on channel 36 is the strongest of the four but is left out, so two channels are
  // published.
  wifi.setLink(FakeWifi::poweredLink(6));
  wifi.setNetworks({FakeWifi::network(1, 1, -61), FakeWifi::network(1, 1, -70),
                    FakeWifi::network(6, 1, -48), FakeWifi::network(36, 2, -40)});
  monitor.survey();  // idle: nothing
  EXPECT_FALSE(monitor.surveying());
  startSession();
  monitor.markPosition("Table 3");
  monitor.survey();
  // A second request during a survey is ignored, which is why one pool job is waiting below.
  monitor.survey();
  EXPECT_TRUE(monitor.surveying());
  EXPECT_EQ(monitor.surveyStatus(), "Scanning nearby Wi-Fi channels\u2026");
  EXPECT_EQ(runtime.poolJobs(), 1u);
  EXPECT_EQ(monitor.events().front().kind, "Wi-Fi survey started");
  // Moving on while the survey runs must not relabel it: the result belongs to Table 3, where it
  // was started.
  monitor.markPosition("Table 4");
  runtime.releaseAll();
  EXPECT_FALSE(monitor.surveying());
  ASSERT_EQ(monitor.surveyChannels().size(), 2u);
  const Incident& done = monitor.events().front();
  EXPECT_EQ(done.kind, "Wi-Fi survey completed");
  EXPECT_EQ(done.location, "Table 3");
  // rfind with position 0 can match only at the beginning, so this tests that the status starts
  // with the position.
  EXPECT_EQ(monitor.surveyStatus().rfind("Table 3 \u00B7 ", 0), 0u);
  EXPECT_NE(done.detail.find(" \u00B7 Ch 1: 2 network(s), strongest -61 dBm / Ch 6: 1 network(s), "
                             "strongest -48 dBm"),
            std::string::npos);
}

TEST_F(MonitorTest, SurveyAnsweredAfterStopIsDropped) {
  wifi.setLink(FakeWifi::poweredLink(6));
  startSession();
  monitor.survey();
  // Ends the survey for the monitor although its job still waits; the answer released afterwards
  // publishes no channels.
  monitor.stop();
  EXPECT_FALSE(monitor.surveying());
  runtime.releaseAll();
  EXPECT_TRUE(monitor.surveyChannels().empty());
  EXPECT_EQ(monitor.surveyStatus(), "Scanning nearby Wi-Fi channels\u2026");
}

TEST_F(MonitorTest, ChangeHandlerFiresOnSamples) {
  int changes = 0;
  monitor.setChangeHandler([&] { ++changes; });
  startSession();
  // The start sends notifications of its own, so the count is taken after it.
  const int afterStart = changes;
  runtime.advance(3.0);
  finishSample();
  EXPECT_GT(changes, afterStart);
}

TEST_F(MonitorTest, EachIncidentReachesTheChangeHandlerOnceAndTyped) {
  std::vector<Incident> seen;
  // Collects the fresh incidents at every notification. If one stayed in the list for a second
  // notification it would be collected twice, and if it were cleared too early it would be
  // missing.
  monitor.setChangeHandler([&] {
    const auto& fresh = monitor.freshIncidents();
    seen.insert(seen.end(), fresh.begin(), fresh.end());
  });
  report.devices = {{kPadA, "Pad A", true, -55}};
  assignPad(1, kPadA);
  startSession();
  monitor.markPosition("Table 1");
  for (const bool connected : {false, true}) {
    report.devices[0].connected = connected;
    runtime.advance(3.0);
    finishSample();
  }
  monitor.stop();

  const std::vector<Incident> logged(monitor.events().rbegin(), monitor.events().rend());
  // Compares whole incidents in time order, which catches a missing, repeated or misplaced one.
  EXPECT_EQ(seen, logged);
  std::vector<IncidentKind> types;
  for (const Incident& incident : seen) types.push_back(incident.knownKind);
  for (const IncidentKind kind : {IncidentKind::sessionStarted, IncidentKind::positionMarked,
                                  IncidentKind::disconnected, IncidentKind::reconnected,
                                  IncidentKind::sessionStopped}) {
    EXPECT_EQ(std::count(types.begin(), types.end(), kind), 1) << incidentKindText(kind);
  }
  // Outside a notification the list is empty, so the handler is the place to read it.
  EXPECT_TRUE(monitor.freshIncidents().empty());
}

TEST_F(MonitorTest, DestroyedEngineIgnoresLateResults) {
  // A second engine on the fixture's services, so the queues outlive it and can deliver its jobs
  // after its end.
  auto late = std::make_unique<Monitor>(makeServices());
  late->start();
  runtime.drain();
  late.reset();
  runtime.releaseAll();  // must not touch the destroyed engine
  runtime.advance(6.0);
  // There is no value to check: reaching this line without a crash is the result.
  SUCCEED();
}

TEST_F(MonitorTest, HistoryAndFramesStayBounded) {
  report.devices = {{kPadA, "Pad A", true, -55}};
  assignPad(1, kPadA);
  startSession();
  // The date of the session's first sample, which is also the date of its first frame.
  const TimePoint start = *monitor.updated();
  // 1806 s of samples: the oldest frame passes 1805 s at the last one.
  for (int i = 0; i < 602; ++i) {
    runtime.advance(3.0);
    finishSample();
  }
  const TimePoint now = *monitor.updated();
  ASSERT_DOUBLE_EQ(secondsBetween(start, now), 1806.0);
  EXPECT_LE(secondsBetween(monitor.frames().front().date, now), 1800.0);
  // There were 603 frames, from 0 s to 1806 s. Those of 0 s and 3 s are older than 1800 s and go;
  // the one of 6 s is exactly 1800 s old and stays, leaving 601.
  EXPECT_EQ(monitor.frames().size(), 601u);
  const auto& points = monitor.history().at(1);
  // At one point every 3 s, 120 / 3 gives 40 intervals and so 41 points.
  EXPECT_EQ(points.size(), 41u);  // 120 s back, inclusive
  EXPECT_DOUBLE_EQ(secondsBetween(points.front().date, now), 120.0);
}

TEST_F(MonitorTest, FramesArePrunedOnlyPast1805Seconds) {
  startSession();
  for (int i = 0; i < 601; ++i) {  // samples up to 1803 s
    runtime.advance(3.0);
    finishSample();
  }
  // One frame from the start and 601 from the loop. The next regular tick is due at 1806 s, so the
  // samples at 1805.0 s and 1805.1 s come from the assignments alone.
  ASSERT_EQ(monitor.frames().size(), 602u);
  // An assignment takes a sample at once: at 1805.0 s nothing goes…
  runtime.advance(2.0);
  assignPad(1, kPadA);
  finishSample();
  EXPECT_EQ(monitor.frames().size(), 603u);
  // …at 1805.1 s every frame older than 1800 s goes (those of 0 s and 3 s).
  runtime.advance(0.1);
  // Another keypad than before, since assigning the same one again would change nothing and take
  // no sample. The new frame makes 604, and removing two leaves 602.
  assignPad(1, kPadB);
  finishSample();
  EXPECT_EQ(monitor.frames().size(), 602u);
}

TEST_F(MonitorTest, RestartRunsTheStateHandlerOnTheSameCentral) {
  struct Case {
    BleState state;
    std::string status;
    bool scanning;
  };
  for (const Case& c : {Case{BleState::poweredOn, "Bluetooth on", true},
                        Case{BleState::poweredOff, "Bluetooth is off", false}}) {
    SCOPED_TRACE(c.status);
    // Each round begins powered on, whatever the previous case left behind.
    centrals.setState(BleState::poweredOn);
    startSession();
    monitor.stop();
    centrals.setState(c.state);
    runtime.drain();
    EXPECT_EQ(monitor.radioStatus(), "Stopped");  // reports while idle change nothing
    // The central has scanned before, so its starts are compared with this number and not with
    // zero.
    const int scans = centrals.central(0)->scanStarts();

    monitor.start();
    // At once: the existing central is asked, not waited for.
    EXPECT_EQ(monitor.radioStatus(), c.status);
    // No drain since the start: the state learned while idle decides at once whether to scan.
    EXPECT_EQ(monitor.scanning(), c.scanning);
    EXPECT_EQ(centrals.central(0)->scanning(), c.scanning);
    EXPECT_EQ(centrals.central(0)->scanStarts(), scans + (c.scanning ? 1 : 0));
    // The list holds the new session's events alone; those of the session stopped above are gone.
    EXPECT_EQ(kinds(), (std::vector<std::string>{"Session started", "Bluetooth status"}));
    EXPECT_EQ(monitor.events().front().detail, c.status);
    EXPECT_EQ(runtime.serialJobs(), 1u);
    finishSample();
    EXPECT_EQ(monitor.reportAvailable(), c.scanning);
    monitor.stop();
  }
  // Two rounds with two starts each have used the same central.
  EXPECT_EQ(centrals.centralsMade(), 1u);
}

TEST_F(MonitorTest, BluetoothStateChangesRestartTheLinkReader) {
  attachPadA();
  // The fixture's own monitor has no input devices and is never started here, so it adds no
  // central to the counts.
  Monitor linked(makeServices(&hid));
  std::vector<Slot> slots = linked.slots();
  slots[0].device = kPadA;
  ASSERT_TRUE(linked.assign(slots));
  linked.start();
  // The link reader needs more than the first sample to find the keypad and measure it.
  for (int i = 0; i < 2; ++i) {
    runtime.advance(3.0);
    runtime.releaseAll();
  }
  ASSERT_EQ(linked.readings().at(1).source, "Bluetooth LE link");
  EXPECT_EQ(centrals.liveCentrals(), 2u);  // the scanner and the reader's own

  centrals.setState(BleState::poweredOff);
  runtime.drain();
  EXPECT_EQ(centrals.liveCentrals(), 1u);  // the reader let its central go
  runtime.releaseAll();
  EXPECT_EQ(linked.readings().at(1).link, Link::unknown);
  // The -47 measured earlier must not linger once Bluetooth is off.
  EXPECT_EQ(linked.readings().at(1).strength, std::nullopt);
  runtime.advance(3.0);  // no link reads while Bluetooth is off
  runtime.releaseAll();
  EXPECT_EQ(centrals.liveCentrals(), 1u);

  // The strength is the same before and after, so only a higher read count proves that it was
  // measured anew.
  const int reads = centrals.rssiReads(kPadAPeripheral);
  centrals.setState(BleState::poweredOn);
  runtime.drain();
  runtime.releaseAll();
  EXPECT_EQ(centrals.liveCentrals(), 2u);
  EXPECT_GT(centrals.rssiReads(kPadAPeripheral), reads);
  EXPECT_EQ(linked.readings().at(1).strength, -47);
  EXPECT_EQ(linked.readings().at(1).source, "Bluetooth LE link");

  linked.stop();
  runtime.drain();
  EXPECT_EQ(centrals.liveCentrals(), 1u);  // only the scanner stays
  // Central 0 was made first and belongs to the scanner. It is kept for the next start but has
  // stopped scanning.
  EXPECT_FALSE(centrals.central(0)->scanning());
}

TEST_F(MonitorTest, SurveyOfAnEndedSessionLeavesTheNextOneAlone) {
  wifi.setLink(FakeWifi::poweredLink(6));
  wifi.setNetworks({FakeWifi::network(1, 1, -61)});
  startSession();
  monitor.survey();
  // Stopped with the survey still queued, so its answer comes back during the next session.
  monitor.stop();
  monitor.start();
  runtime.drain();
  EXPECT_FALSE(monitor.surveying());
  // The new session starts with an empty survey status instead of the ended one's text.
  EXPECT_EQ(monitor.surveyStatus(), "");
  monitor.survey();
  ASSERT_EQ(runtime.poolJobs(), 2u);
  ASSERT_TRUE(runtime.releasePool());  // the ended session's answer
  // The old answer must neither end the new survey nor log a completion; both wait for the second
  // job.
  EXPECT_TRUE(monitor.surveying());
  EXPECT_EQ(monitor.surveyStatus(), "Scanning nearby Wi-Fi channels\u2026");
  EXPECT_EQ(count("Wi-Fi survey completed"), 0);
  ASSERT_TRUE(runtime.releasePool());
  EXPECT_FALSE(monitor.surveying());
  EXPECT_EQ(count("Wi-Fi survey completed"), 1);
  ASSERT_EQ(monitor.surveyChannels().size(), 1u);
}

TEST_F(MonitorTest, SessionStoppedStaysTheLastRow) {
  report.devices = {{kPadA, "Pad A", true, -55}};
  wifi.setLink(FakeWifi::poweredLink(6));
  const Uuid tag = Uuid::random();
  centrals.addDevice(tag, "Tag");
  assignPad(1, kPadA);
  startSession();
  runtime.advance(3.0);  // a sample in flight
  monitor.survey();      // and a survey
  monitor.stop();
  EXPECT_EQ(lastRecord(), "Session stopped");

  // From here on come the things that might write after the stop: an advertisement, a state
  // change, the held sample and survey, time passing, a mark, a survey request and an assignment.
  centrals.advertise(tag, {}, -50);
  centrals.setState(BleState::poweredOff);
  runtime.releaseAll();
  runtime.advance(9.0);
  monitor.markPosition("Late");
  monitor.survey();
  assignPad(1, kPadB);
  runtime.releaseAll();
  EXPECT_EQ(lastRecord(), "Session stopped");
  EXPECT_EQ(rows("Session stopped"), 1);
  // The fake counts appends to a closed file, which would not show in the contents checked above.
  EXPECT_EQ(files.last().appendsAfterClose, 0);
}

TEST_F(MonitorTest, DetectorIncidentsAreCappedInTheListButAllLogged) {
  report.devices = {{kPadA, "Pad A", true, -55}};
  assignPad(1, kPadA);
  startSession();
  for (int i = 0; i < 260; ++i) {
    // The session starts connected, so even rounds are drops and odd rounds returns: 130 of each,
    // ending with a return in round 259.
    report.devices[0].connected = i % 2 == 1;
    runtime.advance(3.0);
    finishSample();
  }
  EXPECT_EQ(monitor.events().size(), 250u);
  EXPECT_EQ(monitor.events().front().kind, "Reconnected");
  EXPECT_EQ(count("Session started"), 0);  // pushed out
  EXPECT_EQ(rows("Disconnected"), 130);
  EXPECT_EQ(rows("Reconnected"), 130);
  EXPECT_EQ(rows("Session started"), 1);
  // The 250 newest events hold just 125 of the drops, so the total has to be kept apart from the
  // list.
  EXPECT_EQ(monitor.sessionDisconnects(), 130);
}

TEST_F(MonitorTest, DisconnectCountsPerSlot) {
  report.devices = {{kPadA, "Pad A", true, -55}, {kPadB, "Pad B", true, -60}};
  assignPad(1, kPadA);
  assignPad(2, kPadB);
  startSession();
  for (const bool connected : {false, true, false, true}) {
    report.devices[0].connected = connected;
    runtime.advance(3.0);
    finishSample();
  }
  // The count is looked up by the address in the slot that is passed in: the last row is not
  // assigned in the monitor and still gets 0. Without an address there is no count, even where a
  // beacon is set.
  const std::pair<Slot, std::optional<int>> cases[] = {
      {monitor.slots()[0], 2},
      {monitor.slots()[1], 0},                          // never dropped
      {monitor.slots()[2], std::nullopt},               // no keypad
      {Slot(4, "", "", "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", "Tag"), std::nullopt},
      {Slot(5, "C4:7C:8D:6A:11:09", "Other", "", ""), 0},  // an address never seen
  };
  for (const auto& [slot, expected] : cases) {
    SCOPED_TRACE(slot.subtitle());
    EXPECT_EQ(monitor.disconnects(slot), expected);
  }
  EXPECT_EQ(monitor.sessionDisconnects(), 2);
  // The counts belong to the session: the next one starts from none.
  monitor.stop();
  // Stopping leaves the counts readable; the next start is what clears them.
  EXPECT_EQ(monitor.disconnects(monitor.slots()[0]), 2);
  startSession();
  EXPECT_EQ(monitor.disconnects(monitor.slots()[0]), 0);
  EXPECT_EQ(monitor.sessionDisconnects(), 0);
}

TEST_F(MonitorTest, ActivityIsHeldWhileASessionRuns) {
  EXPECT_TRUE(activity.calls.empty());
  startSession();
  ASSERT_EQ(activity.calls.size(), 1u);
  EXPECT_EQ(activity.calls[0].first, 0x00EFFFFFu);
  EXPECT_EQ(activity.calls[0].second, "Monitor keypad connections during judging");
  EXPECT_EQ(activity.held, 1);
  // The token has to be let go at the stop, and the next session takes a new one instead of
  // reusing it.
  monitor.stop();
  EXPECT_EQ(activity.held, 0);
  startSession();
  EXPECT_EQ(activity.calls.size(), 2u);
  EXPECT_EQ(activity.held, 1);
}

TEST_F(MonitorTest, EveryPublishedChangeIsAnnounced) {
  wifi.setLink(FakeWifi::poweredLink(6));
  int changes = 0;
  monitor.setChangeHandler([&] { ++changes; });
  // The steps run in this order on one monitor and depend on each other: the survey needs the
  // session, and its result needs the survey.
  const std::pair<std::string, std::function<void()>> steps[] = {
      {"assign while idle", [&] { assignPad(2, kPadB); }},
      {"start", [&] { monitor.start(); }},
      {"central reports", [&] { runtime.drain(); }},
      {"sample", [&] { finishSample(); }},
      {"assign", [&] { assignPad(1, kPadA); }},
      {"mark position", [&] { monitor.markPosition("Table 1"); }},
      {"survey", [&] { monitor.survey(); }},
      {"survey result", [&] { runtime.releasePool(); }},
      {"Bluetooth off", [&] {
         centrals.setState(BleState::poweredOff);
         runtime.drain();
       }},
      {"stop", [&] { monitor.stop(); }},
  };
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    const int before = changes;
    step();
    // At least one notification per step; how many is left open, because one step may publish
    // several changes.
    EXPECT_GT(changes, before);
  }
}

TEST_F(MonitorTest, StopFromAChangeNotificationDuringStartLeavesNothingRunning) {
  // This first session creates the central. The next start then learns the Bluetooth state at
  // once, so the handler below runs inside start() and not after it.
  startSession();
  monitor.stop();
  // A view that ends the session as soon as Bluetooth reports, while start is still under way.
  monitor.setChangeHandler([&] {
    // The test for a running session keeps the handler from acting again on the notifications that
    // its own stop sends.
    if (monitor.running() && monitor.events().front().kind == "Bluetooth status") monitor.stop();
  });
  monitor.start();
  EXPECT_FALSE(monitor.running());
  // The stop came in the middle of start(), which must not go on afterwards to leave a timer or an
  // activity behind.
  EXPECT_EQ(runtime.activeTimers(), 0u);
  EXPECT_EQ(activity.held, 0);
  EXPECT_EQ(lastRecord(), "Session stopped");
  runtime.releaseAll();
  runtime.advance(9.0);
  EXPECT_EQ(runtime.serialJobs(), 0u);
  EXPECT_EQ(rows("Session stopped"), 1);
}

TEST_F(MonitorTest, DestroyedWhileRunningLeavesNothingBehind) {
  attachPadA();
  wifi.setLink(FakeWifi::poweredLink(6));
  auto engine = std::make_unique<Monitor>(makeServices(&hid));
  int changes = 0;
  // The handler refers to a local counter, as a view's handler refers to the view; calling it from
  // the destructor could reach something already gone.
  engine->setChangeHandler([&] { ++changes; });
  std::vector<Slot> slots = engine->slots();
  slots[0].device = kPadA;
  ASSERT_TRUE(engine->assign(slots));
  engine->start();
  runtime.advance(3.0);
  runtime.releaseAll();
  runtime.advance(3.0);  // a sample in flight
  engine->survey();      // and a survey
  // The scanner and the link reader are both active, so the destruction has both to take down.
  ASSERT_EQ(centrals.liveCentrals(), 2u);
  ASSERT_EQ(activity.held, 1);
  const int before = changes;

  engine.reset();
  EXPECT_EQ(changes, before);  // the views may be gone already
  EXPECT_EQ(runtime.activeTimers(), 0u);
  EXPECT_EQ(activity.held, 0);
  // Destroying a running engine ends its session properly: the stop row is written and the file is
  // closed.
  EXPECT_FALSE(files.last().open);
  EXPECT_EQ(lastRecord(), "Session stopped");
  // Late results, state reports and advertisements reach nothing.
  runtime.releaseAll();
  centrals.setState(BleState::poweredOff);
  centrals.setState(BleState::poweredOn);
  centrals.advertise(kPadAPeripheral, {}, -50);
  runtime.advance(6.0);
  // Unlike a stop, which keeps the scanner for the next session, destruction releases both
  // centrals.
  EXPECT_EQ(centrals.liveCentrals(), 0u);
  EXPECT_EQ(changes, before);
}

// A keypad held connected as an input device gets its strength from a link read.
TEST(MonitorLinkSignal, ConnectedKeypadUsesTheLinkRead) {
  // Builds its own set of services without Wi-Fi or an activity assertion, so the link read is
  // shown to work without either.
  ManualRuntime runtime;
  MemoryPreferences preferences;
  FakeCentralFactory centrals(runtime);
  FakeSessionFiles files;
  FakeReport report;
  FakeHid hid(&runtime);
  const Uuid peripheral = *Uuid::parse("6F1A3C2E-1D2B-4C5A-9E8F-7A6B5C4D3E2F");
  hid.add(FakeHid::bluetoothKeypad(kPadA, "Scoring Keypad", peripheral.text()));
  FakeDevice& device = centrals.addDevice(peripheral, "Scoring Keypad");
  device.systemConnected = true;
  device.rssi = -47;
  device.services = {BleService{"1812", {}}};
  report.devices = {{kPadA, "Scoring Keypad", true, std::nullopt}};

  RadioSeams radio;
  radio.report = &report;
  Monitor monitor(MonitorServices{runtime, preferences, centrals, files, radio, &hid});
  std::vector<Slot> slots = monitor.slots();
  slots[0].device = kPadA;
  ASSERT_TRUE(monitor.assign(slots));
  monitor.start();
  // Several rounds give the reader time to find the keypad, connect and deliver a strength that a
  // later sample can use.
  for (int i = 0; i < 3; ++i) {
    runtime.advance(3.0);
    runtime.releaseAll();
  }
  const Reading& reading = monitor.readings().at(1);
  EXPECT_EQ(reading.link, Link::connected);
  EXPECT_EQ(reading.strength, -47);
  EXPECT_EQ(reading.source, "Bluetooth LE link");
  // The device list names the same source as the slot's reading, so the two views agree.
  EXPECT_EQ(monitor.devices().at(kPadA).source, "Bluetooth LE link");
}

}  // namespace
}  // namespace veltrow
