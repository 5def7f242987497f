#include "model/text.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>

#include "model/utf8.h"

namespace veltrow {
namespace {

bool isSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The byte length of the white space beyond ASCII that starts at `i`, or 0: the rest of the
// Unicode White_Space property, U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029,
// U+202F, U+205F and U+3000. Their UTF-8 forms start with C2, E1, E2 or E3.
std::size_t unicodeSpaceAt(std::string_view s, std::size_t i) {
  const auto at = [&](std::size_t k) {
    return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u;
  };
  switch (at(0)) {
    case 0xC2:
      return at(1) == 0x85 || at(1) == 0xA0 ? 2 : 0;
    case 0xE1:
      return at(1) == 0x9A && at(2) == 0x80 ? 3 : 0;
    case 0xE2:
      if (at(1) == 0x80) {
        const unsigned c = at(2);
        return (c >= 0x80 && c <= 0x8A) || c == 0xA8 || c == 0xA9 || c == 0xAF ? 3 : 0;
      }
      return at(1) == 0x81 && at(2) == 0x9F ? 3 : 0;
    case 0xE3:
      return at(1) == 0x80 && at(2) == 0x80 ? 3 : 0;
    default:
      return 0;
  }
}

std::size_t unicodeSpaceEndingAt(std::string_view s, std::size_t end) {
  if (end >= 2 && unicodeSpaceAt(s, end - 2) == 2) return 2;
  if (end >= 3 && unicodeSpaceAt(s, end - 3) == 3) return 3;
  return 0;
}

// The collator of the user's locale, case-insensitive (secondary strength: accents count,
// case does not) and with runs of digits compared by value. The POSIX locale's tailoring
// orders case apart, so it falls back to the root order. One per thread: a collator is not
// safe to share while in use.
const icu::Collator& collator() {
  thread_local const std::unique_ptr<icu::Collator> instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale& locale = icu::Locale::getDefault();
    const bool posix = std::string_view(locale.getName()) == "en_US_POSIX" ||
                       std::string_view(locale.getLanguage()).empty();
    std::unique_ptr<icu::Collator> made(
        icu::Collator::createInstance(posix ? icu::Locale::getRoot() : locale, status));
    if (U_FAILURE(status) || !made) {
      status = U_ZERO_ERROR;
      made.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    made->setStrength(icu::Collator::SECONDARY);
    made->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    return made;
  }();
  return *instance;
}

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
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

std::string oneLine(std::string_view text) {
  const std::string valid = decodeUTF8(text);
  std::string out;
  out.reserve(valid.size());
  bool gap = false;
  for (std::size_t i = 0; i < valid.size();) {
    const auto byte = static_cast<unsigned char>(valid[i]);
    std::size_t length = 1;
    bool control = byte < 0x20 || byte == 0x7F;
    if (byte == 0xC2 && i + 1 < valid.size()) {
      length = 2;
      control = static_cast<unsigned char>(valid[i + 1]) <= 0x9F;  // C1: U+0080 to U+009F
    } else if (byte == 0xE2 && i + 2 < valid.size()) {
      length = 3;
      // U+2028 LINE SEPARATOR and U+2029 PARAGRAPH SEPARATOR.
      control = static_cast<unsigned char>(valid[i + 1]) == 0x80 &&
                (static_cast<unsigned char>(valid[i + 2]) == 0xA8 ||
                 static_cast<unsigned char>(valid[i + 2]) == 0xA9);
    } else if (byte >= 0xC0) {
      length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    }
    if (control) {
      gap = true;
    } else {
      // Controls between two spaces leave the one space.
      const bool spaced = !out.empty() && out.back() == ' ';
      if (gap && !spaced && byte != ' ') out.push_back(' ');
      if (!(gap && spaced && byte == ' ')) out.append(valid, i, length);
      gap = false;
    }
    i += length;
  }
  return trimmed(out);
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
  // Nearby advertisers share a few dozen names, sorted again after every sample: each name's
  // key is worked out once and kept (a bounded store, emptied when full).
  thread_local std::unordered_map<std::string, std::string> known;
  if (auto it = known.find(std::string(text)); it != known.end()) return it->second;
  const icu::UnicodeString u = unicode(text);
  std::string key(static_cast<std::size_t>(std::max(text.size() * 2, std::size_t{16})), '\0');
  int32_t length = collator().getSortKey(u, reinterpret_cast<uint8_t*>(key.data()),
                                         static_cast<int32_t>(key.size()));
  if (length > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<std::size_t>(length));
    length = collator().getSortKey(u, reinterpret_cast<uint8_t*>(key.data()), length);
  }
  key.resize(length > 0 ? static_cast<std::size_t>(length - 1) : 0);  // without the final 0
  if (known.size() >= 4096) known.clear();
  known.emplace(text, key);
  return key;
}

namespace {

bool isPrintableAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

// The order of two texts that are equal, or printable ASCII alike but for one number in the
// same place ("Keypad 2" and "Keypad 10"): the numbers decide it in every locale's collation,
// since the bytes around them are the same. Loading the collator was most of a short
// command's run, and such pairs are most of what is sorted. None for any other pair, and for a
// number with a leading zero or too long for a 64-bit value, which the collator decides.
std::optional<int> byTheNumberAlone(std::string_view a, std::string_view b) {
  if (a == b) return 0;
  std::size_t at = static_cast<std::size_t>(
      std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
  while (at > 0 && isAsciiDigit(a[at - 1])) --at;
  using Number = std::pair<std::uint64_t, std::size_t>;  // the value, and where it ends
  auto number = [at](std::string_view text) -> std::optional<Number> {
    std::size_t end = at;
    while (end < text.size() && isAsciiDigit(text[end])) ++end;
    const std::size_t digits = end - at;
    if (digits == 0 || digits > 18 || (text[at] == '0' && digits > 1)) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = at; i < end; ++i) value = value * 10 + static_cast<unsigned>(text[i] - '0');
    return Number{value, end};
  };
  const auto x = number(a);
  const auto y = number(b);
  if (!x || !y) return std::nullopt;
  if (a.substr(x->second) != b.substr(y->second)) return std::nullopt;
  if (!isPrintableAscii(a.substr(0, at)) || !isPrintableAscii(a.substr(x->second))) {
    return std::nullopt;
  }
  return x->first < y->first ? -1 : x->first > y->first ? 1 : 0;
}

}  // namespace

int naturalCompare(std::string_view a, std::string_view b) {
  if (const auto r = byTheNumberAlone(a, b)) return *r;
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r = collator().compareUTF8(
      icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
      icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

std::string terminalText(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  const auto escapeByte = [&](unsigned char byte) {
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
      escapeByte(byte);
      ++i;
      continue;
    }
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++i;
      continue;
    }
    // A UTF-8 sequence: its length from the lead byte, then the shortest-form, surrogate and
    // range checks, so that no byte a terminal reads as C1 slips through.
    std::size_t length = 0;
    char32_t code = 0;
    if (byte >= 0xC2 && byte <= 0xDF) {
      length = 2;
      code = byte & 0x1F;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      length = 3;
      code = byte & 0x0F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      length = 4;
      code = byte & 0x07;
    }
    bool valid = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    if (valid) {
      valid = !(length == 3 && code < 0x800) && !(length == 4 && code < 0x10000) &&
              !(code >= 0xD800 && code <= 0xDFFF) && code <= 0x10FFFF;
    }
    if (!valid) {
      escapeByte(byte);
      ++i;
      continue;
    }
    // C1, and the bidirectional embeddings, overrides and isolates, which would make a name
    // read backwards or move the text after it.
    const bool bidi = (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
    if ((code >= 0x80 && code <= 0x9F) || bidi) {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return out;
}

std::string isolated(std::string_view text) {
  return "\u2068" + std::string(text) + "\u2069";
}

}  // namespace veltrow
