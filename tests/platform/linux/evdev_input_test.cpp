/*
 * Drives an evdev-backed HID input source and the keypad press listener on top of it against a
 * scripted device tree. The fixture supplies a class folder and a device folder, and tests add,
 * remove or hang up devices and write key events into them. EvdevInput turns these into listed
 * services and, for opened services, into value callbacks that arrive while the Qt event loop
 * runs. That is why tests write keys first and then spin the loop until a condition holds. Listing
 * is checked first, then press listening, then raw delivery, and finally the rules that decide
 * whether the user may listen at all.
 */
#include "platform/linux/evdev/evdev_input.h"

#include <gtest/gtest.h>

#include <linux/input.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>
#include <thread>

#include "identify/keypad_press_listener.h"
#include "platform/linux/evdev/input_events.h"
#include "platform/linux/evdev/key_event_block.h"
#include "platform/linux/peripheral_identifier.h"
#include "platform/linux/support/input_fixture.h"
#include "platform/qt/qt_runtime.h"
#include "platform/qt/support/event_loop.h"

namespace veltrow {
namespace {

using namespace std::chrono_literals;
using testing::InputFixture;
using testing::runEventsUntil;

// Expected identifiers are computed from this address joined with the device's own, so it has to
// agree with the adapter that the fixture reports for its Bluetooth devices.
const std::string kAdapter = "F0:18:98:2A:4C:7E";

// An absent key gives "(none)", so a table row can expect absence just like a value. A property
// that is present but holds another type makes std::get throw, which fails the test instead of
// passing as absent.
std::string text(const HidProperties& p, std::string_view key) {
  auto it = p.find(key);
  return it == p.end() ? "(none)" : std::get<std::string>(it->second);
}

// Absence reads as -1, which no expected page, usage, vendor or product number here equals.
std::int64_t number(const HidProperties& p, std::string_view key) {
  auto it = p.find(key);
  return it == p.end() ? -1 : std::get<std::int64_t>(it->second);
}

// Member order matters: input_ is built from runtime_ and the fixture's folders, so both must be
// declared before it. Destruction runs the other way round, and input_ goes while they still
// exist.
class EvdevInputTest : public ::testing::Test {
 protected:
  // Presses come after the listener was armed, as a person's would.
  void pause() { std::this_thread::sleep_for(2ms); }

