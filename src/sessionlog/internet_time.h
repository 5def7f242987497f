#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/time.h"
#include "sessionlog/same_bytes.h"

namespace veltrow {

// The one place a time is written in UTC: the session CSV, the incident log, MQTT and the
// report all format through here, truncating toward the past.

// The time in UTC as internet date and time, whole seconds:
// "2025-03-14T09:26:53Z". A fraction of a second is dropped (the time is truncated toward the
// past, so 09:26:53.9 is written 09:26:53).
std::string internetTime(TimePoint time);
// The same with milliseconds, as MQTT messages carry it: "2025-03-14T09:26:53.250Z".
std::string internetTimeMillis(TimePoint time);
// The report's form, whole seconds, UTC: "2025-03-14 09:26:53".
std::string utcDateTime(TimePoint time);

// Parses the internet date-and-time form without a fraction of a second: "2025-03-14T09:26:53Z"
// or with a numeric offset, "2025-03-14T11:26:53+02:00". Anything else — other lengths,
// a fraction, lower-case separators, impossible dates such as February 30, a second of 60 or
// a time the clock cannot represent — gives none.
std::optional<TimePoint> parseInternetTime(std::string_view text);

// Where that form's minutes and seconds stand: "mm:ss" after "2025-03-14T09:".
inline constexpr std::size_t kInternetTimeClock = 14;
inline constexpr std::size_t kInternetTimeClockLength = 5;
// The seconds from the epoch, either way, that the clock's duration can hold: a time beyond
// would overflow in the conversion.
inline constexpr std::int64_t kLargestClockSeconds =
    std::chrono::duration_cast<std::chrono::duration<std::int64_t>>(Clock::duration::max())
        .count() -
    1;

// The same read on in place: `time` is what parseInternetTime read `known` as. When `text`
// differs from it in valid minutes and seconds alone, `time` becomes the text's time and the
// result is true; otherwise `time` is left and only parseInternetTime(text) can tell. Inline and
// without an optional, for the reader's rows: an optional passed back through memory stalled
// its store forwarding on every frame.
inline bool readInternetTimeOn(std::string_view text, std::string_view known, TimePoint& time) {
  // "2025-03-14T09:" and what follows the seconds, "Z" or the offset, are those of a valid
  // time; then the rest is valid when the minutes and seconds are.
  constexpr std::size_t kMinutes = kInternetTimeClock;
  constexpr std::size_t kAfterSeconds = kInternetTimeClock + kInternetTimeClockLength;
  const char* p = text.data();
  const char* q = known.data();
  if (text.size() != known.size() || known.size() < kAfterSeconds || !sameBytes(p, q, kMinutes) ||
      !sameBytes(p + kAfterSeconds, q + kAfterSeconds, known.size() - kAfterSeconds)) {
    return false;
  }
  const auto digit = [](char c) {
    return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'};
  };
  const unsigned minuteTens = digit(p[kMinutes]);
  const unsigned minuteOnes = digit(p[kMinutes + 1]);
  const unsigned secondTens = digit(p[kMinutes + 3]);
  const unsigned secondOnes = digit(p[kMinutes + 4]);
  if (p[kMinutes + 2] != ':' || minuteTens > 5 || minuteOnes > 9 || secondTens > 5 ||
      secondOnes > 9) {
    return false;
  }
  const auto clock = (minuteTens * 10 + minuteOnes) * 60 + secondTens * 10 + secondOnes;
  const auto knownClock = (digit(q[kMinutes]) * 10 + digit(q[kMinutes + 1])) * 60 +
                          digit(q[kMinutes + 3]) * 10 + digit(q[kMinutes + 4]);
  using Seconds = std::chrono::duration<std::int64_t>;
  const std::int64_t seconds = std::chrono::floor<Seconds>(time).time_since_epoch().count() +
                               static_cast<std::int64_t>(clock) -
                               static_cast<std::int64_t>(knownClock);
  // As parseInternetTime, none for a time the clock's duration cannot hold.
  if (seconds > kLargestClockSeconds || seconds < -kLargestClockSeconds) return false;
  time = TimePoint(std::chrono::duration_cast<Clock::duration>(Seconds(seconds)));
  return true;
}

}  // namespace veltrow
