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
  // The kind as this build knows it: `other` for a kind read from a file that it does not know.
  IncidentKind knownKind;
  std::string kind;      // the kind's text as recorded: "Disconnected", "Session started", …
  std::string detail;    // may be ""
  std::string location;  // the laptop position at that time, the file's Position; "" when none
  std::optional<int> slot;  // the slot it is about, when raised by this build; none otherwise

  Incident(TimePoint when, IncidentKind k, std::string d, std::string loc)
      : id(Uuid::random()),
        date(when),
        knownKind(k),
        kind(incidentKindText(k)),
        detail(std::move(d)),
        location(std::move(loc)) {}

  // As read back from a file: the text is kept as written, known or not.
  Incident(TimePoint when, std::string k, std::string d, std::string loc)
      : id(Uuid::random()),
        date(when),
        knownKind(incidentKindOf(k)),
        kind(std::move(k)),
        detail(std::move(d)),
        location(std::move(loc)) {}

  const IncidentKindInfo& info() const { return incidentKindInfo(knownKind); }

  bool operator==(const Incident&) const = default;
};

}  // namespace veltrow
