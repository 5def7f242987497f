#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/time.h"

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

}  // namespace veltrow
