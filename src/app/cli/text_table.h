#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/text.h"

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

// The one escape for terminals, beside the layout that uses it.
using veltrow::terminalText;

}  // namespace veltrow::cli
