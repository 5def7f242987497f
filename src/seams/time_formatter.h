#pragma once

#include <chrono>
#include <string>

#include "model/time.h"

namespace veltrow {

// Formats a time of day for the user, in the user's locale and standard time style, without a
// date ("14:05:09", "2:05:09 PM"). Used on the main thread.
class TimeFormatter {
 public:
  virtual ~TimeFormatter() = default;
  virtual std::string timeOfDay(TimePoint time) const = 0;
};

// "HH:MM:SS" (24-hour, two digits each) at a fixed offset from UTC: tests, the command line and
// any place without a locale service.
class FixedOffsetTimeFormatter final : public TimeFormatter {
 public:
  explicit FixedOffsetTimeFormatter(std::chrono::minutes offset = std::chrono::minutes{0})
      : offset_(offset) {}
  std::string timeOfDay(TimePoint time) const override;

 private:
  std::chrono::minutes offset_;
};

}  // namespace veltrow
