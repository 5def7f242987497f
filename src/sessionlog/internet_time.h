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
// The same, given a text `known` that parseInternetTime read as `knownTime`: when the two
// differ in their minutes and seconds alone, only those are read. A session's rows move on by
// seconds at a time.
std::optional<TimePoint> parseInternetTime(std::string_view text, std::string_view known,
                                           TimePoint knownTime);

// The same read on in place: `time` is what parseInternetTime read `known` as. When `text`
// differs from it in valid minutes and seconds alone, `time` becomes the text's time and the
// result is true; otherwise `time` is left and only parseInternetTime(text) can tell. Inline and
// without an optional, for the reader's rows: an optional passed back through memory stalled
// its store forwarding on every frame.
inline bool readInternetTimeOn(std::string_view text, std::string_view known, TimePoint& time) {
  // "2025-03-14T09:" and what follows the seconds, "Z" or the offset, are those of a valid
  // time; then the rest is valid when the minutes and seconds are.
  constexpr std::size_t kMinutes = 14;
  constexpr std::size_t kAfterSeconds = 19;
  const char* p = text.data();
  const char* q = known.data();
  if (text.size() != known.size() || known.size() < kAfterSeconds || !sameBytes(p, q, kMinutes) ||
      !sameBytes(p + kAfterSeconds, q + kAfterSeconds, known.size() - kAfterSeconds)) {
    return false;
  }
  const auto digit = [](char c) {
    return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'};
  };
  const unsigned minuteTens = digit(p[14]);
  const unsigned minuteOnes = digit(p[15]);
  const unsigned secondTens = digit(p[17]);
  const unsigned secondOnes = digit(p[18]);
  if (p[16] != ':' || minuteTens > 5 || minuteOnes > 9 || secondTens > 5 || secondOnes > 9) {
    return false;
  }
  const auto clock = (minuteTens * 10 + minuteOnes) * 60 + secondTens * 10 + secondOnes;
  const auto knownClock =
      (digit(q[14]) * 10 + digit(q[15])) * 60 + digit(q[17]) * 10 + digit(q[18]);
  using Seconds = std::chrono::duration<std::int64_t>;
  // As parseInternetTime, none for a time the clock's duration cannot hold.
  constexpr std::int64_t limit =
      std::chrono::duration_cast<Seconds>(Clock::duration::max()).count() - 1;
  const std::int64_t seconds = std::chrono::floor<Seconds>(time).time_since_epoch().count() +
                               static_cast<std::int64_t>(clock) -
                               static_cast<std::int64_t>(knownClock);
  if (seconds > limit || seconds < -limit) return false;
  time = TimePoint(std::chrono::duration_cast<Clock::duration>(Seconds(seconds)));
  return true;
}

}  // namespace veltrow
