#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace veltrow {

inline std::uint64_t load64(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline std::uint32_t load32(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Equality of two byte ranges of the same, usually short, length: labels such as a device name
// are compared a word at a time with overlapping loads, without a loop or a library call.
inline bool sameBytes(const char* a, const char* b, std::size_t n) {
  if (n >= 8) {
    if (n <= 16) return load64(a) == load64(b) && load64(a + n - 8) == load64(b + n - 8);
    if (n <= 32) {
      return load64(a) == load64(b) && load64(a + 8) == load64(b + 8) &&
             load64(a + n - 16) == load64(b + n - 16) && load64(a + n - 8) == load64(b + n - 8);
    }
    return std::memcmp(a, b, n) == 0;
  }
  if (n >= 4) return load32(a) == load32(b) && load32(a + n - 4) == load32(b + n - 4);
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

inline bool same(std::string_view a, std::string_view b) {
  return a.size() == b.size() && sameBytes(a.data(), b.data(), a.size());
}

}  // namespace veltrow
