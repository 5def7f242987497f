#pragma once

#include <QLocale>
#include <string>

#include "model/time.h"
#include "ui/logic/device_details_view.h"
#include "ui/logic/time_text.h"

namespace veltrow {

// `time` in local time as `locale` writes a numeric date with a short time.
// Example: "3/14/27 9:41 AM" (en_US), "14.03.27 09:41" (de_DE), "2027-03-14 09:41" (C).
std::string numericDateShortTime(TimePoint time, const QLocale& locale = QLocale());

// The date of `time` in local time, with the month abbreviated and no weekday.
// Example: "Mar 14, 2027" (en_US), "14. März 2027" (de_DE).
std::string abbreviatedDate(TimePoint time, const QLocale& locale = QLocale());

// The details sheet's dates in the application's locale; the abbreviated form is followed by
// the window's own time of day with seconds ("Mar 14, 2027, 9:41:05 AM").
DateTexts localeDateTexts(TimeText timeOfDay);

}  // namespace veltrow
