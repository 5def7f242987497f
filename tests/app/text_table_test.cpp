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
  EXPECT_EQ(layoutColumns({{"a", "bb", "c"}, {"aaa"}}, {}), "a    bb  c\naaa\n");
  EXPECT_EQ(layoutColumns({}, {}), "");
}

TEST(TextTable, OneLine) {
  EXPECT_EQ(oneLine("a\r\nb\tc"), "a  b c");
}

TEST(LocalTime, FollowsTheTimeZoneOfEachMoment) {
  const char* saved = std::getenv("TZ");
  const std::string previous = saved ? saved : "";
  // A rule of its own, so the test needs no time zone database.
  ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  ::tzset();
  const LocalTimeFormatter clock;
  // Summer time begins at 2027-03-28 01:00 UTC: 00:30 UTC is before it, 01:30 UTC after.
  const TimePoint winter = TimePoint{std::chrono::seconds{1806193800}};
  EXPECT_EQ(clock.timeOfDay(winter), "01:30:00");
  EXPECT_EQ(clock.timeOfDay(winter + std::chrono::hours(1)), "03:30:00");
  if (saved) {
    ::setenv("TZ", previous.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

}  // namespace
}  // namespace veltrow::cli
