/*
 * Turns the venue model into what its views show: rows for a table, single lines of text, and JSON
 * objects marked by an "update" key. The functions keep no state and change nothing in the model;
 * the caller passes the time, so that silence and age are measured at one moment. venueRows()
 * prepares the rows that panelLine() prints, and entryLine() chooses between the incident and gap
 * lines.
 */
#include "mqtt/venue_view.h"

#include "model/link.h"
#include "model/text.h"
#include "model/words.h"

namespace veltrow::mqtt {
namespace {

std::string rowState(const VenuePanel& panel, Steady now) {
  // Marked for the window, which shows them translated; the terminal and JSON keep them.
  if (panel.status == kOffline) return QT_TRANSLATE_NOOP("Words", "Offline");
  return panel.silent(now) ? QT_TRANSLATE_NOOP("Words", "Silent") : QT_TRANSLATE_NOOP("Words", "Live");
}

}  // namespace

std::vector<VenuePanelRow> venueRows(const VenueModel& model, Steady now) {
  std::vector<VenuePanelRow> rows;
  for (const VenuePanel* panel : model.panels()) {
    VenuePanelRow row{panel->name, rowState(*panel, now), panel->silent(now), "", {}};
    if (panel->state) {
      row.position = panel->state->position;
      for (const SlotState& slot : panel->state->slots) {
        // A slot is left out only when it has neither a device nor a link; one with a device stays
        // even while unassigned.
        if (slot.device.empty() && slot.link == text(Link::unassigned)) continue;
        // The last field marks a cell whose link is anything but connected.
        row.keypads.push_back(VenueKeypadCell{slot.title, slot.link, dbmText(slot.strength),
                                              slot.link != text(Link::connected)});
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string incidentLine(const IncidentMessage& incident) {
  // Skips the ten characters of the date and the separator, then keeps the eight of hh:mm:ss.
  // substr() throws if the text is shorter than 11 characters.
  std::string line = isoTime(incident.time).substr(11, 8) + "  " + incident.panel + "  " +
                     incident.kind;
  if (!incident.detail.empty()) line += "  " + incident.detail;
  return line;
}

std::string gapLine(const VenueUpdate& gap) {
  return std::to_string(gap.lost) + (gap.lost == 1 ? " incident of " : " incidents of ") +
         gap.panel + " could not be recovered";
}

// Meant for entries of the model's incidents(), which are incidents or gaps; a panel update has no
// incident either and would read as a gap of 0.
std::string entryLine(const VenueUpdate& entry) {
  return entry.incident ? incidentLine(*entry.incident) : gapLine(entry);
}

std::string panelLine(const VenuePanelRow& row) {
  std::string line = row.name + "  " + row.state;
  if (!row.position.empty()) line += "  at " + row.position;
  for (std::size_t i = 0; i < row.keypads.size(); ++i) {
    const VenueKeypadCell& cell = row.keypads[i];
    // Two spaces set the first keypad off from the panel's part; the separator stands only between
    // keypads.
    line += (i == 0 ? "  " : std::string(kSeparator)) + cell.title + " " + cell.link + " " +
            cell.strength;
  }
  return line;
}

// Empty when nothing was lost. With 2 rejected, 1 dropped and 3 unrecovered it gives "2 messages
// rejected, 1 dropped unread; 3 incidents could not be recovered".
std::string lossLine(const VenueModel& model, std::uint64_t droppedUnread) {
  std::vector<std::string> parts;
  if (model.rejected() > 0)
    parts.push_back(std::to_string(model.rejected()) +
                    (model.rejected() == 1 ? " message rejected" : " messages rejected"));
  if (droppedUnread > 0) parts.push_back(std::to_string(droppedUnread) + " dropped unread");
  std::string line;
  for (const std::string& part : parts) line += (line.empty() ? "" : ", ") + part;
  if (model.unrecovered() > 0) {
    line += (line.empty() ? "" : "; ") + std::to_string(model.unrecovered()) +
            (model.unrecovered() == 1 ? " incident could not be recovered"
                                      : " incidents could not be recovered");
  }
  return line;
}

nlohmann::json panelJson(const VenuePanel& panel, Steady now) {
  nlohmann::json out = {{"update", "panel"},
                        {"panel", panel.name},
                        {"status", panel.status},
                        {"silent", panel.silent(now)}};
  if (panel.state) {
    // Encoded and parsed back, so the output has the same fields as the published message.
    out["state"] = nlohmann::json::parse(encode(*panel.state));
    // `received` can be read unchecked because the model sets it together with `state`.
    out["age"] = std::chrono::duration<double>(now - *panel.received).count();
  } else {
    // Explicit nulls keep both keys present for a panel that has sent no state yet.
    out["state"] = nullptr;
    out["age"] = nullptr;
  }
  return out;
}

nlohmann::json gapJson(const VenueUpdate& gap) {
  return {{"update", "gap"}, {"panel", gap.panel}, {"lost", gap.lost}};
}

nlohmann::json incidentJson(const IncidentMessage& incident) {
  nlohmann::json message = nlohmann::json::parse(encode(incident));
  return {{"update", "incident"}, {"incident", message}};
}

}  // namespace veltrow::mqtt
