#include "ui/locale_time_formatter.h"

#include <QDateTime>
#include <QLocale>

namespace veltrow {

namespace {

QString withSeconds(QString format) {
  if (format.contains(QLatin1Char('s'))) return format;
  const qsizetype minutes = format.indexOf(QLatin1String("mm"));
  if (minutes < 0) return QStringLiteral("HH:mm:ss");
  format.insert(minutes + 2, QLatin1String(":ss"));
  return format;
}

}  // namespace

LocaleTimeFormatter::LocaleTimeFormatter() : LocaleTimeFormatter(QLocale()) {}

LocaleTimeFormatter::LocaleTimeFormatter(const QLocale& locale)
    : locale_(locale), format_(withSeconds(locale.timeFormat(QLocale::ShortFormat)).toStdString()) {}

std::string LocaleTimeFormatter::timeOfDay(TimePoint time) const {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch());
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms.count()).toLocalTime();
  return locale_.toString(local.time(), QString::fromStdString(format_)).toStdString();
}

}  // namespace veltrow
