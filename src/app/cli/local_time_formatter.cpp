/*
 * Asks the C library for the zone's offset at the given moment and leaves the formatting to
 * FixedOffsetTimeFormatter.
 */
#include "app/cli/local_time_formatter.h"

#include <ctime>

namespace veltrow::cli {

std::string LocalTimeFormatter::timeOfDay(TimePoint time) const {
  using namespace std::chrono;
  const std::time_t seconds = Clock::to_time_t(floor<std::chrono::seconds>(time));
  std::tm parts{};
  if (::localtime_r(&seconds, &parts) == nullptr) return FixedOffsetTimeFormatter().timeOfDay(time);
  // tm_gmtoff counts seconds east of UTC: 7200 becomes 120 minutes.
  const FixedOffsetTimeFormatter local(
      duration_cast<minutes>(std::chrono::seconds{parts.tm_gmtoff}));
  return local.timeOfDay(time);
}

}  // namespace veltrow::cli
