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

// `text` on one line: carriage returns, line feeds and tabs become spaces, so that a name
// read from a file cannot break a table apart.
std::string oneLine(std::string_view text);

}  // namespace veltrow::cli
