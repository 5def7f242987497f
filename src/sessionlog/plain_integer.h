#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace veltrow {

// An optional sign and decimal digits only, within the 64-bit range; none for anything else.
// The log reader takes its numbers with it and the writer leaves such cells unguarded, so both
// sides agree on what a number is.
inline std::optional<long long> plainInteger(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  const bool negative = n > 0 && text[0] == '-';
  if (n > 0 && (text[0] == '+' || negative)) i = 1;
  if (i == n) return std::nullopt;
  if (n - i > 19) {
    // Only leading zeros keep so many digits in range; leave those to the library.
    if (text[i] == '+' || text[i] == '-') return std::nullopt;  // a second sign
    long long value = 0;
    const char* first = negative ? text.data() : text.data() + i;
    const auto result = std::from_chars(first, text.data() + n, value);
    if (result.ec != std::errc() || result.ptr != text.data() + n) return std::nullopt;
    return value;
  }
  // Nineteen digits or fewer always fit in 64 unsigned bits.
  std::uint64_t magnitude = 0;
  for (; i < n; ++i) {
    const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
    if (digit > 9) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<long long>::max());
  if (magnitude > largest + (negative ? 1 : 0)) return std::nullopt;
  return negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
}

}  // namespace veltrow
