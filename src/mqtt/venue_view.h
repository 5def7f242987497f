#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "mqtt/venue.h"

namespace veltrow::mqtt {

// One keypad of a panel as the venue lists it.
struct VenueKeypadCell {
  std::string title;     // "Keypad 2"
  std::string link;      // "Connected"
  std::string strength;  // "-58 dBm", or "—"
  bool down = false;     // assigned and not connected: the cell to look at

  bool operator==(const VenueKeypadCell&) const = default;
};

// One panel row.
struct VenuePanelRow {
  std::string name;
  std::string state;  // "Live", "Silent" (no state for 10 s) or "Offline"
  bool silent = false;
  std::string position;  // "" when none
  std::vector<VenueKeypadCell> keypads;  // assigned slots only

  bool operator==(const VenuePanelRow&) const = default;
};

std::vector<VenuePanelRow> venueRows(const VenueModel& model, Steady now);
// "09:04:05  Hall A  Disconnected  Keypad 2 (Scoring Keypad B)", the time in UTC.
std::string incidentLine(const IncidentMessage& incident);
// "3 incidents of Hall 2 could not be recovered"
std::string gapLine(const VenueUpdate& gap);
// An incident or a gap, as the lists show them.
std::string entryLine(const VenueUpdate& entry);
// "Hall A  Live  at Judge 3  Keypad 1 Connected -58 dBm · Keypad 2 Disconnected —"
std::string panelLine(const VenuePanelRow& row);
// "12 messages rejected, 3 dropped unread; 4 incidents could not be recovered", or "" when
// nothing was lost or refused.
std::string lossLine(const VenueModel& model, std::uint64_t droppedUnread);

// The JSON lines of `veltrow-cli venue --json`.
nlohmann::json panelJson(const VenuePanel& panel, Steady now);
nlohmann::json incidentJson(const IncidentMessage& incident);
nlohmann::json gapJson(const VenueUpdate& gap);

}  // namespace veltrow::mqtt
