#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace veltrow::cli {

// A line typed into the terminal view while a session runs.
struct TerminalCommand {
  enum class Kind { missedPress, markPosition };
  Kind kind = Kind::missedPress;
  std::optional<int> slot;  // missedPress: 1…6; none for "Unknown keypad" (typed as 0)
  std::string text;         // missedPress: the note, may be ""; markPosition: the name

  bool operator==(const TerminalCommand&) const = default;
};

// What a typed line asks for: "m 3 judge 2" reports a missed press on keypad 3 with that note,
// "m 0" one on an unknown keypad, "p Stage left" marks that position. A blank line gives none;
// anything else the text telling how to type them.
std::optional<std::variant<TerminalCommand, std::string>> parseTerminalCommand(
    std::string_view line);

// The hint for a line that is no command.
inline constexpr std::string_view kTerminalCommandHint =
    "Type \u201Cm N [NOTE]\u201D to report a missed press on keypad N (0 for an unknown keypad) "
    "or \u201Cp NAME\u201D to mark a position, then Enter.";

}  // namespace veltrow::cli
