/*
 * Checks the time of day with seconds that the formatter prints for three locales, in 24-hour and
 * 12-hour style, with the process pinned to UTC.
 */
#include "ui/locale_time_formatter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace veltrow {
namespace {

TEST(LocaleTimeFormatter, AddsSecondsToTheShortForm) {
  setenv("TZ", "UTC", 1);
  tzset();
  // 08:00:00 plus 6 h, 3 min and 7 s gives 14:03:07, an hour that tells the two styles apart.
  const TimePoint afternoon{std::chrono::seconds{1'800'000'000 + 6 * 3600 + 3 * 60 + 7}};
  struct Case {
    QLocale locale;
    const char* expected;
  };
  const Case cases[] = {
      {QLocale(QLocale::German, QLocale::Germany), "14:03:07"},
      {QLocale(QLocale::English, QLocale::UnitedKingdom), "14:03:07"},
      {QLocale(QLocale::English, QLocale::UnitedStates), "2:03:07 PM"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocaleTimeFormatter(c.locale).timeOfDay(afternoon), c.expected)
        << c.locale.name().toStdString();
  }
}

}  // namespace
}  // namespace veltrow
