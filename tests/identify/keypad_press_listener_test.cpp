/*
 * Drives a KeypadPressListener through a fake input layer and a clock the tests advance by hand,
 * to pin down how one Bluetooth keypad is picked by its first key press. A test calls start() with
 * a slot and a handler, sends key values through the fake, then checks what the handler was given
 * and which message, timers, open devices and arrival watches remain. The handler's returned text
 * becomes the listener's message, so a result can be followed from press to display. Time passes
 * only through advance(), which lets the 30-second limit and the short wait after a release be
 * tested to the millisecond.
 */
#include <gtest/gtest.h>

#include "identify/keypad_press_listener.h"
#include "seams/manual_runtime.h"
#include "support/fake_hid.h"
#include "model/platform_texts.h"

namespace veltrow {
namespace {

using namespace std::chrono_literals;

// The slot number is part of the text, so this matches only after a start for slot 3, which is the
// default of handler() too.
constexpr char kInstructionSlot3[] =
    "Press and release a key on the physical keypad for Keypad 3. If it was asleep, press again "
    "after it connects.";
// This platform's words for the missing permission.
constexpr std::string_view kPermission = veltrow::kPlatformTexts.inputPermission;
constexpr char kWatchFailed[] = "Could not watch for Bluetooth keypads. Try again.";
constexpr char kNoPress[] = "No key press received. Wake the keypad and try again.";

class KeypadPressListenerTest : public ::testing::Test {
 protected:
  // The two addresses are written differently on purpose: padA in lower case with dashes, padB in
  // upper case with colons. Tests expect the handler to get "AA:BB:CC:DD:EE:01" for padA, so they
  // also cover the address being normalised.
  KeypadPressListenerTest() {
    listener.setOnChange([this] { ++changes; });
    padA = hid.add(FakeHid::bluetoothKeypad("aa-bb-cc-dd-ee-01", "Pad A"));
    padB = hid.add(FakeHid::bluetoothKeypad("AA:BB:CC:DD:EE:02", "Pad B"));
  }

  // Records each press and returns the text that tests later expect as the listener's message. The
  // slot is captured here, because the listener passes the handler only an address and a name.
  KeypadPressListener::PressHandler handler(int slot = 3) {
    return [this, slot](const std::string& address, const std::string& name) {
      presses.emplace_back(address, name);
      return "Selected " + address + " for Keypad " + std::to_string(slot) + ".";
    };
  }

  // Nothing of the listener is left in the runtime or the input layer.
  void expectReleased() {
    // The message and slot are not checked here. The message is meant to outlive listening, so
    // each test states the one it expects.
    EXPECT_FALSE(listener.listening());
    EXPECT_FALSE(listener.identified());
    EXPECT_EQ(runtime.activeTimers(), 0u);
    EXPECT_EQ(hid.openDevices(), 0u);
    EXPECT_EQ(hid.arrivalWatches(), 0u);
    EXPECT_FALSE(hid.keyEventsBlocked());
  }

