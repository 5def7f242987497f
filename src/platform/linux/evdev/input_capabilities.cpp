#include "platform/linux/evdev/input_capabilities.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <vector>

#include "seams/hid_input.h"

namespace veltrow {
namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

constexpr std::array<unsigned, 26> kLetters{
    KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
    KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};

constexpr std::array<unsigned, 10> kKeypadDigits{KEY_KP0, KEY_KP1, KEY_KP2, KEY_KP3, KEY_KP4,
                                                 KEY_KP5, KEY_KP6, KEY_KP7, KEY_KP8, KEY_KP9};

// The keyboard page, as the kernel's HID input layer maps it onto key codes.
const std::map<unsigned, std::uint32_t>& keyboardUsages() {
  static const std::map<unsigned, std::uint32_t> kUsages = [] {
    std::map<unsigned, std::uint32_t> m;
    for (std::size_t i = 0; i < kLetters.size(); ++i)
      m[kLetters[i]] = 0x04 + static_cast<std::uint32_t>(i);
    constexpr std::array<unsigned, 10> kDigits{KEY_1, KEY_2, KEY_3, KEY_4, KEY_5,
                                               KEY_6, KEY_7, KEY_8, KEY_9, KEY_0};
    for (std::size_t i = 0; i < kDigits.size(); ++i)
      m[kDigits[i]] = 0x1E + static_cast<std::uint32_t>(i);
    constexpr std::array<unsigned, 12> kFunction{KEY_F1, KEY_F2, KEY_F3, KEY_F4,  KEY_F5,  KEY_F6,
                                                 KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11, KEY_F12};
    for (std::size_t i = 0; i < kFunction.size(); ++i)
      m[kFunction[i]] = 0x3A + static_cast<std::uint32_t>(i);
    for (unsigned code = KEY_F13; code <= KEY_F24; ++code) m[code] = 0x68 + (code - KEY_F13);
    constexpr std::array<unsigned, 9> kKeypadOneToNine{KEY_KP1, KEY_KP2, KEY_KP3, KEY_KP4, KEY_KP5,
                                                       KEY_KP6, KEY_KP7, KEY_KP8, KEY_KP9};
    for (std::size_t i = 0; i < kKeypadOneToNine.size(); ++i) {
      m[kKeypadOneToNine[i]] = 0x59 + static_cast<std::uint32_t>(i);
    }
    const std::pair<unsigned, std::uint32_t> rest[] = {
        {KEY_ENTER, 0x28},      {KEY_ESC, 0x29},         {KEY_BACKSPACE, 0x2A},
        {KEY_TAB, 0x2B},        {KEY_SPACE, 0x2C},       {KEY_MINUS, 0x2D},
        {KEY_EQUAL, 0x2E},      {KEY_LEFTBRACE, 0x2F},   {KEY_RIGHTBRACE, 0x30},
        {KEY_BACKSLASH, 0x31},  {KEY_SEMICOLON, 0x33},   {KEY_APOSTROPHE, 0x34},
        {KEY_GRAVE, 0x35},      {KEY_COMMA, 0x36},       {KEY_DOT, 0x37},
        {KEY_SLASH, 0x38},      {KEY_CAPSLOCK, 0x39},    {KEY_SYSRQ, 0x46},
        {KEY_SCROLLLOCK, 0x47}, {KEY_PAUSE, 0x48},       {KEY_INSERT, 0x49},
        {KEY_HOME, 0x4A},       {KEY_PAGEUP, 0x4B},      {KEY_DELETE, 0x4C},
        {KEY_END, 0x4D},        {KEY_PAGEDOWN, 0x4E},    {KEY_RIGHT, 0x4F},
        {KEY_LEFT, 0x50},       {KEY_DOWN, 0x51},        {KEY_UP, 0x52},
        {KEY_NUMLOCK, 0x53},    {KEY_KPSLASH, 0x54},     {KEY_KPASTERISK, 0x55},
        {KEY_KPMINUS, 0x56},    {KEY_KPPLUS, 0x57},      {KEY_KPENTER, 0x58},
        {KEY_KP0, 0x62},        {KEY_KPDOT, 0x63},       {KEY_102ND, 0x64},
        {KEY_COMPOSE, 0x65},    {KEY_POWER, 0x66},       {KEY_KPEQUAL, 0x67},
        {KEY_KPCOMMA, 0x85},    {KEY_KPLEFTPAREN, 0xB6}, {KEY_KPRIGHTPAREN, 0xB7},
        {KEY_LEFTCTRL, 0xE0},   {KEY_LEFTSHIFT, 0xE1},   {KEY_LEFTALT, 0xE2},
        {KEY_LEFTMETA, 0xE3},   {KEY_RIGHTCTRL, 0xE4},   {KEY_RIGHTSHIFT, 0xE5},
        {KEY_RIGHTALT, 0xE6},   {KEY_RIGHTMETA, 0xE7},
    };
    for (const auto& [code, usage] : rest) m[code] = usage;
    return m;
  }();
  return kUsages;
}

// The consumer page: media transport, volume and application keys.
const std::map<unsigned, std::uint32_t>& consumerUsages() {
  static const std::map<unsigned, std::uint32_t> kUsages{
      {KEY_MENU, 0x40},         {KEY_BRIGHTNESSUP, 0x6F}, {KEY_BRIGHTNESSDOWN, 0x70},
      {KEY_PLAYCD, 0xB0},       {KEY_PAUSECD, 0xB1},      {KEY_RECORD, 0xB2},
      {KEY_FASTFORWARD, 0xB3},  {KEY_REWIND, 0xB4},       {KEY_NEXTSONG, 0xB5},
      {KEY_PREVIOUSSONG, 0xB6}, {KEY_STOPCD, 0xB7},       {KEY_EJECTCD, 0xB8},
      {KEY_PLAYPAUSE, 0xCD},    {KEY_MUTE, 0xE2},         {KEY_VOLUMEUP, 0xE9},
      {KEY_VOLUMEDOWN, 0xEA},   {KEY_CONFIG, 0x183},      {KEY_MAIL, 0x18A},
      {KEY_CALC, 0x192},        {KEY_SEARCH, 0x221},      {KEY_HOMEPAGE, 0x223},
      {KEY_BACK, 0x224},        {KEY_FORWARD, 0x225},
  };
  return kUsages;
}

bool isButton(unsigned code) {
  return (code >= BTN_MISC && code < KEY_OK) || (code >= BTN_DPAD_UP && code <= BTN_DPAD_RIGHT) ||
         (code >= BTN_TRIGGER_HAPPY && code <= BTN_TRIGGER_HAPPY40);
}

}  // namespace

