/*
 * Checks bytes for well-formed UTF-8 and turns ill-formed input into valid text by substituting
 * U+FFFD. Validation and decoding share one sequence check, which gives either a length to accept
 * or a length to replace, so they cannot disagree. Decoding validates first and rebuilds the text
 * only when that fails.
 */
#include "model/utf8.h"

#include <cstdint>
#include <cstring>

namespace veltrow {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence starting at `i`, or 0 with `bad` set to the length of the
// maximal ill-formed subpart to replace.
std::size_t sequenceAt(const unsigned char* s, std::size_t size, std::size_t i, std::size_t& bad) {
  const unsigned char c = s[i];
  std::size_t need = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    // Only the second byte has a narrowed range. After E0 or F0 the raised lower bound rejects
    // overlong forms; after F4 the lowered upper bound stops at U+10FFFF.
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    bad = 1;
    return 0;
  }
  std::size_t j = 1;
  for (; j <= need; ++j) {
    if (i + j >= size) break;
    const unsigned char t = s[i + j];
    const unsigned char low = j == 1 ? lo : 0x80;
    const unsigned char high = j == 1 ? hi : 0xBF;
    if (t < low || t > high) break;
  }
  if (j > need) return need + 1;
  // `j` counts the lead byte and the continuations accepted, so it is at least 1 and the caller
  // always advances. For E2 82 41, 41 fails at j = 2: two bytes become one replacement and "A" is
  // read afresh.
  bad = j;
  return 0;
}

bool allASCII(const unsigned char* s, std::size_t size) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s + i, 8);
    // The mask tests the top bit of all eight bytes at once, so byte order does not matter.
    if (word & 0x8080808080808080ull) return false;
  }
  for (; i < size; ++i) {
    if (s[i] & 0x80) return false;
  }
  return true;
}

}  // namespace

bool isValidUTF8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  if (allASCII(s, size)) return true;
  for (std::size_t i = 0; i < size;) {
    // Most text is ASCII with the odd separator; step over ASCII a word at a time.
    while (i + 8 <= size) {
      std::uint64_t word;
      std::memcpy(&word, s + i, 8);
      if (word & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i == size) break;
    std::size_t bad = 0;
    const std::size_t n = sequenceAt(s, size, i, bad);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string decodeUTF8(std::string_view bytes) {
  if (isValidUTF8(bytes)) return std::string(bytes);
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::string out;
  out.reserve(size + 8);
  for (std::size_t i = 0; i < size;) {
    std::size_t bad = 0;
    const std::size_t n = sequenceAt(s, size, i, bad);
    if (n == 0) {
      out.append(kReplacement);
      i += bad;
    } else {
      out.append(bytes.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace veltrow