  // Order matters: the listener holds on to the runtime and the input layer, so it is declared
  // after both and destroyed before them.
  ManualRuntime runtime;
  FakeHid hid{&runtime};
  KeypadPressListener listener{runtime, hid};
  HidServiceID padA = 0;
  HidServiceID padB = 0;
  std::vector<std::pair<std::string, std::string>> presses;
  int changes = 0;
};

TEST_F(KeypadPressListenerTest, StartArmsOnBluetoothKeypadsOnly) {
  // Starts from a Bluetooth keypad's properties and changes the transport alone, so nothing else
  // can explain why this device stays closed.
  const HidServiceID usb = hid.add([] {
    auto p = FakeHid::bluetoothKeypad("AA:BB:CC:DD:EE:03", "Desk");
    p[std::string(HidProperty::transport)] = std::string("USB");
    return p;
  }());

  listener.start(3, handler());

  EXPECT_EQ(listener.slotID(), 3);
  EXPECT_EQ(listener.message(), kInstructionSlot3);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(hid.keyEventsBlocked());
  EXPECT_EQ(runtime.activeTimers(), 1u);
  EXPECT_EQ(hid.openDevices(), 2u);
  EXPECT_FALSE(hid.isOpen(usb));
  // Only key and media-key input is asked for.
  const std::vector<std::uint32_t> pages{kHidPageKeyboard, kHidPageConsumer};
  // Vector equality includes order, so the keyboard page has to be requested before the consumer
  // page.
  EXPECT_EQ(hid.inputPages(padA), pages);
  EXPECT_EQ(hid.inputPages(padB), pages);
  EXPECT_EQ(hid.accessRequests(), 0u);
}

TEST_F(KeypadPressListenerTest, InputMonitoringPermission) {
  // One row per permission outcome: held already, given when asked, or refused. The requests
  // column also proves that nobody is asked when access already exists.
  struct Case {
    const char* name;
    bool granted;
    bool grantOnRequest;
    std::size_t requests;
    bool listening;
    std::string_view message;
  };
  const Case cases[] = {
      {"already allowed", true, false, 0, true, kInstructionSlot3},
      {"allowed when asked", false, true, 1, true, kInstructionSlot3},
      {"refused", false, false, 1, false, kPermission},
  };
  for (const auto& c : cases) {
    // Each row gets its own runtime, input layer and listener, so a request count or a grant from
    // one row can't leak into the next.
    ManualRuntime rt;
    FakeHid input{&rt};
    input.add(FakeHid::bluetoothKeypad("AA:BB:CC:DD:EE:01"));
    input.setAccessGranted(c.granted);
    input.setGrantOnRequest(c.grantOnRequest);
    KeypadPressListener l{rt, input};

    l.start(3, [](const std::string&, const std::string&) { return std::string("chosen"); });

    EXPECT_EQ(input.accessRequests(), c.requests) << c.name;
    EXPECT_EQ(l.listening(), c.listening) << c.name;
    EXPECT_EQ(l.message(), c.message) << c.name;
    // A refused start must leave nothing behind. The checks are spelled out because
    // expectReleased() looks at the fixture's objects, not these.
    if (!c.listening) {
      EXPECT_EQ(l.slotID(), std::nullopt) << c.name;
      EXPECT_EQ(input.openDevices(), 0u) << c.name;
      EXPECT_EQ(input.arrivalWatches(), 0u) << c.name;
      EXPECT_EQ(rt.activeTimers(), 0u) << c.name;
      EXPECT_FALSE(input.keyEventsBlocked()) << c.name;
    }
    l.stop();
  }
}

TEST_F(KeypadPressListenerTest, ArrivalWatchFailureLeavesItIdle) {
  hid.setWatchAvailable(false);
  listener.start(3, handler());
  EXPECT_EQ(listener.message(), kWatchFailed);
  EXPECT_EQ(listener.slotID(), std::nullopt);
  expectReleased();
}

TEST_F(KeypadPressListenerTest, RefusedStartEndsAnEarlierListening) {
  // The first start succeeds and holds devices, a timer and a watch. The second is refused, yet
  // must still release what the first one held.
  listener.start(1, handler(1));
  hid.setAccessGranted(false);
  listener.start(3, handler());
  EXPECT_EQ(listener.message(), kPermission);
  expectReleased();
}

TEST_F(KeypadPressListenerTest, FirstPressIdentifiesAndReleaseEndsListening) {
  listener.start(3, handler());
  runtime.advance(1);
  ASSERT_TRUE(hid.keyDown(padA));

  const std::vector<std::pair<std::string, std::string>> expected{{"AA:BB:CC:DD:EE:01", "Pad A"}};
  EXPECT_EQ(presses, expected);
  EXPECT_EQ(listener.message(), "Selected AA:BB:CC:DD:EE:01 for Keypad 3.");
  EXPECT_TRUE(listener.identified());
  EXPECT_EQ(listener.slotID(), 3);

  // Holding the key keeps listening, and the key events still kept from the windows.
  runtime.advance(5);
  EXPECT_TRUE(listener.listening());
  hid.keyUp(padA);
  // The wait runs from the release, not from the press five seconds earlier: 0.149 s after keyUp
  // it is still listening, and at 0.150 s it has ended. Key events stay blocked until then.
  runtime.advance(0.149);
  EXPECT_TRUE(listener.listening());
  EXPECT_TRUE(hid.keyEventsBlocked());
  runtime.advance(0.001);
  expectReleased();
  EXPECT_EQ(listener.message(), "Selected AA:BB:CC:DD:EE:01 for Keypad 3.");
  EXPECT_EQ(presses.size(), 1u);
}

TEST_F(KeypadPressListenerTest, OnlyTheFirstOfTwoKeypadsCounts) {
  listener.start(3, handler());
  // Both keys are down at once, and the second press must neither replace the choice nor reach the
  // handler.
  hid.keyDown(padA);
  hid.keyDown(padB);
  // The other keypad's release does not end listening.
  hid.keyUp(padB);
  runtime.advance(1);
  EXPECT_TRUE(listener.listening());

  hid.keyUp(padA);
  runtime.advance(KeypadPressListener::kReleaseSeconds);
  EXPECT_FALSE(listener.listening());
  const std::vector<std::pair<std::string, std::string>> expected{{"AA:BB:CC:DD:EE:01", "Pad A"}};
  EXPECT_EQ(presses, expected);
}

TEST_F(KeypadPressListenerTest, RepeatedReleaseRestartsTheReleaseTimer) {
  listener.start(3, handler());
  hid.keyDown(padA);
  hid.keyUp(padA);
  // The second release comes 0.1 s after the first. At 0.2 s the first wait of 0.15 s would be
  // over, but only 0.1 s has passed since the second, so listening goes on until 0.25 s.
  runtime.advance(0.1);
  hid.keyUp(padA);
  // One timer in all: the second release replaces the pending wait instead of adding to it, and
  // the 30-second limit no longer runs beside it.
  EXPECT_EQ(runtime.activeTimers(), 1u);
  runtime.advance(0.1);
  EXPECT_TRUE(listener.listening());
  runtime.advance(0.05);
  EXPECT_FALSE(listener.listening());
}

TEST_F(KeypadPressListenerTest, KeyHeldBeforeStartAndReleasedAfterIsIgnored) {
  // Moves the clock on first, so that the key's timestamp lies half a second before start().
  runtime.advance(10);
  const auto heldAt = runtime.uptime();
  runtime.advance(0.5);
  listener.start(3, handler());

  // The down value was stamped before listening began and is delivered late.
  hid.keyDown(padA, heldAt);
  // With no accepted press before it, this release must not start the wait that ends listening;
  // the second that follows is far longer than that wait.
  hid.keyUp(padA);
  runtime.advance(1);
  EXPECT_TRUE(presses.empty());
  EXPECT_TRUE(listener.listening());
  EXPECT_FALSE(listener.identified());
  EXPECT_EQ(listener.message(), kInstructionSlot3);

  // A fresh press still identifies.
  hid.keyDown(padB);
  EXPECT_EQ(presses.size(), 1u);
}

TEST_F(KeypadPressListenerTest, ValueStampedExactlyAtArmingCounts) {
  // The clock stands still between this line and start(), so this is the exact moment of arming.
  // The limit is inclusive: one nanosecond earlier is ignored, the same instant counts.
  const auto armed = runtime.uptime();
  listener.start(3, handler());
  hid.keyDown(padA, armed - 1ns);
  EXPECT_TRUE(presses.empty());
  hid.keyDown(padA, armed);
  EXPECT_EQ(presses.size(), 1u);
}

TEST_F(KeypadPressListenerTest, KeypadConnectingAfterStartCanBeIdentified) {
  listener.start(3, handler());
  runtime.advance(4);
  const HidServiceID late = hid.add(FakeHid::bluetoothKeypad("aa-bb-cc-dd-ee-09", "Late Pad"));
  // Bluetooth like the others and different only in its primary usage, which is enough to keep it
  // closed even though it arrives while listening.
  const HidServiceID mouse = hid.add([] {
    auto p = FakeHid::bluetoothKeypad("AA:BB:CC:DD:EE:0A", "Mouse");
    p[std::string(HidProperty::primaryUsage)] = std::int64_t{2};
    return p;
  }());
  EXPECT_TRUE(hid.isOpen(late));
  EXPECT_FALSE(hid.isOpen(mouse));
  // The two keypads from the fixture plus the late one.
  EXPECT_EQ(hid.openDevices(), 3u);

  hid.keyDown(late);
  const std::vector<std::pair<std::string, std::string>> expected{
      {"AA:BB:CC:DD:EE:09", "Late Pad"}};
  EXPECT_EQ(presses, expected);

  // After stopping, arrivals open nothing.
  listener.stop();
  const HidServiceID after = hid.add(FakeHid::bluetoothKeypad("AA:BB:CC:DD:EE:0B"));
  EXPECT_FALSE(hid.isOpen(after));
}

TEST_F(KeypadPressListenerTest, DeviceThatCannotBeOpenedIsSkipped) {
  // One device failing to open must not fail the whole start: the other keypad is still opened and
  // the normal instruction is shown.
  hid.setOpenable(padA, false);
  listener.start(3, handler());
  EXPECT_FALSE(hid.isOpen(padA));
  EXPECT_TRUE(hid.isOpen(padB));
  EXPECT_EQ(listener.message(), kInstructionSlot3);
  hid.keyDown(padB);
  EXPECT_EQ(presses.size(), 1u);
}

TEST_F(KeypadPressListenerTest, NoPressWithinThirtySeconds) {
  listener.start(3, handler());
  runtime.advance(29.999);
  EXPECT_TRUE(listener.listening());
  EXPECT_EQ(listener.message(), kInstructionSlot3);
  runtime.advance(0.001);
  EXPECT_EQ(listener.message(), kNoPress);
  expectReleased();
  EXPECT_TRUE(presses.empty());
}

TEST_F(KeypadPressListenerTest, IdentifiedKeyNeverReleasedStopsAtThirtySecondsKeepingResult) {
  listener.start(3, handler());
  hid.keyDown(padA);
  // No release arrives, so the limit counted from start() ends listening. The message must stay
  // the selection and not turn into the no-press text.
  runtime.advance(30);
  EXPECT_EQ(listener.message(), "Selected AA:BB:CC:DD:EE:01 for Keypad 3.");
  expectReleased();
}

TEST_F(KeypadPressListenerTest, PressWhileAnotherApplicationIsActiveIsIgnored) {
  listener.start(3, handler());
  hid.setApplicationActive(false);
  hid.keyDown(padA);
  hid.keyUp(padA);
  EXPECT_TRUE(presses.empty());
  EXPECT_FALSE(listener.identified());

  hid.setApplicationActive(true);
  // Had the earlier press on padA been remembered, padB would now be the second keypad and be
  // ignored.
  hid.keyDown(padB);
  EXPECT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].second, "Pad B");
}

