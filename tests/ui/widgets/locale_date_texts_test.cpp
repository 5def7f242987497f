/*
 * Checks the date strings built for one fixed moment under several explicit locales, and the pair
 * of formatters that localeDateTexts returns. Every test runs in the fixture whose suite setup
 * pins the process to UTC, because the expected strings hold only in that time zone.
 */
#include "ui/locale_date_texts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace veltrow {
namespace {

// 2027-01-15 08:00:00 UTC.
const TimePoint kMoment{std::chrono::seconds{1'800'000'000}};

class LocaleDateTexts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("TZ", "UTC", 1);
    // tzset makes the C library read TZ again; a zone it had already loaded could stay in use
    // otherwise.
    tzset();
  }
};

TEST_F(LocaleDateTexts, AbbreviatedDateDropsTheWeekdayWhereverTheLocalePutsIt) {
  struct Case {
    QLocale locale;
    std::string date;
  };
  const Case cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates), "Jan 15, 2027"},
      {QLocale(QLocale::English, QLocale::UnitedKingdom), "15 Jan 2027"},
      {QLocale(QLocale::French, QLocale::France), "15 janv. 2027"},
      {QLocale(QLocale::Japanese, QLocale::Japan), "2027年1月15日"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(abbreviatedDate(kMoment, c.locale), c.date) << c.locale.name().toStdString();
  }
}

TEST_F(LocaleDateTexts, NumericDateWithShortTime) {
  EXPECT_EQ(numericDateShortTime(kMoment, QLocale(QLocale::English, QLocale::UnitedStates)),
            "1/15/27 8:00 AM");
  EXPECT_EQ(numericDateShortTime(kMoment, QLocale(QLocale::German, QLocale::Germany)),
            "15.01.27 08:00");
  // The C locale's own short form would name the month and keep the seconds.
  EXPECT_EQ(numericDateShortTime(kMoment, QLocale::c()), "2027-01-15 08:00");
}

TEST_F(LocaleDateTexts, TheAbbreviatedFormTakesTheWindowsTimeOfDay) {
  // localeDateTexts is given no locale here, so the default one is set first. It is shared by the
  // whole process and is therefore put back to the system's at the end.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const DateTexts texts = localeDateTexts([](TimePoint) { return std::string("08:00:00"); });
  EXPECT_EQ(texts.abbreviatedStandard(kMoment), "Jan 15, 2027, 08:00:00");
  EXPECT_EQ(texts.numericShort(kMoment), "1/15/27 8:00 AM");
  QLocale::setDefault(QLocale::system());
}

}  // namespace
}  // namespace veltrow
