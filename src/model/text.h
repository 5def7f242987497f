#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltrow {

// The separator of composed display texts: a space, U+00B7 MIDDLE DOT, a space.
inline constexpr std::string_view kSeparator = " \u00B7 ";
// Shown wherever a value is absent: U+2014 EM DASH.
inline constexpr std::string_view kAbsent = "\u2014";

// `text` without leading and trailing white space and line breaks.
std::string trimmed(std::string_view text);
// The same as a view into `text`, for callers that only inspect it.
std::string_view trimmedView(std::string_view text);

// The byte length of the white space or line break that starts at byte `i` of `text`, or 0 when
// none does. White space is the Unicode White_Space property (ASCII space and controls, NBSP,
// the typographic spaces U+2000 to U+200A, U+202F, U+205F, U+3000, line separators and so on),
// the one rule wherever text is trimmed or split.
std::size_t whiteSpaceAt(std::string_view text, std::size_t i);

// A text typed by a person or read from a device or a file, made fit to be a name or a note:
// valid UTF-8 (see decodeUTF8), each run of control characters (C0, DEL, C1) and line or
// paragraph separators replaced by one space, and trimmed. "Judge 3\r\nrow\x1b[2J" gives
// "Judge 3 row [2J".
std::string oneLine(std::string_view text);

// '0' to '9' only, whatever the locale.
inline bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

// ASCII upper case; other bytes unchanged.
std::string upper(std::string_view text);
// ASCII lower case; other bytes unchanged.
std::string lower(std::string_view text);

// A signal strength as "-60 dBm", or kAbsent without one.
std::string dbmText(std::optional<int> value);

// The last `n` characters of `text`, or all of it when shorter. Counts code points, not bytes.
std::string lastCharacters(std::string_view text, std::size_t n);

// The order people expect of names: the user's locale's collation (accented letters beside
// their base letters), case-insensitive, and runs of digits compared by their numeric value, so
// "Table 2" sorts before "Table 10". Returns <0, 0 or >0. Texts that differ only in case (or in
// leading zeros of a number) compare equal.
int naturalCompare(std::string_view a, std::string_view b);

// A text whose plain byte order is the natural order of `text`: comparing two keys gives the
// same answer as naturalCompare of their texts. Sorting many names by key costs one key per
// name instead of a full comparison of names at every step.
std::string naturalSortKey(std::string_view text);

// `text` as it may reach a terminal: every control character (C0, DEL and C1), every
// bidirectional control (U+202A to U+202E, U+2066 to U+2069) and every byte that is not part of
// valid UTF-8 becomes a visible escape, "\x1b" for a byte and "\u009b" or "\u202e" for a code
// point, so that a name read from a file or a broker can neither send the terminal a command,
// nor draw itself backwards, nor break a table row apart. Everything shown on a terminal from
// outside data goes through here.
std::string terminalText(std::string_view text);

// `text` between U+2068 FIRST STRONG ISOLATE and U+2069 POP DIRECTIONAL ISOLATE, so that text
// from outside keeps its direction to itself wherever a window shows it beside other text.
std::string isolated(std::string_view text);

}  // namespace veltrow