  QtRuntime runtime_;
  InputFixture fixture_;
  EvdevInput input_{runtime_, fixture_.options()};
};

// One expected row of the listing. The index is the position in the list, so the order of services
// is tested as well. Page and usage are HID numbers: page 1 with usage 7 is a keypad, 6 a keyboard
// and 2 a mouse, while page 0x0C with usage 1 is a consumer control.
struct ListedCase {
  std::size_t index;
  const char* transport;
  std::int64_t page;
  std::int64_t usage;
  const char* address;
  const char* product;
};

TEST_F(EvdevInputTest, ListsEveryEventDeviceWithItsProperties) {
  const auto services = input_.services();
  ASSERT_TRUE(services);
  ASSERT_EQ(services->size(), 5u);
  const ListedCase cases[] = {
      {0, "Bluetooth", 1, 7, "C4:7C:8D:6A:11:01", "Judge Pad 1"},
      {1, "Bluetooth", 1, 6, "5C:F3:70:AA:BB:CC", "Compact Keyboard"},
      {2, "Bluetooth", 0x0C, 1, "5C:F3:70:AA:BB:CC", "Compact Keyboard Consumer Control"},
      {3, "USB", 1, 6, "(none)", "USB Keyboard"},
      {4, "Bluetooth", 1, 2, "D8:3A:DD:01:02:03", "Travel Mouse"},
  };
  for (const ListedCase& c : cases) {
    const HidProperties& p = services->at(c.index).properties;
    EXPECT_EQ(text(p, HidProperty::transport), c.transport) << c.index;
    EXPECT_EQ(number(p, HidProperty::primaryUsagePage), c.page) << c.index;
    EXPECT_EQ(number(p, HidProperty::primaryUsage), c.usage) << c.index;
    EXPECT_EQ(text(p, HidProperty::deviceAddress), c.address) << c.index;
    EXPECT_EQ(text(p, HidProperty::product), c.product) << c.index;
  }
  const HidProperties& pad = services->front().properties;
  EXPECT_EQ(text(pad, HidProperty::physicalDeviceUniqueID),
            peripheralIdentifier(kAdapter, "C4:7C:8D:6A:11:01")->text());
  EXPECT_EQ(text(pad, "DeviceNode"), (fixture_.devRoot() / "event3").string());
  EXPECT_EQ(number(pad, "VendorID"), 0x05AC);
  EXPECT_EQ(number(pad, "ProductID"), 0x0255);
  // The USB keyboard has no device address, as its row above shows, and so no identifier can be
  // derived for it either.
  EXPECT_EQ(text(services->at(3).properties, HidProperty::physicalDeviceUniqueID), "(none)");
}

TEST_F(EvdevInputTest, AttachedKeypadsAreTheBluetoothKeypadsAndKeyboards) {
  // Five services shrink to two entries. The USB keyboard and the mouse drop out, and the two
  // services at 5C:F3:70:AA:BB:CC fall under one key, which carries the keyboard's name and not
  // that of its consumer control.
  const auto attached = KeypadPressListener::attachedKeypads(input_);
  ASSERT_TRUE(attached);
  EXPECT_EQ(*attached,
            (AttachedKeypadMap{
                {"C4:7C:8D:6A:11:01",
                 {"Judge Pad 1", peripheralIdentifier(kAdapter, "C4:7C:8D:6A:11:01")}},
                {"5C:F3:70:AA:BB:CC",
                 {"Compact Keyboard", peripheralIdentifier(kAdapter, "5C:F3:70:AA:BB:CC")}},
            }));
  // The identifier is fixed by its namespace and name, whatever the run.
  EXPECT_EQ(attached->at("C4:7C:8D:6A:11:01").peripheralID->text(),
            Uuid::fromName(*Uuid::parse("37E368FE-7679-4E6F-AD3F-DE42616C42CB"),
                           "F0:18:98:2A:4C:7E/C4:7C:8D:6A:11:01")
                .text());
}

TEST_F(EvdevInputTest, WithoutTheInputClassFolderNothingCanBeListed) {
  // Just the class folder is absent; the device folder is real. The result must be a failed
  // listing and not an empty one, so that callers can tell "cannot look" from "no devices".
  EvdevInput missing(runtime_, EvdevOptions{fixture_.classRoot() / "absent", fixture_.devRoot()});
  EXPECT_FALSE(missing.services());
  EXPECT_FALSE(KeypadPressListener::attachedKeypads(missing));
  EXPECT_FALSE(missing.listenAccessGranted());
}

TEST_F(EvdevInputTest, ServiceIdsStayForADeviceAndAreNeverReused) {
  const auto first = input_.services();
  const auto again = input_.services();
  ASSERT_TRUE(first && again);
  EXPECT_EQ(*first, *again);
  const HidServiceID pad = first->front().id;

  fixture_.remove("event3");
  // The same node name, product and address come back, so nothing but the reconnection itself can
  // account for a new id. An id kept from before the removal therefore cannot end up naming the
  // new arrival.
  fixture_.addKeypad("event3", "Judge Pad 1", "c4:7c:8d:6a:11:01", "input30");
  const auto back = input_.services();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->size(), 5u);
  EXPECT_EQ(text(back->front().properties, HidProperty::product), "Judge Pad 1");
  EXPECT_NE(back->front().id, pad);
  for (const HidService& service : *first) {
    if (service.id != pad) {
      EXPECT_NE(back->front().id, service.id);
    }
  }
}

TEST_F(EvdevInputTest, TheGenerationAdvancesWhenADeviceComesWhileListing) {
  // Without a working watch the counter would have nothing to advance it, so this is settled
  // first. Reading the counter twice then shows that a read alone does not move it.
  ASSERT_TRUE(input_.watchingChanges());
  const std::uint64_t before = input_.registryGeneration();
  EXPECT_EQ(input_.registryGeneration(), before);
  fixture_.addKeypad("event8", "Judge Pad 2", "c4:7c:8d:6a:11:02", "input31");
  EXPECT_GT(input_.registryGeneration(), before);
}

class PressListening : public EvdevInputTest {
 protected:
  // Arms the listener for keypad number 2. The callback records who was pressed, and the text it
  // returns becomes the listener's message. The pause at the end gives later keys a time stamp
  // after the arming; keys sent without it could count as old.
  void start() {
    listener_.start(2, [this](const std::string& address, const std::string& name) {
      pressed_.push_back(address + " " + name);
      return "Keypad 2 is " + name + ".";
    });
    ASSERT_TRUE(listener_.listening()) << listener_.message();
    pause();
  }

