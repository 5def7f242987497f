#pragma once

#include <optional>
#include <string>

#include "model/incident_kind.h"
#include "model/time.h"
#include "model/uuid.h"

namespace veltrow {

// One entry of the event log. The identifier is made afresh for every incident.
struct Incident {
  Uuid id;
  TimePoint date;
  IncidentKind type;     // `other` for a kind read from a file that this build does not know
  std::string kind;      // the kind's text: "Disconnected", "Session started", …
  std::string detail;    // may be ""
  std::string location;  // laptop position at that time; "" when none
  std::optional<int> slot;  // the slot it is about, when raised by this build; none otherwise

  Incident(TimePoint when, IncidentKind k, std::string d, std::string loc)
      : id(Uuid::random()),
        date(when),
        type(k),
        kind(incidentKindText(k)),
        detail(std::move(d)),
        location(std::move(loc)) {}

  // As read back from a file: the text is kept as written, known or not.
  Incident(TimePoint when, std::string k, std::string d, std::string loc)
      : id(Uuid::random()),
        date(when),
        type(incidentKindOf(k)),
        kind(std::move(k)),
        detail(std::move(d)),
        location(std::move(loc)) {}

  const IncidentKindInfo& info() const { return incidentKindInfo(type); }

  bool operator==(const Incident&) const = default;
};

}  // namespace veltrow
