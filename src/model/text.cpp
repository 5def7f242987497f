#include "model/text.h"

#include <cctype>

#include <fmt/format.h>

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

std::size_t whiteSpaceAt(std::string_view text, std::size_t i) {
  if (i >= text.size()) return 0;
  if (isSpace(static_cast<unsigned char>(text[i]))) return 1;
  return unicodeSpaceAt(text, i);
}

std::string_view trimmedView(std::string_view text) {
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
  return text.substr(begin, end - begin);
}

std::string trimmed(std::string_view text) {
  return std::string(trimmedView(text));
}

std::string dbmText(std::optional<int> value) {
  return value ? fmt::format("{} dBm", *value) : std::string(kAbsent);
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  }
  return out;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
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

std::string naturalSortKey(std::string_view text) {
  std::string key;
  key.reserve(text.size() + 4);
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!isDigit(c)) {
      key.push_back(static_cast<char>(fold(c)));
      ++i;
      continue;
    }
    // A run of digits compares by value: leading zeros go, then the run's length, then its
    // digits. The length byte stays within '0'…'9', so a run still sorts against any other
    // character exactly as a digit would.
    std::size_t start = i;
    while (start < text.size() && text[start] == '0') ++start;
    std::size_t end = start;
    while (end < text.size() && isDigit(static_cast<unsigned char>(text[end]))) ++end;
    const std::size_t length = end - start;
    if (length <= 8) {
      key.push_back(static_cast<char>('0' + length));
    } else {
      key.push_back('9');
      for (int shift = 24; shift >= 0; shift -= 8) {
        key.push_back(static_cast<char>((length >> shift) & 0xFF));
      }
    }
    key.append(text.substr(start, length));
    i = end;
  }
  return key;
}

int naturalCompare(std::string_view a, std::string_view b) {
  return naturalSortKey(a).compare(naturalSortKey(b));
}

}  // namespace veltrow