  // Members of the derived class are destroyed before those of the base, so the listener goes
  // while input_ and runtime_ are still alive.
  KeypadPressListener listener_{runtime_, input_};
  std::vector<std::string> pressed_;
};

TEST_F(PressListening, TheFirstKeyDownOnAKeypadIdentifiesIt) {
  fixture_.key("event3", KEY_KP1, 1, std::chrono::system_clock::now() - 10s);  // before arming
  start();
  EXPECT_EQ(listener_.message(),
            "Press and release a key on the physical keypad for Keypad 2. If it was asleep, press "
            "again after it connects.");
  // Keys on devices that are not Bluetooth keypads are not listened to.
  fixture_.key("event6", KEY_A, 1);
  fixture_.key("event7", BTN_LEFT, 1);
  fixture_.key("event3", KEY_KP5, 2);  // a repeat is no press
  fixture_.key("event3", KEY_KP5, 1);
  // Identification comes with the key down, before any release. Listening goes on until the key is
  // up again, which the second half of the test relies on.
  ASSERT_TRUE(runEventsUntil([&] { return listener_.identified(); }));
  EXPECT_EQ(pressed_, std::vector<std::string>{"C4:7C:8D:6A:11:01 Judge Pad 1"});
  EXPECT_EQ(listener_.message(), "Keypad 2 is Judge Pad 1.");
  // A second keypad pressed meanwhile changes nothing; the release ends the listening.
  fixture_.key("event4", KEY_B, 1);
  fixture_.key("event3", KEY_KP5, 0);
  ASSERT_TRUE(runEventsUntil([&] { return !listener_.listening(); }));
  EXPECT_EQ(pressed_.size(), 1u);
  EXPECT_EQ(listener_.message(), "Keypad 2 is Judge Pad 1.");
}

TEST_F(PressListening, AMediaKeyOnAKeyboardIdentifiesItToo) {
  start();
  // Volume up belongs to the consumer page and not the keyboard page, so this passes only if the
  // listener opens both pages for a keyboard.
  fixture_.key("event4", KEY_VOLUMEUP, 1);
  ASSERT_TRUE(runEventsUntil([&] { return listener_.identified(); }));
  EXPECT_EQ(pressed_, std::vector<std::string>{"5C:F3:70:AA:BB:CC Compact Keyboard"});
}

TEST_F(PressListening, AKeypadThatConnectsWhileListeningIsOpened) {
  start();
  fixture_.addKeypad("event8", "Judge Pad 2", "c4:7c:8d:6a:11:02", "input31");
  // Its first key may come before its arrival was seen; the one after it counts.
  ASSERT_TRUE(runEventsUntil([&] {
    // The key is written inside the condition, so each turn of the loop sends another press until
    // one lands after the device was opened. A single press sent ahead of the loop could be lost.
    fixture_.key("event8", KEY_KPENTER, 1);
    return listener_.identified();
  }));
  EXPECT_EQ(pressed_, std::vector<std::string>{"C4:7C:8D:6A:11:02 Judge Pad 2"});
}

TEST_F(PressListening, AKeypadThatGoesAwayEndsItsStreamQuietly) {
  start();
  // Hanging up ends the stream that is already open, and removing takes the device out of the
  // tree. The key on event4 then shows that losing one stream leaves the others working.
  fixture_.hangUp("event3");
  fixture_.remove("event3");
  fixture_.key("event4", KEY_Q, 1);
  ASSERT_TRUE(runEventsUntil([&] { return listener_.identified(); }));
  EXPECT_EQ(pressed_, std::vector<std::string>{"5C:F3:70:AA:BB:CC Compact Keyboard"});
}

TEST_F(PressListening, KeyEventsAreKeptFromTheApplicationWhileListening) {
  // Counts key events that reach the object's own event(). sendEvent runs application-wide event
  // filters first and delivers synchronously, so an unchanged count means that the event was
  // stopped on the way, with no loop needed.
  struct Counter : QObject {
    int keys = 0;
    bool event(QEvent* e) override {
      if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) ++keys;
      return QObject::event(e);
    }
  } receiver;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
  QCoreApplication::sendEvent(&receiver, &press);
  EXPECT_EQ(receiver.keys, 1);
  start();
  QKeyEvent during(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
  QCoreApplication::sendEvent(&receiver, &during);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, "5");
  QCoreApplication::sendEvent(&receiver, &release);
  QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_Q, Qt::ControlModifier);
  // A new key event starts out accepted, so it is cleared first; accepted afterwards can then only
  // come from the delivery. Accepting a ShortcutOverride tells Qt that the key is taken, which
  // keeps Ctrl+Q from firing as a shortcut.
  shortcut.ignore();
  QCoreApplication::sendEvent(&receiver, &shortcut);
  EXPECT_TRUE(shortcut.isAccepted());
  EXPECT_EQ(receiver.keys, 1);
  listener_.stop();
  QKeyEvent after(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
  QCoreApplication::sendEvent(&receiver, &after);
  EXPECT_EQ(receiver.keys, 2);
}

