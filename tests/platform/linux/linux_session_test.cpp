/*
 * Runs the Linux backends against a mocked BlueZ bus, a made-up input class tree and, in some
 * tests, a scripted HCI kernel. The session tests put a real Monitor on top: they prepare the
 * mock, build the backends and the monitor, assign slots, start, pump events until a reading
 * changes, stop, and then read the session's CSV. The backend tests leave the monitor out and
 * check what is chosen and reported when the bus or the kernel's Bluetooth is absent. Results
 * arrive through the event loop, so the tests wait with runEventsUntil before they check them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/monitor.h"
#include "platform/linux/bluez/bluez_bus.h"
#include "platform/linux/bluez/bluez_report.h"
#include "platform/linux/bluez/hci_link_signal.h"
#include "platform/linux/linux_backends.h"
#include "platform/linux/support/input_fixture.h"
#include "platform/linux/support/mock_bluez.h"
#include "platform/linux/support/scripted_hci.h"
#include "platform/posix/posix_session_files.h"
#include "platform/qt/qt_runtime.h"
#include "platform/qt/support/event_loop.h"
#include "seams/bluetooth_cache.h"
#include "seams/bluetooth_report_source.h"
#include "seams/preferences.h"

namespace veltrow {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::InputFixture;
using testing::MockBluez;
using testing::runEventsUntil;

// One address ties the mock's device, slot 1 and the entry in monitor.devices() together.
constexpr const char* kPad = "C4:7C:8D:6A:11:01";

// The cells of one CSV line of quoted cells.
std::vector<std::string> cells(const std::string& line) {
  // Walks the line once, with the quoted flag deciding whether a comma separates cells or belongs
  // to the text. It sees a single line, so a cell must not contain a line break.
  std::vector<std::string> out;
  std::string cell;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // A doubled quote inside a quoted cell stands for one quote: "a""b" reads as a"b. The extra
      // step skips the second of the pair, which would otherwise close the cell.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      out.push_back(cell);
      cell.clear();
    } else if (c != '\r') {
      // getline removes only the line feed, so the carriage return of a CRLF ending is dropped
      // here.
      cell += c;
    }
  }
  // No comma follows the last cell, so it is added here; an empty line therefore gives one empty
  // cell.
  out.push_back(cell);
  return out;
}

// Waits until every job handed to the serial queue so far has run: the link reads and reports
// in flight use the backends, which go before the runtime here.
void drainSerial(QtRuntime& runtime) {
  // Atomic because the job may set it on another thread while this one polls.
  std::atomic<bool> done = false;
  runtime.runSerial([&done] { done = true; });
  // A failing ASSERT returns from this helper only: the test is marked as failed, but the caller
  // goes on.
  ASSERT_TRUE(runEventsUntil([&] { return done.load(); }));
}

TEST(LinuxSession, TheSessionCsvShowsAKeypadDroppingAndReturning) {
  if (!MockBluez::available()) GTEST_SKIP() << "python3-dbusmock is not installed";
  MockBluez bluez;
  ASSERT_TRUE(bluez.start()) << bluez.failure();
  // The mock is built from the outside in: the adapter, the device on it, the pairing, then the
  // properties. Connecting comes last so that the properties are in place when the device shows as
  // connected.
  bluez.command({"add-adapter", "hci0", "Judging laptop"});
  bluez.command({"add-device", "hci0", kPad, "Judge Pad 1"});
  bluez.command({"pair", "hci0", kPad});
  // Each value is paired with its D-Bus type signature: "as" is an array of strings, "s" a string,
  // "q" an unsigned 16-bit and "u" an unsigned 32-bit number.
  bluez.setDevice("hci0", kPad,
                  json{{"UUIDs", {"as", {"00001812-0000-1000-8000-00805f9b34fb"}}},
                       {"Icon", {"s", "input-keyboard"}},
                       {"Appearance", {"q", 0x03C1}},
                       {"Class", {"u", 0}}});
  bluez.command({"connect", "hci0", kPad});

  // The keypad as an input device of the mock's adapter, so the link-signal reader finds its
  // peripheral through the shared identifier.
  InputFixture input;
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // backends look at it.
  std::ofstream(input.classRoot() / "event3" / "device" / "phys") << "00:01:02:03:04:05\n";

  std::string folder =
      (std::filesystem::temp_directory_path() / "veltrow-sessions-XXXXXX").string();
  // mkdtemp creates the folder and replaces the X's in place, so the string has to be writable and
  // afterwards holds the real path.
  ASSERT_TRUE(::mkdtemp(folder.data()));
  {
    // The runtime is declared first and so is destroyed last, after the monitor, the files and the
    // backends that were given it. The inner scope ends all of them before the folder is removed.
    QtRuntime runtime;
    // The Wi-Fi interface name is meant to match nothing, so the label checked below is
    // "Unavailable" even on a machine with Wi-Fi.
    auto backends =
        LinuxBackends::make(runtime, LinuxBackendOptions{.systemBus = bluez.address(),
                                                         .inputClass = input.classRoot(),
                                                         .devInput = input.devRoot(),
                                                         .wifiInterface = "veltrow-none0"});
    EXPECT_TRUE(backends->choice().bluez);
    EXPECT_TRUE(backends->choice().evdev);
    MemoryPreferences preferences;
    PosixSessionFiles files(folder);
    Monitor monitor(MonitorServices{.runtime = runtime,
                                    .preferences = preferences,
                                    .centrals = backends->centrals(),
                                    .sessionFiles = files,
                                    .radio = backends->radio(),
                                    .hid = backends->hid()});
    // The monitor is handed a full set of slots with ids from 1 to kSlotCount; the one with id 1
    // sits at index 0 and is the only one given a keypad.
    std::vector<Slot> slots;
    for (int id = 1; id <= kSlotCount; ++id) slots.emplace_back(id);
    slots[0] = Slot(1, kPad, "Judge Pad 1", "", "");
    ASSERT_TRUE(monitor.assign(slots));
    // Before the first reading exists this answers unassigned, so the waits below simply keep
    // polling instead of failing on a missing entry.
    const auto link = [&] {
      auto it = monitor.readings().find(1);
      return it == monitor.readings().end() ? Link::unassigned : it->second.link;
    };

    monitor.start();
    // The session samples every three seconds, so twenty seconds leave room for several samples.
    ASSERT_TRUE(runEventsUntil([&] { return link() == Link::connected; }, 20s))
        << monitor.radioStatus();
    EXPECT_EQ(monitor.radioStatus(), "Bluetooth on");
    // This strength comes from the BlueZ report, and "Mac report" is the label the monitor gives
    // that source here too. The next test covers the strength read from the link.
    EXPECT_EQ(monitor.readings().at(1).strength, -79);
    EXPECT_EQ(monitor.readings().at(1).source, "Mac report");
    EXPECT_EQ(monitor.wifi().label(), "Unavailable");
    // This machine's kernel has no Bluetooth: the adapter's fields say why no link is read.
    if (HciLinkSignal(systemHciSocketCalls()).prepare(0)) {
      EXPECT_EQ(monitor.controller().at("controller_linkSignal"), kNoKernelBluetooth);
    }

    // The drop is played on both sides: BlueZ reports the disconnection, and the input node hangs
    // up and disappears.
    bluez.command({"disconnect", "hci0", kPad});
    input.hangUp("event3");
    input.remove("event3");
    ASSERT_TRUE(runEventsUntil([&] { return link() == Link::disconnected; }, 20s));

    bluez.command({"connect", "hci0", kPad});
    // The node comes back under the same event name, with the keypad's address in lower case,
    // unlike kPad.
    input.addKeypad("event3", "Judge Pad 1", "c4:7c:8d:6a:11:01", "input40");
    ASSERT_TRUE(runEventsUntil([&] { return link() == Link::connected; }, 20s));
    // Stopping writes the "Session stopped" row, which is expected below as the last event.
    monitor.stop();
    ASSERT_TRUE(monitor.logURL());

    std::ifstream csv(*monitor.logURL());
    std::string line;
    std::getline(csv, line);  // the header
    std::vector<std::string> links;
    std::vector<std::string> events;
    while (std::getline(csv, line)) {
      // The cells used here are 2 for the kind of row, 3 for its detail, 4 for the keypad and 6
      // for its link. The size check guards these indexes.
      const auto row = cells(line);
      ASSERT_EQ(row.size(), 25u) << line;
      if (row[2] == "Sample") {
        EXPECT_EQ(row[4], "Keypad 1");
        // Adds a link only when it differs from the one before, so Connected, Connected,
        // Disconnected, Connected shrinks to three entries.
        if (links.empty() || links.back() != row[6]) links.push_back(row[6]);
      } else if (row[2] != "Environment sample") {
        events.push_back(row[2] + ": " + row[3]);
      }
    }
    // The samples before Bluetooth reported itself on have no connection to show.
    while (!links.empty() && links.front() != "Connected") links.erase(links.begin());
    EXPECT_EQ(links, (std::vector<std::string>{"Connected", "Disconnected", "Connected"}));
    // The last entry ends in a space because its detail cell is empty.
    const std::vector<std::string> expected{"Disconnected: Keypad 1", "Reconnected: Keypad 1",
                                            "Session stopped: "};
    // An ASSERT, because the last check steps back three places from the end of the list.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), "Session started: Monitoring every three seconds.");
    // Searched for anywhere in the list, since its place depends on when Bluetooth reports itself
    // on.
    EXPECT_NE(std::find(events.begin(), events.end(), "Bluetooth status: Bluetooth on"),
              events.end());
    EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()), expected);
  }
  // The keypad's HID link belongs to the system: nothing here ever dropped it.
  EXPECT_EQ(bluez.calls(testing::devicePath("hci0", kPad), "Disconnect"), 0);
  std::filesystem::remove_all(folder);
}

// The keypad stopped advertising once connected; its strength comes from its link.
TEST(LinuxSession, AConnectedKeypadsLinkSignalIsRecordedAsTheBluetoothLeLink) {
  if (!MockBluez::available()) GTEST_SKIP() << "python3-dbusmock is not installed";
  MockBluez bluez;
  ASSERT_TRUE(bluez.start()) << bluez.failure();
  bluez.command({"add-adapter", "hci0", "Judging laptop"});
  bluez.command({"add-device", "hci0", kPad, "Judge Pad 1"});
  bluez.command({"pair", "hci0", kPad});
  bluez.setDevice("hci0", kPad,
                  json{{"UUIDs", {"as", {"00001812-0000-1000-8000-00805f9b34fb"}}},
                       {"Appearance", {"q", 0x03C1}},
                       {"Class", {"u", 0}}});
  // With RSSI withdrawn before the keypad connects, the report has no strength to offer, so a
  // strength can only come from the link.
  bluez.command({"invalidate", "hci0", kPad, "RSSI"});
  bluez.command({"connect", "hci0", kPad});
  InputFixture input;
  std::ofstream(input.classRoot() / "event3" / "device" / "phys") << "00:01:02:03:04:05\n";

  // The backends get a pointer to this object, so it is declared outside the inner scope and
  // outlives them.
  testing::ScriptedHci kernel;
  kernel.links = {testing::link(kPad, 0x0040, hci::kLeLink)};
  int signal = -61;
  // Answers a read-RSSI command for the same handle it asked about. The parameters start after the
  // packet type, the two-byte opcode and the length, so the handle is in bytes 4 and 5, low byte
  // first: 0x40, 0x00 is 0x0040.
  kernel.answer = [&signal](const testing::Packet& command) {
    return std::vector<testing::Packet>{
        testing::readRssiComplete(static_cast<std::uint16_t>(command[4] | command[5] << 8), 0,
                                  static_cast<std::int8_t>(signal))};
  };

  std::string folder =
      (std::filesystem::temp_directory_path() / "veltrow-sessions-XXXXXX").string();
  ASSERT_TRUE(::mkdtemp(folder.data()));
  {
    QtRuntime runtime;
    // hciCalls puts the scripted kernel in place of the real HCI socket, so this test doesn't
    // depend on the machine's Bluetooth.
    auto backends =
        LinuxBackends::make(runtime, LinuxBackendOptions{.systemBus = bluez.address(),
                                                         .inputClass = input.classRoot(),
                                                         .devInput = input.devRoot(),
                                                         .wifiInterface = "veltrow-none0",
                                                         .hciCalls = &kernel});
    MemoryPreferences preferences;
    PosixSessionFiles files(folder);
    Monitor monitor(MonitorServices{.runtime = runtime,
                                    .preferences = preferences,
                                    .centrals = backends->centrals(),
                                    .sessionFiles = files,
                                    .radio = backends->radio(),
                                    .hid = backends->hid()});
    std::vector<Slot> slots;
    for (int id = 1; id <= kSlotCount; ++id) slots.emplace_back(id);
    slots[0] = Slot(1, kPad, "Judge Pad 1", "", "");
    ASSERT_TRUE(monitor.assign(slots));
    // Gives an empty string until slot 1 has a reading, so the wait below can start before the
    // first sample.
    const auto source = [&] {
      auto it = monitor.readings().find(1);
      return it == monitor.readings().end() ? std::string() : it->second.source;
    };
    monitor.start();
    ASSERT_TRUE(runEventsUntil([&] { return source() == "Bluetooth LE link"; }, 20s))
        << monitor.radioStatus();
    EXPECT_EQ(monitor.readings().at(1).strength, -61);
    // This field carries the reason why no link is read, so it must be absent once a link read has
    // worked.
    EXPECT_EQ(monitor.controller().count("controller_linkSignal"), 0u);
    monitor.stop();
    drainSerial(runtime);
    ASSERT_TRUE(monitor.logURL());

    std::ifstream csv(*monitor.logURL());
    std::string line;
    std::getline(csv, line);
    // The checks in the loop run only on matching rows; without this flag a log with no link
    // reading at all would pass.
    bool recorded = false;
    while (std::getline(csv, line)) {
      const auto row = cells(line);
      // Samples taken before the first link read can name another source, so they are passed over.
      if (row[2] != "Sample" || row[8] != "Bluetooth LE link") continue;
      recorded = true;
      EXPECT_EQ(row[6], "Connected");
      EXPECT_EQ(row[7], "-61");
      EXPECT_FALSE(row[9].empty()) << "the time of the link read";
    }
    EXPECT_TRUE(recorded);
  }
  std::filesystem::remove_all(folder);
}

// A keypad that was never paired: BlueZ forgets it the moment its link ends. The operator is
// told of a drop, not of a keypad missing from the report.
TEST(LinuxSession, AnUnpairedKeypadThatBlueZForgetsIsADrop) {
  if (!MockBluez::available()) GTEST_SKIP() << "python3-dbusmock is not installed";
  MockBluez bluez;
  ASSERT_TRUE(bluez.start()) << bluez.failure();
  bluez.command({"add-adapter", "hci0", "Judging laptop"});
  bluez.command({"add-device", "hci0", kPad, "Judge Pad 1"});
  // No pair command comes before this one, and that is what makes BlueZ forget the device on
  // disconnection.
  bluez.command({"connect", "hci0", kPad});
  InputFixture input;
  input.remove("event3");  // not an input device: its state comes from the report alone

  std::string folder =
      (std::filesystem::temp_directory_path() / "veltrow-sessions-XXXXXX").string();
  ASSERT_TRUE(::mkdtemp(folder.data()));
  {
    QtRuntime runtime;
    auto backends =
        LinuxBackends::make(runtime, LinuxBackendOptions{.systemBus = bluez.address(),
                                                         .inputClass = input.classRoot(),
                                                         .devInput = input.devRoot(),
                                                         .wifiInterface = "veltrow-none0"});
    MemoryPreferences preferences;
    PosixSessionFiles files(folder);
    Monitor monitor(MonitorServices{.runtime = runtime,
                                    .preferences = preferences,
                                    .centrals = backends->centrals(),
                                    .sessionFiles = files,
                                    .radio = backends->radio(),
                                    .hid = backends->hid()});
    std::vector<Slot> slots;
    for (int id = 1; id <= kSlotCount; ++id) slots.emplace_back(id);
    slots[0] = Slot(1, kPad, "Judge Pad 1", "", "");
    ASSERT_TRUE(monitor.assign(slots));
    const auto link = [&] {
      auto it = monitor.readings().find(1);
      return it == monitor.readings().end() ? Link::unassigned : it->second.link;
    };
    monitor.start();
    ASSERT_TRUE(runEventsUntil([&] { return link() == Link::connected; }, 20s))
        << monitor.radioStatus();

    bluez.command({"disconnect", "hci0", kPad});
    // Waits for any state other than connected and then checks which one came, so a wrong state
    // shows up by value and not as a timeout.
    ASSERT_TRUE(runEventsUntil([&] { return link() != Link::connected; }, 20s));
    EXPECT_EQ(link(), Link::disconnected);
    // The monitor has to keep the device after BlueZ has removed it, marked with a property that
    // says it was forgotten.
    ASSERT_TRUE(monitor.devices().contains(kPad));
    EXPECT_EQ(monitor.devices().at(kPad).properties.at("device_forgotten"), kForgottenDevice);
    monitor.stop();
    drainSerial(runtime);
    ASSERT_TRUE(monitor.logURL());

    std::ifstream csv(*monitor.logURL());
    std::string line;
    std::getline(csv, line);
    std::vector<std::string> events;
    while (std::getline(csv, line)) {
      const auto row = cells(line);
      // Keeps the events alone; the two kinds of periodic sample rows are left out.
      if (row[2] != "Sample" && row[2] != "Environment sample") events.push_back(row[2] + ": " + row[3]);
    }
    // Both halves are needed: the drop must be logged, and no event may speak of an unavailable
    // status.
    EXPECT_NE(std::find(events.begin(), events.end(), "Disconnected: Keypad 1"), events.end());
    for (const std::string& event : events) {
      EXPECT_EQ(event.find("Status unavailable"), std::string::npos) << event;
    }
  }
  std::filesystem::remove_all(folder);
}

// Known at start-up, before any keypad connects, so the window can say it at once.
TEST(LinuxBackends, SayWhenTheKernelHasNoBluetooth) {
  QtRuntime runtime;
  InputFixture input;
  testing::ScriptedHci kernel;
  // A negative errno, the one a socket call gives when the kernel lacks the address family.
  kernel.openResult = -EAFNOSUPPORT;
  auto backends = LinuxBackends::make(
      runtime, LinuxBackendOptions{.systemBus = "unix:path=/nonexistent/veltrow-bus",
                                   .inputClass = input.classRoot(),
                                   .devInput = input.devRoot(),
                                   .hciCalls = &kernel});
  ASSERT_TRUE(runEventsUntil([&] { return backends->linkSignalNote().has_value(); }));
  EXPECT_EQ(backends->linkSignalNote(), std::string(kNoKernelBluetooth));
  // One failed open settles the question; the kernel is not asked again while the note is awaited.
  EXPECT_EQ(kernel.opens, 1);

  // The opposite case, with a kernel that accepts the open. Success leaves no note to wait for, so
  // the test waits until the probe has closed its socket; only then does an absent note prove
  // anything.
  testing::ScriptedHci with;
  auto working = LinuxBackends::make(
      runtime, LinuxBackendOptions{.systemBus = "unix:path=/nonexistent/veltrow-bus",
                                   .inputClass = input.classRoot(),
                                   .devInput = input.devRoot(),
                                   .hciCalls = &with});
  ASSERT_TRUE(runEventsUntil([&] {
    // The list is shared with the code that closes the socket, so it is read under its mutex.
    std::lock_guard lock(with.mutex);
    return with.closed.size() == 1;
  }));
  EXPECT_EQ(working->linkSignalNote(), std::nullopt);
}

// This machine for real: often neither a system bus nor Bluetooth in the kernel, and the
// window is still told why no link is read.
TEST(LinuxBackends, WithoutASystemBusTheKernelIsStillAsked) {
  // On a machine with a system bus BlueZ would be chosen and the first check below would fail, so
  // the test skips when the variable is set and not empty or when either usual socket exists.
  const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
  if ((address && *address) || std::filesystem::exists("/run/dbus/system_bus_socket") ||
      std::filesystem::exists("/var/run/dbus/system_bus_socket")) {
    GTEST_SKIP() << "this machine has a system bus";
  }
  QtRuntime runtime;
  InputFixture input;
  testing::ScriptedHci kernel;
  kernel.openResult = -EAFNOSUPPORT;
  // No systemBus is given here, unlike in the other tests, so the choice rests on what the machine
  // has.
  auto backends = LinuxBackends::make(
      runtime, LinuxBackendOptions{.inputClass = input.classRoot(),
                                   .devInput = input.devRoot(),
                                   .hciCalls = &kernel});
  EXPECT_FALSE(backends->choice().bluez);
  ASSERT_TRUE(runEventsUntil([&] { return backends->linkSignalNote().has_value(); }));
  EXPECT_EQ(backends->linkSignalNote(), std::string(kNoKernelBluetooth));
}

TEST(LinuxBackends, ABusThatCannotBeReachedMakesBluetoothUnsupported) {
  QtRuntime runtime;
  InputFixture input;
  auto backends = LinuxBackends::make(
      runtime, LinuxBackendOptions{.systemBus = "unix:path=/nonexistent/veltrow-bus",
                                   .inputClass = input.classRoot() / "absent",
                                   .devInput = input.devRoot()});
  // A bus address that was given counts as a choice of BlueZ even if nothing answers there, while
  // an absent input class directory rules evdev out and leaves no HID source.
  EXPECT_TRUE(backends->choice().bluez);
  EXPECT_FALSE(backends->choice().evdev);
  EXPECT_EQ(backends->hid(), nullptr);
  const RadioSeams seams = backends->radio();
  ASSERT_NE(seams.report, nullptr);
  // With the bus out of reach the report and the cache still exist and answer with no value.
  EXPECT_EQ(seams.report->reportDocument(), std::nullopt);
  EXPECT_EQ(seams.cache->device("C4:7C:8D:6A:11:01"), std::nullopt);
  EXPECT_EQ(seams.linkSignal, nullptr);
  // Notes the central's state at each callback. It is declared before the central, so it is still
  // alive when the central is destroyed.
  struct StateRecorder final : BleCentralDelegate {
    std::vector<BleState> states;
    void centralDidUpdateState(BleCentral& central) override { states.push_back(central.state()); }
  } recorder;
  auto central = backends->centrals().makeCentral(&recorder);
  ASSERT_TRUE(runEventsUntil([&] { return !recorder.states.empty(); }));
  // Compares the whole list, so an earlier passing state such as unknown would fail the test too.
  EXPECT_EQ(recorder.states, std::vector<BleState>{BleState::unsupported});
}

}  // namespace
}  // namespace veltrow
