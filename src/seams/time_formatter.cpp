#include "seams/time_formatter.h"

#include <fmt/format.h>

namespace veltrow {

std::string FixedOffsetTimeFormatter::timeOfDay(TimePoint time) const {
  using namespace std::chrono;
  // floor, not truncation, so times before 1970 still land in the right second of the day.
  const auto local = floor<seconds>(time) + offset_;
  const auto sinceMidnight = local - floor<days>(local);
  const hh_mm_ss<seconds> parts{duration_cast<seconds>(sinceMidnight)};
  return fmt::format("{:02}:{:02}:{:02}", parts.hours().count(), parts.minutes().count(),
                     parts.seconds().count());
}

}  // namespace veltrow