TEST_F(KeypadPressListenerTest, WhichValuesArePressesAndReleases) {
  // A press needs a successful delivery, a requested page and at least one non-zero byte; each
  // failing row breaks just one of these.
  struct Case {
    const char* name;
    std::uint32_t page;
    Bytes bytes;
    std::int32_t result;
    bool identifies;
  };
  const Case cases[] = {
      {"key down", kHidPageKeyboard, {1}, kHidSuccess, true},
      {"media key down", kHidPageConsumer, {0x01}, kHidSuccess, true},
      {"one non-zero byte among several", kHidPageKeyboard, {0, 0, 4, 0}, kHidSuccess, true},
      {"all bytes zero", kHidPageKeyboard, {0, 0, 0}, kHidSuccess, false},
      {"no bytes", kHidPageKeyboard, {}, kHidSuccess, false},
      {"failed delivery", kHidPageKeyboard, {1}, -536870212, false},
      {"pointer button page is not asked for", 0x09, {1}, kHidSuccess, false},
  };
  for (const auto& c : cases) {
    presses.clear();
    listener.start(3, handler());
    // Stamped at the same instant as start(), which the inclusive limit accepts, so timing can't
    // be why a row fails to identify.
    hid.send(HidValue{.service = padA,
                      .timestamp = runtime.uptime(),
                      .usagePage = c.page,
                      .usage = 0x04,
                      .bytes = c.bytes},
             c.result);
    EXPECT_EQ(!presses.empty(), c.identifies) << c.name;
    EXPECT_EQ(listener.identified(), c.identifies) << c.name;
    listener.stop();
  }
}

