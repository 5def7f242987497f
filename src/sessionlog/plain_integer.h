#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace veltrow {

// More than nineteen digits after the sign at `digitsAt`: only leading zeros keep so many in
// range; they are left to the library. Apart, so that the usual few digits inline.
[[gnu::noinline]] inline bool readLongPlainInteger(std::string_view text, std::size_t digitsAt,
                                                   long long& value) {
  if (text[digitsAt] == '+' || text[digitsAt] == '-') return false;  // a second sign
  const char* first = text[0] == '-' ? text.data() : text.data() + digitsAt;
  const auto result = std::from_chars(first, text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// An optional sign and decimal digits only, within the 64-bit range, into `value`; false for
// anything else. The log reader takes its numbers with it and the writer leaves such cells
// unguarded, so both sides agree on what a number is. A flag and a plain value rather than an
// optional: the reader parses cells one after another, and each optional passed back through
// memory stalled its store forwarding.
inline bool readPlainInteger(std::string_view text, long long& value) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  const bool negative = n > 0 && text[0] == '-';
  if (n > 0 && (text[0] == '+' || negative)) i = 1;
  if (i == n) return false;
  if (n - i > 19) return readLongPlainInteger(text, i, value);
  // Nineteen digits or fewer always fit in 64 unsigned bits.
  std::uint64_t magnitude = 0;
  for (; i < n; ++i) {
    const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
    if (digit > 9) return false;
    magnitude = magnitude * 10 + digit;
  }
  constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<long long>::max());
  if (magnitude > largest + (negative ? 1 : 0)) return false;
  value = negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
  return true;
}

inline std::optional<long long> plainInteger(std::string_view text) {
  long long value = 0;
  if (!readPlainInteger(text, value)) return std::nullopt;
  return value;
}

}  // namespace veltrow
