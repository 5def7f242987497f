/*
 * Turns a typed line into a command, a message to show, or nothing when it is blank. The trimmed
 * line is split at its first space or tab, and each verb then checks the rest itself.
 */
#include "app/cli/terminal_commands.h"

#include "model/slot.h"
#include "model/text.h"
#include "sessionlog/plain_integer.h"

namespace veltrow::cli {

std::optional<std::variant<TerminalCommand, std::string>> parseTerminalCommand(
    std::string_view line) {
  const std::string_view typed = trimmedView(line);
  if (typed.empty()) return std::nullopt;
  const std::size_t space = typed.find_first_of(" \t");
  const std::string_view verb = typed.substr(0, space);
  const std::string_view rest =
      space == std::string_view::npos ? std::string_view() : trimmedView(typed.substr(space));
  if (verb == "p" || verb == "P") {
    if (rest.empty()) return std::string("Name the position after \u201Cp\u201D.");
    return TerminalCommand{TerminalCommand::Kind::markPosition, std::nullopt, std::string(rest)};
  }
  if (verb == "m" || verb == "M") {
    // For "m 3 judge 2" rest is "3 judge 2" and gap is 1, which gives number 3 and the note "judge
    // 2".
    const std::size_t gap = rest.find_first_of(" \t");
    const std::optional<long long> number = plainInteger(rest.substr(0, gap));
    // The range is checked on the long long, so the later cast to int cannot lose digits.
    if (!number || *number < 0 || *number > kSlotCount) {
      return "Name the keypad after \u201Cm\u201D: 1 to " + std::to_string(kSlotCount) +
             ", or 0 for an unknown keypad.";
    }
    const std::string note =
        gap == std::string_view::npos ? std::string() : std::string(trimmedView(rest.substr(gap)));
    return TerminalCommand{
        TerminalCommand::Kind::missedPress,
        *number == 0 ? std::nullopt : std::optional<int>(static_cast<int>(*number)), note};
  }
  return std::string(kTerminalCommandHint);
}

}  // namespace veltrow::cli
