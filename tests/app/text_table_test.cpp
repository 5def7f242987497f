/*
 * Checks the helpers that put text on a terminal: column layout measured in characters, escaping
 * of characters that could act on the terminal, and local times of day that follow the time zone
 * rules.
 */
#include "app/cli/text_table.h"

#include <gtest/gtest.h>

#include "app/cli/local_time_formatter.h"

#include <cstdlib>
#include <ctime>

namespace veltrow::cli {
namespace {

TEST(TextTable, PadsByCharactersNotBytes) {
  EXPECT_EQ(displayWidth("Tag \u00B7 1096E0"), 12u);
  EXPECT_EQ(displayWidth("\u2014"), 1u);
  EXPECT_EQ(layoutColumns({{"Name", "dBm"}, {"Pad \u00B7 A", "-54"}, {"B", "\u2014"}},
                          {Align::left, Align::right}, "> "),
            "> Name     dBm\n"
            "> Pad \u00B7 A  -54\n"
            "> B          \u2014\n");
}

TEST(TextTable, ShortRowsAndTrailingSpaces) {
  // Without alignments the columns are left-aligned. The short row ends at its last cell, with no
  // padding after it.
  EXPECT_EQ(layoutColumns({{"a", "bb", "c"}, {"aaa"}}, {}), "a    bb  c\naaa\n");
  EXPECT_EQ(layoutColumns({}, {}), "");
}

TEST(TextTable, TerminalTextEscapesEveryControl) {
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"plain and wide text passes", "Pad \u00B7 A \u2014 \u00E9cran \U0001F600",
       "Pad \u00B7 A \u2014 \u00E9cran \U0001F600"},
      {"line breaks and tabs", "a\r\nb\tc", "a\\x0d\\x0ab\\x09c"},
      {"erase screen", "\x1b[2J", "\\x1b[2J"},
      {"window title (OSC, BEL)", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
      {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
      {"C1 control as UTF-8 (CSI)", "\xc2\x9b" "2J", "\\u009b2J"},
      {"C1 control as a lone byte", "\x9b" "2J", "\\x9b2J"},
      {"overlong ESC", "\xc0\x9b", "\\xc0\\x9b"},
      {"truncated sequence", "\xe2\x80", "\\xe2\\x80"},
      {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"right-to-left override", "Pad \u202Egnp.exe", "Pad \\u202egnp.exe"},
      {"every embedding and override", "\u202A\u202B\u202C\u202D",
       "\\u202a\\u202b\\u202c\\u202d"},
      {"isolates", "\u2066a\u2067b\u2068c\u2069", "\\u2066a\\u2067b\\u2068c\\u2069"},
      {"the neighbours stay", "\u2029\u202F\u2065\u206A", "\u2029\u202F\u2065\u206A"},
      {"marks beside them pass", "\u2029\u202F\u200F\u206A", "\u2029\u202F\u200F\u206A"},
  };
  for (const auto& c : cases) EXPECT_EQ(terminalText(c.text), c.shown) << c.name;
}

TEST(LocalTime, FollowsTheTimeZoneOfEachMoment) {
  const char* saved = std::getenv("TZ");
  // Copied because the setenv below may invalidate the pointer from getenv.
  const std::string previous = saved ? saved : "";
  // A rule of its own, so the test needs no time zone database.
  ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  ::tzset();
  const LocalTimeFormatter clock;
  // Summer time begins at 2027-03-28 01:00 UTC: 00:30 UTC is before it, 01:30 UTC after.
  const TimePoint winter = TimePoint{std::chrono::seconds{1806193800}};
  EXPECT_EQ(clock.timeOfDay(winter), "01:30:00");
  // One hour later the clock shows two hours more: 00:30 UTC is 01:30 at +1, and 01:30 UTC is
  // 03:30 at +2.
  EXPECT_EQ(clock.timeOfDay(winter + std::chrono::hours(1)), "03:30:00");
  // An unset TZ differs from an empty one, so it is unset again instead of being set to "".
  if (saved) {
    ::setenv("TZ", previous.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

}  // namespace
}  // namespace veltrow::cli
