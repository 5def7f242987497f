#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

namespace veltrow {

// A capability bitmap as sysfs writes it ("capabilities/key" and friends): hexadecimal words
// of `wordBits` bits, most significant word first, separated by spaces, leading zero words
// left out. Bit n stands for code n. Example: "120013" holds bits 0, 1, 4, 17 and 20.
// None when the text holds anything but hex words and white space.
std::optional<std::set<unsigned>> parseCapabilityBitmap(std::string_view text,
                                                        unsigned wordBits = sizeof(long) * 8);

// What kind of input device the capabilities describe.
enum class InputKind {
  keyboard,  // every letter key
  keypad,    // the ten keypad digits without the letters
  mouse,     // relative X and Y with a left button
  consumer,  // only media and system keys
  other,
};

// `events` from capabilities/ev, `keys` from capabilities/key, `relative` from capabilities/rel.
InputKind classifyInput(const std::set<unsigned>& events, const std::set<unsigned>& keys,
                        const std::set<unsigned>& relative);

// The HID usage of a key code: the keyboard page (0x07) for the keys of a keyboard and keypad
// ("KEY_A" gives 0x07/0x04, "KEY_KPENTER" 0x07/0x58), the consumer page (0x0C) for media and
// system keys ("KEY_VOLUMEUP" gives 0x0C/0xE9, and usage 0 for a key without a usage of its own).
// None for buttons (mouse, joystick, …) and codes that are not keys.
struct HidUsage {
  std::uint32_t page = 0;
  std::uint32_t usage = 0;

  bool operator==(const HidUsage&) const = default;
};
std::optional<HidUsage> hidUsage(unsigned keyCode);

}  // namespace veltrow
