/*
 * Lays out text cells in two passes: the first finds each column's widest cell, the second pads
 * and writes the lines. Both measure with the same width function, so multi-byte characters do not
 * shift the columns.
 */
#include "app/cli/text_table.h"

#include <algorithm>

namespace veltrow::cli {

std::size_t displayWidth(std::string_view text) {
  // Continuation bytes (10xxxxxx) do not start a code point.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string layoutColumns(const std::vector<std::vector<std::string>>& rows,
                          const std::vector<Align>& align, std::string_view indent) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    // Rows may differ in length; a short one simply ends early.
    if (row.size() > widths.size()) widths.resize(row.size(), 0);
    for (std::size_t c = 0; c < row.size(); ++c) {
      widths[c] = std::max(widths[c], displayWidth(row[c]));
    }
  }
  std::string out;
  for (const auto& row : rows) {
    std::string line(indent);
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) line += "  ";
      // Cannot wrap below zero, as widths[c] is the maximum over these same cells.
      const std::size_t pad = widths[c] - displayWidth(row[c]);
      const bool right = c < align.size() && align[c] == Align::right;
      if (right) line.append(pad, ' ');
      line += row[c];
      if (!right) line.append(pad, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace veltrow::cli