TEST_F(KeypadPressListenerTest, EmptyValueFromTheIdentifiedKeypadIsItsRelease) {
  listener.start(3, handler());
  hid.keyDown(padA, kHidPageConsumer, 0xE9);
  // Carries no bytes and names no usage, unlike the press before it. It still counts as the
  // release because it comes from the identified keypad.
  hid.send(HidValue{.service = padA, .timestamp = runtime.uptime(), .usagePage = kHidPageConsumer});
  runtime.advance(KeypadPressListener::kReleaseSeconds);
  expectReleased();
}

TEST_F(KeypadPressListenerTest, StopReleasesEverythingAndKeepsTheMessage) {
  listener.start(3, handler());
  hid.keyDown(padA);
  hid.keyUp(padA);  // the release timer is running
  // Taken after the press and release, so the difference below measures stop() alone.
  const int before = changes;

  listener.stop();
  expectReleased();
  EXPECT_EQ(listener.slotID(), std::nullopt);
  EXPECT_EQ(listener.message(), "Selected AA:BB:CC:DD:EE:01 for Keypad 3.");
  EXPECT_EQ(changes, before + 1);

  // Stopping when idle publishes nothing; nothing reaches the handler any more.
  listener.stop();
  EXPECT_EQ(changes, before + 1);
  // The fake reports false here, where the same call returned true while the listener was armed.
  EXPECT_FALSE(hid.keyDown(padB));
  EXPECT_EQ(presses.size(), 1u);
}

