#include "ui/locale_date_texts.h"

#include <QDateTime>
#include <QRegularExpression>

#include "ui/locale_time_formatter.h"

namespace veltrow {

namespace {

// The locale's long date without its weekday and with a short month name. Locales put the
// weekday at either end of the long form.
QString abbreviatedFormat(const QLocale& locale) {
  QString format = locale.dateFormat(QLocale::LongFormat);
  static const QRegularExpression leading(QStringLiteral("^dddd[,\\s]*"));
  static const QRegularExpression trailing(QStringLiteral("[,\\s]*dddd$"));
  format.remove(leading);
  format.remove(trailing);
  format.remove(QStringLiteral("dddd"));
  format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
  return format.simplified();
}

}  // namespace

std::string numericDateShortTime(TimePoint time, const QLocale& locale) {
  // The C locale's short form names the month and keeps the seconds; without a language of
  // its own the user gets the numeric international form.
  if (locale.language() == QLocale::C) {
    return locale.toString(localDateTime(time), QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
  }
  return locale.toString(localDateTime(time), QLocale::ShortFormat).toStdString();
}

std::string abbreviatedDate(TimePoint time, const QLocale& locale) {
  return locale.toString(localDateTime(time).date(), abbreviatedFormat(locale)).toStdString();
}

DateTexts localeDateTexts(TimeText timeOfDay) {
  return DateTexts{
      [](TimePoint t) { return numericDateShortTime(t); },
      [timeOfDay = std::move(timeOfDay)](TimePoint t) {
        return abbreviatedDate(t) + ", " + timeOfDay(t);
      }};
}

}  // namespace veltrow
