#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veltrow::cli {

enum class Align { left, right };

// The width of a UTF-8 text in a terminal, counted as one column per code point (the names and
// addresses shown here hold no wide or combining characters that would make a difference).
std::size_t displayWidth(std::string_view text);

// Lays out `rows` in columns two spaces apart, each as wide as its widest cell, every line
// starting with `indent` and ending with "\n". `align` gives each column's alignment (missing
// entries are left-aligned); trailing spaces are trimmed off each line.
std::string layoutColumns(const std::vector<std::vector<std::string>>& rows,
                          const std::vector<Align>& align, std::string_view indent = "");

}  // namespace veltrow::cli

namespace veltrow::cli {

// `text` as it may reach a terminal: every control character (C0, DEL and C1), every
// bidirectional control (U+202A to U+202E, U+2066 to U+2069) and every byte that is not part of
// valid UTF-8 becomes a visible escape, "\x1b" for a byte and "\u009b" or "\u202e" for a code
// point, so that a name read from a file can neither send the terminal a command, nor reorder
// the line, nor break a table row apart. Everything shown on a terminal from outside data goes through here.
std::string terminalText(std::string_view text);

}  // namespace veltrow::cli
