#pragma once

#include "seams/time_formatter.h"

namespace veltrow {

// The time of day in the user's locale, with seconds and without a date: the locale's short
// time form, with seconds added after the minutes where that form has none.
// Example: "14:03:27" or "2:03:27 PM".
class LocaleTimeFormatter final : public TimeFormatter {
 public:
  LocaleTimeFormatter();
  std::string timeOfDay(TimePoint time) const override;

 private:
  std::string format_;
};

}  // namespace veltrow
