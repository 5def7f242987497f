#include "ui/logic/shell_view.h"

#include <algorithm>

#include "model/text.h"
#include "model/platform_texts.h"

namespace veltrow {

namespace {

constexpr std::array<MonitorPage, 5> kMonitoring = {MonitorPage::keypads, MonitorPage::graphs,
                                                    MonitorPage::positions, MonitorPage::log,
                                                    MonitorPage::venue};
constexpr std::array<MonitorPage, 3> kBluetooth = {MonitorPage::nearby, MonitorPage::known,
                                                   MonitorPage::adapter};
constexpr std::array<MonitorPage, 2> kWireless = {MonitorPage::wifi, MonitorPage::survey};

}  // namespace

std::string_view title(MonitorPage page) {
  switch (page) {
    case MonitorPage::keypads: return "Keypads";
    case MonitorPage::graphs: return "Graphs";
    case MonitorPage::positions: return "Positions";
    case MonitorPage::log: return "Event log";
    case MonitorPage::venue: return "Venue";
    case MonitorPage::nearby: return "Nearby Bluetooth devices";
    case MonitorPage::known: return "Known Bluetooth devices";
    case MonitorPage::adapter: return "Bluetooth adapter";
    case MonitorPage::wifi: return "Current Wi-Fi link";
    case MonitorPage::survey: return "Wi-Fi channel survey";
  }
  return "";
}

std::string_view title(PageGroup group) {
  switch (group) {
    case PageGroup::monitoring: return "Monitoring";
    case PageGroup::bluetooth: return "Bluetooth";
    case PageGroup::wireless: return "Wi-Fi";
  }
  return "";
}

PageGroup group(MonitorPage page) {
  for (PageGroup g : kPageGroups) {
    const auto list = pages(g);
    if (std::find(list.begin(), list.end(), page) != list.end()) return g;
  }
  return PageGroup::monitoring;
}

std::span<const MonitorPage> pages(PageGroup group) {
  switch (group) {
    case PageGroup::monitoring: return kMonitoring;
    case PageGroup::bluetooth: return kBluetooth;
    case PageGroup::wireless: return kWireless;
  }
  return {};
}

std::string_view rawValue(Sheet sheet) {
  switch (sheet) {
    case Sheet::assign: return "assign";
    case Sheet::position: return "position";
    case Sheet::missedPress: return "missedPress";
  }
  return "position";
}

std::vector<Slot> assignedSlots(const std::vector<Slot>& slots) {
  std::vector<Slot> out;
  std::copy_if(slots.begin(), slots.end(), std::back_inserter(out),
               [](const Slot& s) { return s.assigned(); });
  return out;
}

int connectedCount(const std::map<int, Reading>& readings) {
  return static_cast<int>(std::count_if(readings.begin(), readings.end(), [](const auto& entry) {
    return entry.second.link == Link::connected;
  }));
}

std::array<SummaryTile, 3> summaryTiles(const std::vector<Slot>& slots,
                                        const std::map<int, Reading>& readings,
                                        bool reportAvailable, const WiFiReading& wifi) {
  const auto assigned = assignedSlots(slots);
  const auto paired = std::count_if(assigned.begin(), assigned.end(),
                                    [](const Slot& s) { return !s.device.empty(); });
  std::string keypads(kAbsent);
  if (paired > 0 && reportAvailable) {
    keypads = std::to_string(connectedCount(readings)) + " of " + std::to_string(paired);
  }
  return {
      SummaryTile{"Keypads connected", keypads, "keyboard",
                  std::to_string(assigned.size()) + " of 6 assigned"},
      SummaryTile{std::string(kPlatformTexts.wifiTileLabel), wifi.label(), "wifi",
                  wifi.band == "2.4 GHz" ? "Shares the Bluetooth band" : "Current Wi-Fi channel"},
      SummaryTile{"Wi-Fi noise",
                  wifi.noise ? std::to_string(*wifi.noise) + " dBm" : std::string(kAbsent),
                  "waveform", "On the current Wi-Fi channel"},
  };
}

StatusLine statusLine(bool running, const std::optional<TimePoint>& updated,
                      const TimeText& timeText) {
  StatusLine line;
  line.dot = running ? SemanticColor::green : SemanticColor::secondary;
  line.text = running ? "Monitoring" : !updated ? "Ready to monitor" : "Session stopped";
  if (updated) line.time = timeText(*updated);
  return line;
}

StartButton startButton(bool running) {
  if (running) return {"Stop session", "stop.fill", true};
  return {"Start monitoring", "play.fill", false};
}

FooterView footer(std::string_view location, std::string_view logError,
                  std::string_view radioStatus, const std::optional<std::string>& logURL) {
  FooterView view;
  view.position = location.empty() ? "Position unmarked" : std::string(location);
  view.status = logError.empty() ? shownValue(radioStatus) : std::string(logError);
  if (logError.empty()) {
    if (const RadioGuidance* guidance = radioGuidance(radioStatus)) {
      view.status += ". " + std::string(guidance->hint);
    }
  }
  view.statusColor = logError.empty() ? SemanticColor::secondary : SemanticColor::orange;
  view.showLog = logURL.has_value();
  return view;
}

std::string windowTitle(bool simulated) {
  return simulated ? std::string(kAppName) + " — simulated radios" : std::string(kAppName);
}

bool takeFirstDemoStart(Preferences& preferences) {
  const std::string key(kDemoNoteShownKey);
  if (preferences.data(key)) return false;
  preferences.setData(key, Bytes{1});
  return true;
}

}  // namespace veltrow