TEST_F(EvdevInputTest, OpeningFailsForAGoneDeviceAndClosingTwiceIsHarmless) {
  const auto services = input_.services();
  ASSERT_TRUE(services);
  const HidServiceID pad = services->front().id;
  fixture_.remove("event3");
  // The id was valid when listed, but its device has gone since. The next call uses an id that was
  // not taken from the listing; both must report failure and not throw.
  EXPECT_FALSE(input_.open(pad, {kHidPageKeyboard}, [](std::int32_t, const HidValue&) {}));
  EXPECT_FALSE(input_.open(0xDEAD, {kHidPageKeyboard}, [](std::int32_t, const HidValue&) {}));
  // Nothing was opened under this id, so even the first close has no stream to end.
  input_.close(pad);
  input_.close(pad);
}

TEST_F(EvdevInputTest, DeliversDownsAndUpsOnTheOpenedPagesWithSteadyStamps) {
  const auto services = input_.services();
  ASSERT_TRUE(services);
  const HidServiceID keyboard = services->at(1).id;
  std::vector<HidValue> values;
  ASSERT_TRUE(
      input_.open(keyboard, {kHidPageKeyboard}, [&](std::int32_t result, const HidValue& value) {
        EXPECT_EQ(result, kHidSuccess);
        values.push_back(value);
      }));
  const auto stamp = std::chrono::system_clock::now() - 3s;
  // Read right beside the wall-clock stamp, so both name nearly the same moment on two clocks.
  // Events carry wall time, while delivered values carry steady time.
  const auto steadyBefore = std::chrono::steady_clock::now() - 3s;
  fixture_.key("event4", KEY_A, 1, stamp);
  fixture_.key("event4", KEY_VOLUMEUP, 1, stamp);  // consumer page: not opened
  fixture_.key("event4", KEY_A, 0, stamp);
  ASSERT_TRUE(runEventsUntil([&] { return values.size() == 2; }));
  EXPECT_EQ(values[0].service, keyboard);
  EXPECT_EQ(values[0].usagePage, kHidPageKeyboard);
  // Usages are HID numbers and not evdev codes: the A key is 0x04 on the keyboard page, whereas
  // KEY_A is 30.
  EXPECT_EQ(values[0].usage, 0x04u);
  EXPECT_EQ(values[0].integerValue, 1);
  EXPECT_EQ(values[0].bytes, Bytes{1});
  EXPECT_EQ(values[1].bytes, Bytes{0});
  // Three seconds old on the steady clock too (the two clocks were read a moment apart).
  EXPECT_GE(values[0].timestamp, steadyBefore - 1s);
  // With a second of slack each way, the accepted age runs from two to about four seconds. A value
  // stamped on delivery would have an age near zero and fail here.
  EXPECT_LE(values[0].timestamp, std::chrono::steady_clock::now() - 2s);

  input_.close(keyboard);
  fixture_.key("event4", KEY_B, 1);
  // One turn of the loop gives a stream that was still open the chance to deliver, so the
  // unchanged count means something.
  QCoreApplication::processEvents();
  EXPECT_EQ(values.size(), 2u);
}

