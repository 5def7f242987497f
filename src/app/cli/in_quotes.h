#pragma once

#include <string>
#include <string_view>

namespace veltrow::cli {

// `text` between curly double quotes, as messages name what the user typed.
inline std::string inQuotes(std::string_view text) {
  return "\u201C" + std::string(text) + "\u201D";
}

}  // namespace veltrow::cli
