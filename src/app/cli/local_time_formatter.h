#pragma once

#include "seams/time_formatter.h"

namespace veltrow::cli {

// "HH:MM:SS" (24-hour) in the computer's time zone, as the terminal's user reads the clock;
// the offset is looked up for every time, so a session across a daylight-saving change shows
// both sides right.
class LocalTimeFormatter final : public TimeFormatter {
 public:
  std::string timeOfDay(TimePoint time) const override;
};

}  // namespace veltrow::cli