std::optional<std::set<unsigned>> parseCapabilityBitmap(std::string_view text, unsigned wordBits) {
  std::vector<std::uint64_t> words;
  std::size_t i = 0;
  while (i < text.size()) {
    if (isSpace(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !isSpace(text[end])) ++end;
    std::uint64_t word = 0;
    const auto [stop, error] = std::from_chars(text.data() + i, text.data() + end, word, 16);
    if (error != std::errc() || stop != text.data() + end) return std::nullopt;
    if (wordBits < 64 && (word >> wordBits) != 0) return std::nullopt;
    words.push_back(word);
    i = end;
  }
  std::set<unsigned> bits;
  for (std::size_t w = 0; w < words.size(); ++w) {
    const std::uint64_t word = words[words.size() - 1 - w];
    for (unsigned b = 0; b < wordBits && b < 64; ++b) {
      if ((word >> b) & 1) bits.insert(static_cast<unsigned>(w) * wordBits + b);
    }
  }
  return bits;
}

InputKind classifyInput(const std::set<unsigned>& events, const std::set<unsigned>& keys,
                        const std::set<unsigned>& relative) {
  const auto hasAll = [&](const auto& codes) {
    return std::all_of(codes.begin(), codes.end(), [&](unsigned c) { return keys.contains(c); });
  };
  if (events.contains(EV_KEY)) {
    if (hasAll(kLetters)) return InputKind::keyboard;
    if (hasAll(kKeypadDigits)) return InputKind::keypad;
  }
  if (events.contains(EV_REL) && relative.contains(REL_X) && relative.contains(REL_Y) &&
      keys.contains(BTN_LEFT)) {
    return InputKind::mouse;
  }
  if (events.contains(EV_KEY) && !keys.empty()) {
    const auto& consumer = consumerUsages();
    const bool onlyConsumer = std::all_of(
        keys.begin(), keys.end(), [&](unsigned c) { return consumer.contains(c) || isButton(c); });
    const bool anyConsumer =
        std::any_of(keys.begin(), keys.end(), [&](unsigned c) { return consumer.contains(c); });
    if (onlyConsumer && anyConsumer) return InputKind::consumer;
  }
  return InputKind::other;
}

std::optional<HidUsage> hidUsage(unsigned keyCode) {
  if (keyCode == 0 || keyCode > KEY_MAX || isButton(keyCode)) return std::nullopt;
  if (auto it = keyboardUsages().find(keyCode); it != keyboardUsages().end()) {
    return HidUsage{kHidPageKeyboard, it->second};
  }
  if (auto it = consumerUsages().find(keyCode); it != consumerUsages().end()) {
    return HidUsage{kHidPageConsumer, it->second};
  }
  return HidUsage{kHidPageConsumer, 0};
}

}  // namespace veltrow
