/*
 * Decides what the frame of the main window says: page titles and groups, summary tiles, status
 * line, start button, footer and window title. The functions take engine values and return
 * strings, flags and colour names, so they hold no widgets and no state. The page functions all
 * rest on three fixed page lists. takeFirstDemoStart is the exception to the rest: it writes to
 * the preferences it is given.
 */
#include "ui/logic/shell_view.h"

#include <algorithm>

#include "model/platform_texts.h"
#include "model/text.h"
#include "model/words.h"

namespace veltrow {

namespace {

// The three lists together hold the ten pages of kAllPages once each, in the same order (5 + 3 +
// 2). A new page must go into one of them, or pages() will not offer it and group() will report it
// as monitoring.
constexpr std::array<MonitorPage, 5> kMonitoring = {MonitorPage::keypads, MonitorPage::graphs,
                                                    MonitorPage::positions, MonitorPage::log,
                                                    MonitorPage::venue};
constexpr std::array<MonitorPage, 3> kBluetooth = {MonitorPage::nearby, MonitorPage::known,
                                                   MonitorPage::adapter};
constexpr std::array<MonitorPage, 2> kWireless = {MonitorPage::wifi, MonitorPage::survey};

}  // namespace

// Returns the English source text. QT_TRANSLATE_NOOP only marks it for the catalogue, so the
// caller still has to translate it.
std::string_view title(MonitorPage page) {
  switch (page) {
    case MonitorPage::keypads:
      return QT_TRANSLATE_NOOP("Words", "Keypads");
    case MonitorPage::graphs:
      return QT_TRANSLATE_NOOP("Words", "Graphs");
    case MonitorPage::positions:
      return QT_TRANSLATE_NOOP("Words", "Positions");
    case MonitorPage::log:
      return QT_TRANSLATE_NOOP("Words", "Event log");
    case MonitorPage::venue:
      return QT_TRANSLATE_NOOP("Words", "Venue");
    case MonitorPage::nearby:
      return QT_TRANSLATE_NOOP("Words", "Nearby Bluetooth devices");
    case MonitorPage::known:
      return QT_TRANSLATE_NOOP("Words", "Known Bluetooth devices");
    case MonitorPage::adapter:
      return QT_TRANSLATE_NOOP("Words", "Bluetooth adapter");
    case MonitorPage::wifi:
      return QT_TRANSLATE_NOOP("Words", "Current Wi-Fi link");
    case MonitorPage::survey:
      return QT_TRANSLATE_NOOP("Words", "Wi-Fi channel survey");
  }
  // Reached only by a value outside the enum, since each page returns above.
  return "";
}

std::string_view title(PageGroup group) {
  switch (group) {
    case PageGroup::monitoring:
      return QT_TRANSLATE_NOOP("Words", "Monitoring");
    case PageGroup::bluetooth:
      return QT_TRANSLATE_NOOP("Words", "Bluetooth");
    case PageGroup::wireless:
      return QT_TRANSLATE_NOOP("Words", "Wi-Fi");
  }
  return "";
}

// Searches the lists that pages() returns, so membership is defined in one place. Monitoring is
// the answer for a page that is in none of them.
PageGroup group(MonitorPage page) {
  for (PageGroup g : kPageGroups) {
    const auto list = pages(g);
    if (std::find(list.begin(), list.end(), page) != list.end()) return g;
  }
  return PageGroup::monitoring;
}

// The spans view constants with static lifetime, so a caller may keep them.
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
  // Example: four assigned slots, three of them with a device, and two connected readings give "2
  // of 3" with the detail "4 of 6 assigned". With no device in any slot the value stays at the
  // dash, but the detail still counts the slots.
  const auto assigned = assignedSlots(slots);
  const auto paired = std::count_if(assigned.begin(), assigned.end(),
                                    [](const Slot& s) { return !s.device.empty(); });
  std::string keypads(kAbsent);
  if (paired > 0 && reportAvailable) {
    keypads = Words::trf("{} of {}", connectedCount(readings), paired);
  }
  return {
      SummaryTile{QT_TRANSLATE_NOOP("Words", "Keypads connected"), keypads, "keyboard",
                  Words::trf("{} of 6 assigned", assigned.size())},
      SummaryTile{std::string(kPlatformTexts.wifiTileLabel), wifi.label(), "wifi",
                  wifi.band == "2.4 GHz" ? QT_TRANSLATE_NOOP("Words", "Shares the Bluetooth band")
                                         : QT_TRANSLATE_NOOP("Words", "Current Wi-Fi channel")},
      SummaryTile{QT_TRANSLATE_NOOP("Words", "Wi-Fi noise"),
                  wifi.noise ? std::to_string(*wifi.noise) + " dBm" : std::string(kAbsent),
                  "waveform", QT_TRANSLATE_NOOP("Words", "On the current Wi-Fi channel")},
  };
}

StatusLine statusLine(bool running, const std::optional<TimePoint>& updated,
                      const TimeText& timeText) {
  StatusLine line;
  line.dot = running ? SemanticColor::green : SemanticColor::secondary;
  // Running is tested first, so a fresh session reads "Monitoring" before its first sample. When
  // stopped, a last sample time tells an ended session from one that never had a sample.
  line.text = running    ? QT_TRANSLATE_NOOP("Words", "Monitoring")
              : !updated ? QT_TRANSLATE_NOOP("Words", "Ready to monitor")
                         : QT_TRANSLATE_NOOP("Words", "Session stopped");
  // Set whether or not the session runs, so the time of the last sample stays visible after a
  // stop.
  if (updated) line.time = timeText(*updated);
  return line;
}

// The flag `stops` carries the meaning of a press, so callers need not compare the shown text.
StartButton startButton(bool running) {
  if (running) return {QT_TRANSLATE_NOOP("Words", "Stop session"), "stop.fill", true};
  return {QT_TRANSLATE_NOOP("Words", "Start monitoring"), "play.fill", false};
}

FooterView footer(std::string_view location, std::string_view logError,
                  std::string_view radioStatus, const std::optional<std::string>& logURL) {
  FooterView view;
  view.position =
      location.empty() ? QT_TRANSLATE_NOOP("Words", "Position unmarked") : std::string(location);
  // Translated in parts: the status and its hint are each in the catalogue, not the two joined.
  view.status = logError.empty() ? Words::tr(shownValue(radioStatus)) : std::string(logError);
  // The hint belongs to the radio status, so a log error, which replaces that status, is shown
  // without it.
  if (logError.empty()) {
    if (const RadioGuidance* guidance = radioGuidance(radioStatus)) {
      view.status += ". " + Words::tr(guidance->hint);
    }
  }
  view.statusColor = logError.empty() ? SemanticColor::secondary : SemanticColor::orange;
  view.showLog = logURL.has_value();
  return view;
}

std::string windowTitle(bool simulated) {
  return simulated ? Words::trf("{} — simulated radios", kAppName) : std::string(kAppName);
}

bool takeFirstDemoStart(Preferences& preferences) {
  const std::string key(kDemoNoteShownKey);
  // Only the presence of the key counts, not its value. The mark is stored before true is
  // returned, so a second call with the same preferences gives false.
  if (preferences.data(key)) return false;
  preferences.setData(key, Bytes{1});
  return true;
}

}  // namespace veltrow
