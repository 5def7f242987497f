#pragma once

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/reading.h"
#include "model/slot.h"
#include "model/time.h"
#include "model/wifi_reading.h"
#include "model/words.h"
#include "seams/preferences.h"
#include "ui/logic/semantic_color.h"
#include "ui/logic/time_text.h"

namespace veltrow {

// The pages of the main window. The title of each page is shown verbatim in the page switcher
// and in the "Radio Environment" menu.
enum class MonitorPage {
  keypads, graphs, positions, log, venue, nearby, known, adapter, wifi, survey
};

// The three fixed groups of pages, in switcher order.
enum class PageGroup { monitoring, bluetooth, wireless };

// Every page, in switcher order.
inline constexpr std::array<MonitorPage, 10> kAllPages = {
    MonitorPage::keypads, MonitorPage::graphs, MonitorPage::positions,
    MonitorPage::log,     MonitorPage::venue,  MonitorPage::nearby, MonitorPage::known,
    MonitorPage::adapter, MonitorPage::wifi,   MonitorPage::survey};
inline constexpr std::array<PageGroup, 3> kPageGroups = {PageGroup::monitoring,
                                                         PageGroup::bluetooth, PageGroup::wireless};

// "Keypads", "Event log", "Wi-Fi channel survey", …
std::string_view title(MonitorPage page);
// The section title in the page switcher: "Monitoring", "Bluetooth", "Wi-Fi".
std::string_view title(PageGroup group);
PageGroup group(MonitorPage page);
// The pages of one group, in order.
std::span<const MonitorPage> pages(PageGroup group);

// The two modal sheets of the main window.
enum class Sheet { assign, position, missedPress };
// "assign", "position" or "missedPress".
std::string_view rawValue(Sheet sheet);

// One of the three tiles under the header; all texts are shown verbatim.
struct SummaryTile {
  std::string label;
  std::string value;
  std::string icon;  // symbol name, mapped to an icon by the widget layer
  std::string detail;

  bool operator==(const SummaryTile&) const = default;
};

// The slots that hold a paired keypad or an advertising signal, in order.
std::vector<Slot> assignedSlots(const std::vector<Slot>& slots);
// The number of readings whose link is connected.
int connectedCount(const std::map<int, Reading>& readings);

// Keypads connected, Wi-Fi on this computer, Wi-Fi noise. The first value is "—" unless the
// report is available and at least one assigned slot has a paired keypad, so that a count that
// could be wrong is never shown.
std::array<SummaryTile, 3> summaryTiles(const std::vector<Slot>& slots,
                                        const std::map<int, Reading>& readings,
                                        bool reportAvailable, const WiFiReading& wifi);

// The line under the window title: a status dot, the status text and the last sample's time.
struct StatusLine {
  SemanticColor dot = SemanticColor::secondary;
  std::string text;              // "Monitoring", "Ready to monitor" or "Session stopped"
  std::optional<std::string> time;  // shown after a middle dot; none before the first sample

  bool operator==(const StatusLine&) const = default;
};
StatusLine statusLine(bool running, const std::optional<TimePoint>& updated, const TimeText& timeText);

// The start/stop control of the header.
struct StartButton {
  std::string text;  // "Stop session" or "Start monitoring"
  std::string icon;  // "stop.fill" or "play.fill"
  bool stops = false;  // true: pressing it stops the session; false: it starts one

  bool operator==(const StartButton&) const = default;
};
StartButton startButton(bool running);

// The footer: position, status sentence and whether the log can be shown.
struct FooterView {
  std::string position;  // the marked position, or "Position unmarked"
  std::string status;    // the log error when there is one, else the radio status
  SemanticColor statusColor = SemanticColor::secondary;  // orange for a log error
  bool showLog = false;  // "Show CSV log" is offered only while a log file is known

  bool operator==(const FooterView&) const = default;
};
FooterView footer(std::string_view location, std::string_view logError,
                  std::string_view radioStatus, const std::optional<std::string>& logURL);

// "Veltrow", or "Veltrow — simulated radios" when every radio is simulated.
std::string windowTitle(bool simulated);

inline constexpr std::string_view kAppName = "Veltrow";
// The project's pages, named by Help ▸ About and the AppStream metainfo alike.
inline constexpr std::string_view kProjectUrl = "https://veltrow.org/";
inline constexpr std::string_view kBugReportUrl = "https://veltrow.org/bugs/";
inline constexpr std::string_view kLicence =
    QT_TRANSLATE_NOOP("Words", "Proprietary: all rights reserved.");
// Help ▸ Manual: the man page where the desktop shows one, else the README.
inline constexpr std::string_view kManualUrl = "man:veltrow(1)";
// The README as installed, beside the program's prefix ("bin/../share/doc/veltrow").
inline constexpr std::string_view kInstalledReadme = "../share/doc/veltrow/README.md";
inline constexpr std::string_view kOnlineManualUrl = "https://veltrow.org/manual/";
// Where the window's size and place are kept between runs.
inline constexpr std::string_view kWindowGeometryKey = "windowGeometry.v1";
// Asked on Quit while a session records.
inline constexpr std::string_view kQuitWhileRecordingTitle =
    QT_TRANSLATE_NOOP("Words", "Stop the session and quit?");
inline constexpr std::string_view kQuitWhileRecordingText = QT_TRANSLATE_NOOP(
    "Words", "A session is recording. Quitting stops it; its session CSV keeps every sample so far.");
inline constexpr std::string_view kRadioMenuTitle = QT_TRANSLATE_NOOP("Words", "Radio Environment");
inline constexpr std::string_view kPagePickerLabel = QT_TRANSLATE_NOOP("Words", "View");
inline constexpr std::string_view kMarkPositionButton = QT_TRANSLATE_NOOP("Words", "Mark position");
inline constexpr std::string_view kShowLogButton = QT_TRANSLATE_NOOP("Words", "Show CSV log");
// Shown in the footer while the radios are simulated, with the tooltip below.
inline constexpr std::string_view kSimulatedNote = QT_TRANSLATE_NOOP("Words", "Simulated radios");
inline constexpr std::string_view kSimulatedTooltip = QT_TRANSLATE_NOOP(
    "Words",
    "Every reading comes from the built-in simulated radio world, not from this computer’s "
    "Bluetooth and Wi-Fi.");
// Shown once, on the first start of a simulated window.
inline constexpr std::string_view kDemoNote = QT_TRANSLATE_NOOP(
    "Words",
    "A demo: the keypads, Bluetooth and Wi-Fi are simulated and the scenario acts by itself. "
    "Your own actions work too.");
inline constexpr std::string_view kDemoNoteShownKey = "demoNoteShown.v1";

// True the first time it is asked with these preferences, which then remember it.
bool takeFirstDemoStart(Preferences& preferences);

}  // namespace veltrow
