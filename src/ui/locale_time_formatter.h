#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include "seams/time_formatter.h"

namespace veltrow {

// `time` as a date and time in the computer's time zone.
QDateTime localDateTime(TimePoint time);

// The time of day in the application's locale (the user's, unless set otherwise), in local
// time, with seconds and without a date: the locale's short time form, with seconds added after
// the minutes where that form has none. Example: "14:03:27" or "2:03:27 PM".
class LocaleTimeFormatter final : public TimeFormatter {
 public:
  LocaleTimeFormatter();
  explicit LocaleTimeFormatter(const QLocale& locale);
  std::string timeOfDay(TimePoint time) const override;

 private:
  QLocale locale_;
  QString format_;
};

}  // namespace veltrow
