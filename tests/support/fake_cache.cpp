/*
 * Answers device lookups from a map the test fills, counting them, and writes dates in a fixed UTC
 * form.
 */
#include "support/fake_cache.h"

#include <chrono>

#include <fmt/format.h>

namespace veltrow {

std::optional<CachedDevice> FakeBluetoothCache::device(const std::string& address) const {
  // Counted before the search, so misses count too.
  ++lookups_;
  auto it = devices.find(address);
  if (it == devices.end()) return std::nullopt;
  return it->second;
}

std::string fakeDateText(TimePoint time) {
  using namespace std::chrono;
  const auto day = floor<days>(time);
  const year_month_day date{day};
  // Cut to whole minutes: 09:26:53 gives 09:26.
  const hh_mm_ss<minutes> clock{floor<minutes>(time - day)};
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                     clock.hours().count(), clock.minutes().count());
}

}  // namespace veltrow