// listenAccess takes the nodes and two questions about a path: does it exist, and can it be read.
// The Bluetooth keypad event3 decides when it exists, so a readable USB keyboard cannot make up
// for it. When no listed node exists, or none is listed, there is nothing to refuse and access
// counts as granted.
TEST(ListenAccess, IsRefusedWhenAKeypadNodeCannotBeRead) {
  const std::vector<InputNode> nodes{
      {.event = "event3", .node = "/dev/input/event3", .bus = 0x0005, .kind = InputKind::keypad},
      {.event = "event6", .node = "/dev/input/event6", .bus = 0x0003, .kind = InputKind::keyboard},
      {.event = "event7", .node = "/dev/input/event7", .bus = 0x0005, .kind = InputKind::mouse},
  };
  const auto all = [](const std::string&) { return true; };
  const auto none = [](const std::string&) { return false; };
  const auto only = [](std::string path) {
    return [path](const std::string& p) { return p == path; };
  };
  EXPECT_TRUE(listenAccess(nodes, all, all));
  EXPECT_FALSE(listenAccess(nodes, all, none));
  EXPECT_FALSE(listenAccess(nodes, all, only("/dev/input/event6")));
  EXPECT_TRUE(listenAccess(nodes, all, only("/dev/input/event3")));
  // Asleep: no keypad node; the other nodes tell whether input can be read.
  EXPECT_TRUE(listenAccess(nodes, only("/dev/input/event6"), all));
  EXPECT_FALSE(listenAccess(nodes, only("/dev/input/event6"), none));
  EXPECT_TRUE(listenAccess(nodes, none, none));
  EXPECT_TRUE(listenAccess({}, all, none));
}

// The permission check on the real file system, as a user without the input group. Run in a
// child process that gives up root first, since root may read every node.
TEST_F(EvdevInputTest, NodesTheUserCannotReadRefuseListening) {
  EXPECT_TRUE(input_.listenAccessGranted());
  std::filesystem::permissions(fixture_.devRoot() / "event3", std::filesystem::perms::none);
  // Repeats the access decision with the real file system answering both questions. access()
  // judges by the real user id, which setuid changes too when root calls it, so the child gets the
  // other user's answer.
  const auto check = [&] {
    const auto nodes = listInputNodes(fixture_.classRoot(), fixture_.devRoot());
    const auto exists = [](const std::string& p) { return ::access(p.c_str(), F_OK) == 0; };
    const auto readable = [](const std::string& p) { return ::access(p.c_str(), R_OK) == 0; };
    return nodes && listenAccess(*nodes, exists, readable);
  };
  // With no permission bits set even the owner is refused, so an ordinary user can run the check
  // directly without a child.
  if (::geteuid() != 0) {
    EXPECT_FALSE(check());
    EXPECT_FALSE(input_.listenAccessGranted());
    EXPECT_FALSE(input_.requestListenAccess());
    return;
  }
  // The fixture's own folder is private to its owner; the other user must be able to list it.
  ::chmod(fixture_.devRoot().parent_path().parent_path().c_str(), 0755);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group has to go first: once the user id is dropped, the process may no longer change its
    // group. The child leaves through _exit, so it neither runs the fixture's destructors nor
    // carries on with the remaining tests.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    // A failed listing would also make check() false and look like a refusal, so it gets an exit
    // code of its own.
    if (!listInputNodes(fixture_.classRoot(), fixture_.devRoot())) ::_exit(2);
    ::_exit(check() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: granted, 2: not listed, 3: could not drop root";
}

}  // namespace
}  // namespace veltrow
