#pragma once

#include <chrono>

namespace veltrow {

// Wall-clock time with sub-second precision, as every record carries it.
using Clock = std::chrono::system_clock;
using TimePoint = Clock::time_point;

// Seconds from `from` to `to`; negative when `to` lies before `from`. Example: 3.0.
inline double secondsBetween(TimePoint from, TimePoint to) {
  return std::chrono::duration<double>(to - from).count();
}

// `t` moved by a number of seconds, kept exact to the clock's resolution.
inline TimePoint addSeconds(TimePoint t, double seconds) {
  return t + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace veltrow
