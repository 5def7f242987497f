/*
 * Checks how a line typed during a session is read. parseTerminalCommand has three outcomes, and
 * the two tests split them: a command, a message that answers a line it can't use, or no value for
 * a blank line.
 */
#include "app/cli/terminal_commands.h"

#include <gtest/gtest.h>

namespace veltrow::cli {
namespace {

using Kind = TerminalCommand::Kind;

// The letter's case, extra spaces, a tab and a trailing carriage return don't change the result,
// but spaces inside the note stay. Keypad 0 parses to no number, not to the number 0.
TEST(TerminalCommands, MissedPressesAndPositions) {
  const struct {
    const char* line;
    std::optional<TerminalCommand> command;
  } cases[] = {
      {"m 3", TerminalCommand{Kind::missedPress, 3, ""}},
      {"  m 3   judge 2, routine 7 \r",
       TerminalCommand{Kind::missedPress, 3, "judge 2, routine 7"}},
      {"M 6\tlate", TerminalCommand{Kind::missedPress, 6, "late"}},
      {"m 0 no idea which", TerminalCommand{Kind::missedPress, std::nullopt, "no idea which"}},
      {"p Stage left", TerminalCommand{Kind::markPosition, std::nullopt, "Stage left"}},
      {"p   Table 2  ", TerminalCommand{Kind::markPosition, std::nullopt, "Table 2"}},
  };
  for (const auto& c : cases) {
    const auto parsed = parseTerminalCommand(c.line);
    ASSERT_TRUE(parsed.has_value()) << c.line;
    ASSERT_TRUE(std::holds_alternative<TerminalCommand>(*parsed)) << c.line;
    EXPECT_EQ(std::get<TerminalCommand>(*parsed), *c.command) << c.line;
  }
}

// A known letter with a missing or bad argument gets a message about that argument; another first
// word gets the general hint. "mark 3" is such a word, so the letter alone isn't matched as a
// prefix.
TEST(TerminalCommands, BlankLinesAreIgnoredAndOthersAnswered) {
  EXPECT_FALSE(parseTerminalCommand("").has_value());
  EXPECT_FALSE(parseTerminalCommand("  \r").has_value());
  const struct {
    const char* line;
    std::string message;
  } cases[] = {
      {"m", "Name the keypad after \u201Cm\u201D: 1 to 6, or 0 for an unknown keypad."},
      {"m 7", "Name the keypad after \u201Cm\u201D: 1 to 6, or 0 for an unknown keypad."},
      {"m -1", "Name the keypad after \u201Cm\u201D: 1 to 6, or 0 for an unknown keypad."},
      {"m two", "Name the keypad after \u201Cm\u201D: 1 to 6, or 0 for an unknown keypad."},
      {"p", "Name the position after \u201Cp\u201D."},
      {"mark 3", std::string(kTerminalCommandHint)},
      {"quit", std::string(kTerminalCommandHint)},
  };
  for (const auto& c : cases) {
    const auto parsed = parseTerminalCommand(c.line);
    ASSERT_TRUE(parsed.has_value()) << c.line;
    ASSERT_TRUE(std::holds_alternative<std::string>(*parsed)) << c.line;
    EXPECT_EQ(std::get<std::string>(*parsed), c.message) << c.line;
  }
}

}  // namespace
}  // namespace veltrow::cli