TEST_F(KeypadPressListenerTest, NewStartReplacesTheEarlierOne) {
  std::vector<int> calledFor;
  listener.start(1, [&](const std::string&, const std::string&) {
    calledFor.push_back(1);
    return std::string("one");
  });
  // The first start would give up at 30 s. The second begins at 20 s and lasts until 50 s, so the
  // check at 35 s falls between the two and would fail if the old timer had survived.
  runtime.advance(20);
  listener.start(2, [&](const std::string&, const std::string&) {
    calledFor.push_back(2);
    return std::string("two");
  });
  EXPECT_EQ(listener.slotID(), 2);
  EXPECT_EQ(runtime.activeTimers(), 1u);
  EXPECT_EQ(hid.openDevices(), 2u);
  EXPECT_EQ(hid.arrivalWatches(), 1u);

  // The first start's give-up time has passed; the second still has its own 30 seconds.
  runtime.advance(15);
  EXPECT_TRUE(listener.listening());
  hid.keyDown(padB);
  EXPECT_EQ(calledFor, std::vector<int>{2});
  EXPECT_EQ(listener.message(), "two");
}

// The handler stops the listener while its press is still being handled. The text it returns
// afterwards must still become the message, without leaving the listener identified or armed
// again.
TEST_F(KeypadPressListenerTest, HandlerMayStopTheListener) {
  listener.start(3, [this](const std::string& address, const std::string&) {
    listener.stop();
    return "Selected " + address + ".";
  });
  hid.keyDown(padA);
  EXPECT_EQ(listener.message(), "Selected AA:BB:CC:DD:EE:01.");
  expectReleased();
}

TEST_F(KeypadPressListenerTest, PublishesOnlyRealChanges) {
  // The message is empty from the beginning, so setting it to empty is no change.
  listener.setMessage("");
  EXPECT_EQ(changes, 0);
  listener.start(3, handler());
  // A start alters the slot, the message and the listening state together, but is published once.
  // The press below likewise sets a message and the identified state in one notification.
  EXPECT_EQ(changes, 1);
  listener.setMessage(kInstructionSlot3);
  EXPECT_EQ(changes, 1);
  hid.keyDown(padA);
  EXPECT_EQ(changes, 2);
  hid.keyDown(padA);  // a second press changes nothing
  EXPECT_EQ(changes, 2);
  listener.setMessage("");
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(listener.message(), "");
}

// Uses no fixture, because the listener has to die in an inner scope while the runtime and input
// layer live on to be inspected.
TEST(KeypadPressListenerLifetime, DestroyingAnArmedListenerReleasesEverything) {
  ManualRuntime runtime;
  FakeHid hid{&runtime};
  const HidServiceID pad = hid.add(FakeHid::bluetoothKeypad("AA:BB:CC:DD:EE:01"));
  int changes = 0;
  {
    KeypadPressListener listener{runtime, hid};
    listener.setOnChange([&] { ++changes; });
    listener.start(1, [](const std::string&, const std::string&) { return std::string("x"); });
    ASSERT_EQ(hid.openDevices(), 1u);
  }
  // The single change came from start(); destruction releases everything without calling back.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(runtime.activeTimers(), 0u);
  EXPECT_EQ(hid.openDevices(), 0u);
  EXPECT_EQ(hid.arrivalWatches(), 0u);
  EXPECT_FALSE(hid.keyEventsBlocked());
  // Neither a key nor an arrival nor the clock reaches the destroyed listener.
  EXPECT_FALSE(hid.keyDown(pad));
  hid.add(FakeHid::bluetoothKeypad("AA:BB:CC:DD:EE:02"));
  // Runs well past the 30-second limit, so a timer left behind would fire into the destroyed
  // listener.
  runtime.advance(60);
}

}  // namespace
}  // namespace veltrow
