/*
 * One pass tracks string state and bracket depth, stopping at the first problem.
 */
#include "model/json_screen.h"

namespace veltrow {

JsonScreen screenJson(std::string_view text, int deepest) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Tested before the string state, so NULs inside strings count too.
    if (c == '\0') return JsonScreen{JsonScreen::Problem::nulByte, i};
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        // The next byte is skipped, so an escaped quote cannot end the string.
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) return JsonScreen{JsonScreen::Problem::tooDeep, i};
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return JsonScreen{};
}

}  // namespace veltrow
