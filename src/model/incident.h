#pragma once

#include <string>

#include "model/time.h"
#include "model/uuid.h"

namespace veltrow {

// One entry of the event log. The identifier is made afresh for every incident.
struct Incident {
  Uuid id;
  TimePoint date;
  std::string kind;      // "Disconnected", "Session started", …
  std::string detail;    // may be ""
  std::string location;  // laptop position at that time; "" when none

  Incident(TimePoint when, std::string k, std::string d, std::string loc)
      : id(Uuid::random()),
        date(when),
        kind(std::move(k)),
        detail(std::move(d)),
        location(std::move(loc)) {}

  bool operator==(const Incident&) const = default;
};

}  // namespace veltrow
