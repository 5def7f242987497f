#include "mqtt/venue_record.h"

#include "model/link.h"
#include "model/reading.h"
#include "model/slot.h"
#include "model/text.h"
#include "model/wifi_reading.h"
#include "mqtt/venue_view.h"
#include "sessionlog/session_csv.h"

namespace veltrow::mqtt {
namespace {

constexpr std::string_view kPanelColumn = "Panel";
constexpr std::string_view kLineEnd = "\r\n";

// A session row with the panel's cell after the last column.
std::string withPanel(std::string row, std::string_view panel) {
  row.resize(row.size() - kLineEnd.size());
  return row + "," + SessionCSV::cell(panel) + std::string(kLineEnd);
}

// Where the `n`th cell of a row starts and how long it is. Every cell the row writer makes is
// quoted, with its own quotes doubled.
std::pair<std::size_t, std::size_t> cellAt(const std::string& row, std::size_t n) {
  std::size_t at = 0;
  for (std::size_t cell = 0;; ++cell) {
    std::size_t end = at + 1;
    while (end < row.size()) {
      if (row[end] == '"' && end + 1 < row.size() && row[end + 1] == '"') {
        end += 2;
      } else if (row[end] == '"') {
        break;
      } else {
        ++end;
      }
    }
    if (cell == n) return {at, end + 1 - at};
    at = end + 2;  // past the closing quote and the comma
  }
}

// The slot number of "Keypad 3"; none for any other title.
std::optional<int> slotNumber(std::string_view title) {
  constexpr std::string_view kKeypad = "Keypad ";
  if (title.substr(0, kKeypad.size()) != kKeypad || title.size() != kKeypad.size() + 1)
    return std::nullopt;
  const char digit = title.back();
  if (digit < '1' || digit > '0' + kSlotCount) return std::nullopt;
  return digit - '0';
}

}  // namespace

std::string VenueRecord::header() {
  std::string line(SessionCSV::header());
  line.resize(line.size() - kLineEnd.size());
  return line + "," + std::string(kPanelColumn) + std::string(kLineEnd);
}

std::string VenueRecord::rows(const VenueModel& model, const VenueUpdate& update, Steady now,
                              TimePoint wall) {
  const WiFiReading noWifi;
  switch (update.kind) {
    case VenueUpdate::Kind::incident: {
      const IncidentMessage& i = *update.incident;
      return withPanel(SessionCSV::row(i.time, i.position, i.kind, i.detail, nullptr, nullptr,
                                       noWifi, std::nullopt),
                       update.panel);
    }
    case VenueUpdate::Kind::gap:
      return withPanel(SessionCSV::row(wall, "", "Not recovered", gapLine(update), nullptr,
                                       nullptr, noWifi, std::nullopt),
                       update.panel);
    case VenueUpdate::Kind::removed:
      sampled_.erase(update.panel);
      return "";
    case VenueUpdate::Kind::panel:
      break;
  }
  const VenuePanel* panel = model.panel(update.panel);
  if (panel == nullptr || !panel->state) return "";
  const auto last = sampled_.find(update.panel);
  if (last != sampled_.end() && now - last->second < kSampleEvery) return "";
  sampled_[update.panel] = now;
  const PanelState& state = *panel->state;
  WiFiReading wifi;
  wifi.band = state.wifiBand;
  wifi.channel = state.wifiChannel;
  wifi.signal = state.wifiSignal;
  wifi.noise = state.wifiNoise;
  std::string out;
  for (const SlotState& s : state.slots) {
    const auto number = slotNumber(s.title);
    if (!number || s.device.empty()) continue;
    Slot slot(*number, s.device, s.name, "", "");
    Reading reading;
    reading.link = linkFromText(s.link).value_or(Link::unassigned);
    reading.strength = s.strength;
    // The state carries no time of its own per keypad: the sample's.
    if (s.strength) reading.observed = state.time;
    reading.source = s.source;
    reading.battery = s.battery;
    std::string row = SessionCSV::row(state.time, state.position, "Sample", "", &slot, &reading,
                                      wifi, std::nullopt);
    // The keypad's title with its panel, in the Keypad cell.
    const auto [at, length] = cellAt(row, static_cast<std::size_t>(SessionCSV::Column::keypad));
    row.replace(at, length, SessionCSV::cell(update.panel + std::string(kSeparator) + slot.title()));
    out += withPanel(std::move(row), update.panel);
  }
  return out;
}

}  // namespace veltrow::mqtt
