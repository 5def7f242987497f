/*
 * Turns time points into UTC text and reads such text back, with its own integer calendar
 * arithmetic on day numbers. Writing floors the time to whole seconds or milliseconds, splits it
 * into a day number and the rest of the day, and fills a fixed-size buffer digit by digit. Reading
 * checks punctuation, digits and ranges before it computes a day number, so the arithmetic gets
 * valid dates alone.
 */
#include "sessionlog/internet_time.h"

#include <cstdint>

#include "sessionlog/same_bytes.h"

namespace veltrow {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (the well-known era-based conversion).
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day last. 1970-01-01 thus becomes day 306 of
  // year 1969, in era 4: 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// The inverse of daysFromCivil. The month index runs from 0 for March to 11 for February, so
// January and February get their year back at the end.
constexpr Civil civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing. The last term keeps day 146096, the final one of an
  // era, in year 399 instead of 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

constexpr unsigned daysInMonth(std::int64_t y, unsigned m) {
  constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0))) return 29;
  return days[m - 1];
}

// Fills from the right with leading zeros: 7 in two places gives "07". The value must not be
// negative; digits beyond the width are dropped.
void putDigits(char* out, std::int64_t value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

// Two or four ASCII digits at `p`; -1 when any is not a digit.
int digits(const char* p, int count) {
  int value = 0;
  for (int i = 0; i < count; ++i) {
    // Unsigned, so that a character below '0' wraps to a huge value and the one comparison refuses
    // it too.
    const unsigned d = static_cast<unsigned char>(p[i]) - '0';
    if (d > 9) return -1;
    value = value * 10 + static_cast<int>(d);
  }
  return value;
}

}  // namespace

namespace {

// "2025-03-14T09:26:53" (with `separator` between the date and the time) of whole `seconds`
// since the epoch, into 19 chars at `text`.
void putDateTime(char* text, std::int64_t seconds, char separator) {
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  // Division rounds toward zero, so times before 1970 need a step back: second -1 becomes day -1
  // with rest 86399, 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  const Civil c = civilFromDays(days);
  // The clock spans roughly the years 1678 to 2261, so four year digits always suffice.
  putDigits(text, c.year, 4);
  text[4] = '-';
  putDigits(text + 5, c.month, 2);
  text[7] = '-';
  putDigits(text + 8, c.day, 2);
  text[10] = separator;
  putDigits(text + 11, rest / 3600, 2);
  text[13] = ':';
  putDigits(text + 14, rest / 60 % 60, 2);
  text[16] = ':';
  putDigits(text + 17, rest % 60, 2);
}

}  // namespace

std::string internetTime(TimePoint time) {
  char text[20];
  putDateTime(text, std::chrono::floor<std::chrono::seconds>(time).time_since_epoch().count(), 'T');
  text[19] = 'Z';
  return std::string(text, sizeof text);
}

std::string internetTimeMillis(TimePoint time) {
  const std::int64_t millis =
      std::chrono::floor<std::chrono::milliseconds>(time).time_since_epoch().count();
  // Floors as well, so the remainder stays within 0 to 999: -1 ms is second -1 plus 999 ms.
  const std::int64_t seconds = millis >= 0 ? millis / 1000 : (millis - 999) / 1000;
  char text[24];
  putDateTime(text, seconds, 'T');
  text[19] = '.';
  putDigits(text + 20, millis - seconds * 1000, 3);
  text[23] = 'Z';
  return std::string(text, sizeof text);
}

std::string utcDateTime(TimePoint time) {
  char text[19];
  putDateTime(text, std::chrono::floor<std::chrono::seconds>(time).time_since_epoch().count(), ' ');
  return std::string(text, sizeof text);
}

namespace {

using Seconds = std::chrono::duration<std::int64_t>;

// Seconds since the epoch as a time point; none for years the clock's duration cannot hold,
// which would overflow in the conversion.
std::optional<TimePoint> timeOfSeconds(std::int64_t seconds) {
  if (seconds > kLargestClockSeconds || seconds < -kLargestClockSeconds) return std::nullopt;
  return TimePoint(std::chrono::duration_cast<Clock::duration>(Seconds(seconds)));
}

}  // namespace

std::optional<TimePoint> parseInternetTime(std::string_view text) {
  // Twenty characters end in "Z", twenty-five in an offset such as "+02:00". The fixed positions
  // read below rely on this check.
  if (text.size() != 20 && text.size() != 25) return std::nullopt;
  const char* p = text.data();
  if (p[4] != '-' || p[7] != '-' || p[10] != 'T' || p[13] != ':' || p[16] != ':') {
    return std::nullopt;
  }
  const int year = digits(p, 4);
  const int month = digits(p + 5, 2);
  const int day = digits(p + 8, 2);
  const int hour = digits(p + 11, 2);
  const int minute = digits(p + 14, 2);
  const int second = digits(p + 17, 2);
  if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  // Must follow the month check, because daysInMonth indexes its table by month.
  if (static_cast<unsigned>(day) > daysInMonth(year, static_cast<unsigned>(month))) {
    return std::nullopt;
  }
  std::int64_t offset = 0;
  if (text.size() == 20) {
    if (p[19] != 'Z') return std::nullopt;
  } else {
    if ((p[19] != '+' && p[19] != '-') || p[22] != ':') return std::nullopt;
    const int offsetHours = digits(p + 20, 2);
    const int offsetMinutes = digits(p + 23, 2);
    if (offsetHours < 0 || offsetHours > 23 || offsetMinutes < 0 || offsetMinutes > 59) {
      return std::nullopt;
    }
    // Local time is ahead of UTC by the offset, so it is subtracted below: 11:26:53+02:00 gives
    // 7200 and 09:26:53Z.
    offset = (offsetHours * 3600 + offsetMinutes * 60) * (p[19] == '-' ? -1 : 1);
  }
  const std::int64_t seconds =
      daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
      hour * 3600 + minute * 60 + second - offset;
  return timeOfSeconds(seconds);
}

}  // namespace veltrow
