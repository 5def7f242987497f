#include "mqtt/venue_view.h"

#include "model/link.h"
#include "model/text.h"

namespace veltrow::mqtt {
namespace {

std::string rowState(const VenuePanel& panel, Steady now) {
  if (panel.status == kOffline) return "Offline";
  return panel.silent(now) ? "Silent" : "Live";
}

}  // namespace

std::vector<VenuePanelRow> venueRows(const VenueModel& model, Steady now) {
  std::vector<VenuePanelRow> rows;
  for (const VenuePanel* panel : model.panels()) {
    VenuePanelRow row{panel->name, rowState(*panel, now), panel->silent(now), "", {}};
    if (panel->state) {
      row.position = panel->state->position;
      for (const SlotState& slot : panel->state->slots) {
        if (slot.device.empty() && slot.link == text(Link::unassigned)) continue;
        row.keypads.push_back(VenueKeypadCell{slot.title, slot.link, dbmText(slot.strength),
                                              slot.link != text(Link::connected)});
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string incidentLine(const IncidentMessage& incident) {
  std::string line = isoTime(incident.time).substr(11, 8) + "  " + incident.panel + "  " +
                     incident.kind;
  if (!incident.detail.empty()) line += "  " + incident.detail;
  return line;
}

std::string venueText(const VenueModel& model, Steady now) {
  std::string text;
  const auto rows = venueRows(model, now);
  if (rows.empty()) text += "No panel has reported yet.\n";
  for (const VenuePanelRow& row : rows) {
    text += row.name + "  " + row.state;
    if (!row.position.empty()) text += "  at " + row.position;
    text += "\n";
    for (const VenueKeypadCell& cell : row.keypads) {
      text += "  " + cell.title + "  " + cell.link + "  " + cell.strength + "\n";
    }
  }
  if (!model.incidents().empty()) {
    text += "\nNewest incidents\n";
    std::size_t shown = 0;
    for (const IncidentMessage& incident : model.incidents()) {
      if (++shown > 10) break;
      text += "  " + incidentLine(incident) + "\n";
    }
  }
  return text;
}

nlohmann::json panelJson(const VenuePanel& panel, Steady now) {
  nlohmann::json out = {{"update", "panel"},
                        {"panel", panel.name},
                        {"status", panel.status},
                        {"silent", panel.silent(now)}};
  if (panel.state) {
    out["state"] = nlohmann::json::parse(encode(*panel.state));
    out["age"] = std::chrono::duration<double>(now - *panel.received).count();
  } else {
    out["state"] = nullptr;
    out["age"] = nullptr;
  }
  return out;
}

nlohmann::json incidentJson(const IncidentMessage& incident) {
  nlohmann::json message = nlohmann::json::parse(encode(incident));
  return {{"update", "incident"}, {"incident", message}};
}

}  // namespace veltrow::mqtt
