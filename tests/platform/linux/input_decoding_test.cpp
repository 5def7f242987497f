/*
 * Feeds hand-made text, files and input_event records to the evdev helpers and checks what comes
 * out, from capability bitmaps and device classes to HID values. The listing test writes its own
 * class tree under the temporary directory, so no real input device is opened. The decoder and
 * stream tests share one builder of kernel records. Both of those objects keep state between
 * calls, so the order of the calls inside such a test is part of what it checks.
 */
#include <gtest/gtest.h>

#include <linux/input.h>
#include <unistd.h>
#include <cstring>

#include "platform/linux/evdev/input_capabilities.h"
#include "platform/linux/evdev/input_events.h"
#include "platform/linux/evdev/input_registry.h"

#include <filesystem>
#include <fstream>

namespace veltrow {
namespace {

using namespace std::chrono_literals;

TEST(CapabilityBitmap, ReadsSysfsWordsMostSignificantFirst) {
  // 0x13 gives bits 0, 1 and 4, and 0x120000 gives bits 17 and 20.
  EXPECT_EQ(parseCapabilityBitmap("120013\n"), (std::set<unsigned>{0, 1, 4, 17, 20}));
  // The last word holds the lowest bits, so a 1 in the word before it is bit 64, or bit 32 when
  // the word size is given as 32.
  EXPECT_EQ(parseCapabilityBitmap("1 0"), (std::set<unsigned>{64}));
  EXPECT_EQ(parseCapabilityBitmap("1 0", 32), (std::set<unsigned>{32}));
  // Zero and empty text are both valid and give an empty set; the malformed texts below give a
  // false result instead.
  EXPECT_EQ(parseCapabilityBitmap("0"), std::set<unsigned>{});
  EXPECT_EQ(parseCapabilityBitmap(""), std::set<unsigned>{});
  EXPECT_FALSE(parseCapabilityBitmap("12g"));
  EXPECT_FALSE(parseCapabilityBitmap("-1"));
  // Nine hex digits need 33 bits, so with 32-bit words the text is refused, not cut down to zero.
  EXPECT_FALSE(parseCapabilityBitmap("100000000", 32));
}

// A device name in any bytes arrives as valid UTF-8, so the assignment that names it is saved.
TEST(ListInputNodes, NamesWithInvalidBytesBecomeValidText) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's tree; the removal
  // that follows clears what an earlier process with the same id may have left.
  const fs::path root = fs::temp_directory_path() / ("veltrow-input-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "class" / "event3" / "device");
  // 0xFF can't occur in UTF-8, and 0xC3 needs a continuation byte but is followed by a space. Each
  // becomes one replacement character, and the newline is dropped.
  std::ofstream(root / "class" / "event3" / "device" / "name") << "Pad \xFF\xC3 2\n";
  std::ofstream(root / "class" / "event3" / "device" / "uniq") << "aa:bb\x80\n";
  const auto nodes = listInputNodes(root / "class", root / "dev");
  // The tree goes before the assertions, because a failing ASSERT returns at once and would leave
  // it on disk.
  fs::remove_all(root);
  ASSERT_TRUE(nodes.has_value());
  ASSERT_EQ(nodes->size(), 1u);
  EXPECT_EQ(nodes->front().name, "Pad \uFFFD\uFFFD 2");
  EXPECT_EQ(nodes->front().uniq, "aa:bb\uFFFD");
}

TEST(ClassifyInput, TellsKeyboardsKeypadsMiceAndMediaKeys) {
  std::set<unsigned> letters;
  for (unsigned c : {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I,
                     KEY_J, KEY_K, KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R,
                     KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z}) {
    letters.insert(c);
  }
  std::set<unsigned> keypad{KEY_KP0, KEY_KP1, KEY_KP2, KEY_KP3, KEY_KP4,    KEY_KP5,
                            KEY_KP6, KEY_KP7, KEY_KP8, KEY_KP9, KEY_KPENTER};
  const std::set<unsigned> keys{EV_SYN, EV_KEY};
  EXPECT_EQ(classifyInput(keys, letters, {}), InputKind::keyboard);
  std::set<unsigned> both = letters;
  // Keypad keys added to a full alphabet don't change the answer: the letters decide.
  both.insert(keypad.begin(), keypad.end());
  EXPECT_EQ(classifyInput(keys, both, {}), InputKind::keyboard);
  EXPECT_EQ(classifyInput(keys, keypad, {}), InputKind::keypad);
  // One missing digit is enough for the device not to count as a keypad.
  keypad.erase(KEY_KP0);
  EXPECT_EQ(classifyInput(keys, keypad, {}), InputKind::other);
  EXPECT_EQ(classifyInput({EV_SYN, EV_KEY, EV_REL}, {BTN_LEFT, BTN_RIGHT}, {REL_X, REL_Y}),
            InputKind::mouse);
  // A button and a wheel without REL_X and REL_Y don't make a mouse.
  EXPECT_EQ(classifyInput({EV_SYN, EV_KEY, EV_REL}, {BTN_LEFT}, {REL_WHEEL}), InputKind::other);
  EXPECT_EQ(classifyInput(keys, {KEY_VOLUMEUP, KEY_PLAYPAUSE}, {}), InputKind::consumer);
  // One letter among media keys rules out a consumer device without making a keyboard.
  EXPECT_EQ(classifyInput(keys, {KEY_VOLUMEUP, KEY_A}, {}), InputKind::other);
  // The key codes count only when EV_KEY is among the event types.
  EXPECT_EQ(classifyInput({EV_SYN}, letters, {}), InputKind::other);
}

TEST(HidUsage, MapsKeysToTheKeyboardAndConsumerPages) {
  // Zero comes after nine on both the digit row and the keypad, hence 0x27 and 0x62. KEY_PROG1
  // still lands on the consumer page with usage 0, whereas buttons, code 0 and codes past KEY_MAX
  // have no usage at all.
  const std::pair<unsigned, std::optional<HidUsage>> cases[] = {
      {KEY_A, HidUsage{0x07, 0x04}},
      {KEY_Z, HidUsage{0x07, 0x1D}},
      {KEY_1, HidUsage{0x07, 0x1E}},
      {KEY_0, HidUsage{0x07, 0x27}},
      {KEY_ENTER, HidUsage{0x07, 0x28}},
      {KEY_F12, HidUsage{0x07, 0x45}},
      {KEY_KP1, HidUsage{0x07, 0x59}},
      {KEY_KP0, HidUsage{0x07, 0x62}},
      {KEY_KPENTER, HidUsage{0x07, 0x58}},
      {KEY_NUMLOCK, HidUsage{0x07, 0x53}},
      {KEY_LEFTSHIFT, HidUsage{0x07, 0xE1}},
      {KEY_RIGHTMETA, HidUsage{0x07, 0xE7}},
      {KEY_VOLUMEUP, HidUsage{0x0C, 0xE9}},
      {KEY_PLAYPAUSE, HidUsage{0x0C, 0xCD}},
      {KEY_PROG1, HidUsage{0x0C, 0x00}},
      {BTN_LEFT, std::nullopt},
      {BTN_SOUTH, std::nullopt},
      {BTN_TRIGGER_HAPPY1, std::nullopt},
      {0, std::nullopt},
      {KEY_MAX + 1, std::nullopt},
  };
  for (const auto& [code, usage] : cases) EXPECT_EQ(hidUsage(code), usage) << code;
}

TEST(SteadyTime, CarriesAWallClockStampOverByItsAge) {
  const auto steadyNow = std::chrono::steady_clock::time_point(1000s);
  const auto systemNow = std::chrono::system_clock::time_point(1'800'000'000s);
  // The stamp is 1,799,999,998.25 s, which is 1.75 s before systemNow, so the result lies 1.75 s
  // before steadyNow.
  EXPECT_EQ(steadyTime(1'799'999'998, 250'000, EventClock::realtime, steadyNow, systemNow),
            steadyNow - 1750ms);
  // A monotonic stamp is already on the steady clock and passes through as 987.5 s, whatever the
  // two current times are.
  EXPECT_EQ(steadyTime(987, 500'000, EventClock::monotonic, steadyNow, systemNow),
            std::chrono::steady_clock::time_point(987500ms));
}

input_event record(unsigned type, unsigned code, int value, long sec = 100, long usec = 0) {
  input_event e{};
  e.input_event_sec = sec;
  e.input_event_usec = usec;
  e.type = static_cast<__u16>(type);
  e.code = static_cast<__u16>(code);
  e.value = value;
  return e;
}

TEST(InputEventDecoder, GivesKeyDownsAndUpsOnTheWantedPages) {
  // Only the keyboard page is wanted, which is why the mute key further down gives nothing.
  InputEventDecoder decoder(7, {kHidPageKeyboard}, EventClock::monotonic);
  const auto now = std::chrono::steady_clock::now();
  const auto wall = std::chrono::system_clock::now();
  const auto down = decoder.decode(record(EV_KEY, KEY_KP5, 1, 100, 250), now, wall);
  ASSERT_TRUE(down);
  EXPECT_EQ(*down, (HidValue{.service = 7,
                             .timestamp = std::chrono::steady_clock::time_point(100s + 250us),
                             .usagePage = kHidPageKeyboard,
                             .usage = 0x5D,
                             .integerValue = 1,
                             .bytes = {1}}));
  EXPECT_EQ(decoder.decode(record(EV_KEY, KEY_KP5, 0), now, wall)->bytes, Bytes{0});
  // Value 2 is the kernel's autorepeat; a held key must not count as another key down.
  EXPECT_FALSE(decoder.decode(record(EV_KEY, KEY_KP5, 2), now, wall));
  EXPECT_FALSE(decoder.decode(record(EV_KEY, KEY_MUTE, 1), now, wall));
  EXPECT_FALSE(decoder.decode(record(EV_KEY, BTN_LEFT, 1), now, wall));
  EXPECT_FALSE(decoder.decode(record(EV_MSC, MSC_SCAN, 0x70022), now, wall));
  EXPECT_FALSE(decoder.decode(record(EV_REL, REL_X, 1), now, wall));
}

TEST(InputEventDecoder, DiscardsTheRestOfAReportAfterADrop) {
  InputEventDecoder decoder(1, {kHidPageKeyboard, kHidPageConsumer}, EventClock::monotonic);
  const auto now = std::chrono::steady_clock::now();
  const auto wall = std::chrono::system_clock::now();
  // After SYN_DROPPED the events up to and including the next SYN_REPORT are incomplete, so the
  // KEY_A press is swallowed although its page is wanted. The first event after that report
  // decodes again.
  EXPECT_FALSE(decoder.decode(record(EV_SYN, SYN_DROPPED, 0), now, wall));
  EXPECT_FALSE(decoder.decode(record(EV_KEY, KEY_A, 1), now, wall));
  EXPECT_FALSE(decoder.decode(record(EV_SYN, SYN_REPORT, 0), now, wall));
  EXPECT_TRUE(decoder.decode(record(EV_KEY, KEY_MUTE, 1), now, wall));
}

TEST(InputEventStream, KeepsPartialRecordsForLater) {
  InputEventStream stream;
  const input_event a = record(EV_KEY, KEY_A, 1);
  const input_event b = record(EV_KEY, KEY_B, 0);
  std::vector<std::uint8_t> bytes(sizeof a + sizeof b);
  std::memcpy(bytes.data(), &a, sizeof a);
  std::memcpy(bytes.data() + sizeof a, &b, sizeof b);
  // Five bytes are less than one record, so they have to be kept until more arrive.
  stream.append(bytes.data(), 5);
  EXPECT_FALSE(stream.next());
  // The stream has now been given one whole record plus the first five bytes of the second.
  stream.append(bytes.data() + 5, sizeof a);
  const auto first = stream.next();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->code, KEY_A);
  EXPECT_FALSE(stream.next());
  stream.append(bytes.data() + 5 + sizeof a, sizeof b - 5);
  const auto second = stream.next();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->code, KEY_B);
  EXPECT_EQ(second->value, 0);
  EXPECT_FALSE(stream.next());
}

}  // namespace
}  // namespace veltrow
