#pragma once

#include <cstddef>
#include <string_view>

namespace veltrow {

// What a quick scan of a JSON text finds before a JSON reader is given it. The reader stops at
// a NUL byte as if the document ended there, and its tree code recurses, so documents with
// either are refused up front.
struct JsonScreen {
  enum class Problem { none, nulByte, tooDeep };
  Problem problem = Problem::none;
  std::size_t offset = 0;  // the byte at fault, from 0

  explicit operator bool() const { return problem != Problem::none; }
};

// Scans `text` for a NUL byte or arrays and objects nested deeper than `deepest` levels,
// outside strings. Example: screenJson("[[1]]", 1) finds tooDeep at offset 1.
JsonScreen screenJson(std::string_view text, int deepest);

}  // namespace veltrow
