#include "model/text.h"

#include <cctype>

namespace veltrow {
namespace {

bool isSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

unsigned char fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Unicode white space that may surround pasted text: NBSP, LINE SEPARATOR, PARAGRAPH SEPARATOR,
// NEL and the ideographic space. Returns the byte length of the sequence at `i`, or 0.
std::size_t unicodeSpaceAt(std::string_view s, std::size_t i) {
  auto starts = [&](std::string_view seq) { return s.substr(i, seq.size()) == seq; };
  for (std::string_view seq : {"\u00A0", "\u2028", "\u2029", "\u0085", "\u3000"}) {
    if (starts(seq)) return seq.size();
  }
  return 0;
}

std::size_t unicodeSpaceEndingAt(std::string_view s, std::size_t end) {
  for (std::string_view seq : {"\u00A0", "\u2028", "\u2029", "\u0085", "\u3000"}) {
    if (end >= seq.size() && s.substr(end - seq.size(), seq.size()) == seq) return seq.size();
  }
  return 0;
}

}  // namespace

std::string trimmed(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end) {
    if (isSpace(static_cast<unsigned char>(text[begin]))) {
      ++begin;
    } else if (std::size_t n = unicodeSpaceAt(text, begin); n > 0 && begin + n <= end) {
      begin += n;
    } else {
      break;
    }
  }
  while (end > begin) {
    if (isSpace(static_cast<unsigned char>(text[end - 1]))) {
      --end;
    } else if (std::size_t n = unicodeSpaceEndingAt(text, end); n > 0 && end - n >= begin) {
      end -= n;
    } else {
      break;
    }
  }
  return std::string(text.substr(begin, end - begin));
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  }
  return out;
}

std::string lastCharacters(std::string_view text, std::size_t n) {
  std::size_t count = 0;
  std::size_t pos = text.size();
  while (pos > 0 && count < n) {
    --pos;
    // Step over continuation bytes to the start of the code point.
    while (pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) --pos;
    ++count;
  }
  return std::string(text.substr(pos));
}

int naturalCompare(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[j]);
    if (isDigit(ca) && isDigit(cb)) {
      std::size_t ia = i;
      std::size_t jb = j;
      while (ia < a.size() && a[ia] == '0') ++ia;
      while (jb < b.size() && b[jb] == '0') ++jb;
      std::size_t ea = ia;
      std::size_t eb = jb;
      while (ea < a.size() && isDigit(static_cast<unsigned char>(a[ea]))) ++ea;
      while (eb < b.size() && isDigit(static_cast<unsigned char>(b[eb]))) ++eb;
      const std::size_t la = ea - ia;
      const std::size_t lb = eb - jb;
      if (la != lb) return la < lb ? -1 : 1;
      for (std::size_t k = 0; k < la; ++k) {
        if (a[ia + k] != b[jb + k]) return a[ia + k] < b[jb + k] ? -1 : 1;
      }
      i = ea;
      j = eb;
      continue;
    }
    const unsigned char fa = fold(ca);
    const unsigned char fb = fold(cb);
    if (fa != fb) return fa < fb ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace veltrow
