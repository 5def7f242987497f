/*
 * Writes time points as local time of day, using one format that the constructor derives from the
 * locale and timeOfDay() reuses for each call.
 */
#include "ui/locale_time_formatter.h"

#include <QDateTime>
#include <QLocale>

namespace veltrow {

namespace {

QString withSeconds(QString format) {
  if (format.contains(QLatin1Char('s'))) return format;
  const qsizetype minutes = format.indexOf(QLatin1String("mm"));
  // A format without "mm" has no place to add seconds, so a fixed 24-hour form replaces it.
  if (minutes < 0) return QStringLiteral("HH:mm:ss");
  // In "h:mm AP" the minutes start at 2, so ":ss" goes in at 4: "h:mm:ss AP".
  format.insert(minutes + 2, QLatin1String(":ss"));
  return format;
}

}  // namespace

QDateTime localDateTime(TimePoint time) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch());
  return QDateTime::fromMSecsSinceEpoch(ms.count()).toLocalTime();
}

LocaleTimeFormatter::LocaleTimeFormatter() : LocaleTimeFormatter(QLocale()) {}

LocaleTimeFormatter::LocaleTimeFormatter(const QLocale& locale)
    : locale_(locale), format_(withSeconds(locale.timeFormat(QLocale::ShortFormat))) {}

std::string LocaleTimeFormatter::timeOfDay(TimePoint time) const {
  return locale_.toString(localDateTime(time).time(), format_).toStdString();
}

}  // namespace veltrow
