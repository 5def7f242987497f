#pragma once

#include <array>
#include <deque>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/incident.h"
#include "model/time.h"
#include "model/words.h"
#include "sessionlog/recorded_session.h"
#include "sessionlog/session_outline.h"
#include "sessionlog/radio_frame.h"
#include "ui/logic/chart_geometry.h"
#include "ui/logic/semantic_color.h"
#include "ui/logic/time_text.h"

namespace veltrow {

// One series of the timeline, in legend order.
struct GraphSeries {
  std::string_view name;
  SemanticColor color;

  bool operator==(const GraphSeries&) const = default;
};
inline constexpr std::array<GraphSeries, 8> kGraphSeries = {{
    {kWiFiSignalSeries, SemanticColor::blue},
    {kWiFiNoiseSeries, SemanticColor::orange},
    {kKeypadSeries[0], SemanticColor::teal},
    {kKeypadSeries[1], SemanticColor::pink},
    {kKeypadSeries[2], SemanticColor::purple},
    {kKeypadSeries[3], SemanticColor::green},
    {kKeypadSeries[4], SemanticColor::indigo},
    {kKeypadSeries[5], SemanticColor::brown},
}};

struct WindowChoice {
  std::string_view title;
  double seconds;
};
inline constexpr std::array<WindowChoice, 3> kWindowChoices = {
    {{"2 min", 120.0}, {"10 min", 600.0}, {"30 min", 1800.0}}};

struct TimeWindow {
  TimePoint start;
  TimePoint end;

  bool operator==(const TimeWindow&) const = default;
};

// The display state of the Graphs page. It lives as long as the page is shown.
struct GraphState {
  std::optional<RecordedSession> archive;  // the recorded session shown; none means live
  // A recording read in outline (readOutlined): `archive` holds every event but only the
  // frames dated within `framesRead`, read from the file as the window moves.
  std::optional<SessionOutline> outline;
  std::optional<TimeWindow> framesRead;
  std::string filename;                 // last path component of the recorded file
  double duration = 120.0;              // seconds in the window
  double offset = 0.0;                  // seconds between the window's end and the recording's end
  std::set<std::string> hidden;         // series switched off in the legend
  bool loading = false;
  std::string problem;  // the last error of opening a file, or the notice of the file shown
};

// The largest offset a recording allows for the current window: its length less the window,
// at least 0. Example: a 1800 s recording and a 600 s window give 1200.
double scrubRange(const GraphState& state);
// Changes the window and keeps a recorded window inside the recording.
void setDuration(GraphState& state, double seconds);
void returnToLive(GraphState& state);
// Moving the scrubber to `value` (0 … range, the right end being the recording's end).
void scrub(GraphState& state, double value);
void setSeriesShown(GraphState& state, std::string_view name, bool shown);
// A file read starts: shows "Opening…" and clears the last problem.
void beginLoading(GraphState& state);
// A file read ended. A failure shows its description and keeps what was shown; a success
// shows the recording from its end, and its notice (RecordedSession::notice) as the problem.
void finishLoading(GraphState& state, GraphReadResult result, std::string filename);
// The same for a recording read in outline; its frames come with `finishFrames`.
void finishLoadingOutline(GraphState& state, OutlineResult result, std::string filename);

// The frames to read for a recording in outline: none while those read cover the window shown;
// otherwise the window with another window's length on either side, so that moving it by less
// than its length reads nothing.
std::optional<TimeWindow> framesToRead(const GraphState& state);
// The same for the window `offset` seconds before the end `last` of a recording.
TimeWindow framesAround(TimePoint last, double duration, double offset);
// A read of framesToRead's `window` ended. A failure shows its description and keeps the frames
// shown.
void finishFrames(GraphState& state, const TimeWindow& window, FramesResult result);

// The folder the open dialog starts in: the current log's folder, else the sessions folder;
// none lets the dialog choose.
std::optional<std::filesystem::path> openStartFolder(const std::optional<std::string>& logPath,
                                                     const std::filesystem::path& sessionsFolder);

struct LegendEntry {
  std::string name;
  SemanticColor color = SemanticColor::secondary;
  bool checked = true;
  std::string value;  // the series' value in the last visible frame, or "—"

  bool operator==(const LegendEntry&) const = default;
};

struct ScrubSlider {
  double range = 0;  // seconds
  double value = 0;  // seconds from the recording's start side; range is the end

  bool operator==(const ScrubSlider&) const = default;
};

// The scrubber as a toolkit slider's whole-number positions: `unit` seconds per position, a
// millisecond while the recording allows, coarser past the 2^31 positions an int holds (about
// 24.8 days of milliseconds). One arrow step moves one sample (3 s), one page a tenth of the
// window.
struct SliderScale {
  double unit = 0.001;  // seconds per position
  int maximum = 0;      // the recording's end
  int value = 0;
  int singleStep = 1;
  int pageStep = 1;

  bool operator==(const SliderScale&) const = default;
};

SliderScale sliderScale(const ScrubSlider& slider, double windowSeconds);
// The scrubber value, in seconds, of slider position `position`; the last position is exactly
// `slider.range`.
double sliderSeconds(const SliderScale& scale, const ScrubSlider& slider, int position);

// Everything the page shows for one redraw. The pointers refer into the frames and events the
// view was computed from and are valid until those change.
struct GraphsView {
  std::string title;                      // "Live signal timeline" / "Recorded signal timeline"
  bool recorded = false;                  // "Return to live" is offered
  std::string openButton;                 // "Open session CSV…" or "Opening…"
  bool openEnabled = true;
  std::optional<std::string> recordedLine;  // "name.csv · Recorded disconnects: 2"
  std::optional<ScrubSlider> slider;      // only when the recording is longer than the window
  TimeWindow window;
  double duration = 120.0;                // seconds from the window's start to its end
  std::vector<const RadioFrame*> frames;  // visible, in order
  std::vector<const Incident*> markers;   // visible marked events, all of them
  std::vector<const Incident*> listed;    // the newest 12 of them, newest first
  std::vector<LegendEntry> legend;        // all eight series
  std::vector<GraphSeries> shown;         // series drawn, in table order
  std::string nearbyStatus;               // "4 in the last 15 seconds" or "No scan reading"
  bool empty = false;                     // no frames at all
};

// The page for `state`, from the live `frames` and `events` unless a recording is shown.
// `current` is the end of an empty window.
GraphsView graphsView(const GraphState& state, const std::deque<RadioFrame>& frames,
                      const std::deque<Incident>& events, TimePoint current);
// The view points into its frames and events, so they must outlive it.
GraphsView graphsView(const GraphState&, std::deque<RadioFrame>&&, const std::deque<Incident>&,
                      TimePoint) = delete;
GraphsView graphsView(const GraphState&, const std::deque<RadioFrame>&, std::deque<Incident>&&,
                      TimePoint) = delete;
GraphsView graphsView(const GraphState&&, const std::deque<RadioFrame>&,
                      const std::deque<Incident>&, TimePoint) = delete;

// The charts in words, for screen readers: each shown series with its value in the last
// visible frame ("Wi-Fi signal -55 dBm; Keypad 6 —"), and the advertiser count.
std::string timelineValue(const GraphsView& view);
std::string advertiserValue(const GraphsView& view);
inline constexpr std::string_view kTimelineEmpty =
    QT_TRANSLATE_NOOP("Words", "No samples in the time window");

// A line of the event list: time, three spaces, kind, three spaces, detail.
std::string eventLine(const Incident& incident, const TimeText& timeText);

inline constexpr std::string_view kLiveTitle = QT_TRANSLATE_NOOP("Words", "Live signal timeline");
inline constexpr std::string_view kRecordedTitle =
    QT_TRANSLATE_NOOP("Words", "Recorded signal timeline");
inline constexpr std::string_view kWindowPickerLabel = QT_TRANSLATE_NOOP("Words", "Time window");
inline constexpr std::string_view kReturnToLive = QT_TRANSLATE_NOOP("Words", "Return to live");
inline constexpr std::string_view kOpenButton = QT_TRANSLATE_NOOP("Words", "Open session CSV…");
inline constexpr std::string_view kOpeningButton = QT_TRANSLATE_NOOP("Words", "Opening…");
inline constexpr std::string_view kScrubLabel = QT_TRANSLATE_NOOP("Words", "Time in session");
inline constexpr std::string_view kNearbyTitle =
    QT_TRANSLATE_NOOP("Words", "Nearby BLE advertisers");
inline constexpr std::string_view kGraphsEmpty =
    QT_TRANSLATE_NOOP("Words", "Start monitoring or open a session CSV to see readings.");
inline constexpr std::string_view kSignalChartName =
    QT_TRANSLATE_NOOP("Words", "Signal history in dBm");
inline constexpr std::string_view kAdvertiserChartName =
    QT_TRANSLATE_NOOP("Words", "Number of nearby Bluetooth LE advertisers over time");
inline constexpr std::string_view kOpenDialogTitle = QT_TRANSLATE_NOOP("Words", "Open session CSV");
inline constexpr std::string_view kCsvFilter =
    QT_TRANSLATE_NOOP("Words", "Comma-separated text (*.csv)");
inline constexpr std::size_t kListedEvents = 12;
inline constexpr double kTimelineJoin = 8.0;  // seconds

// The signal timeline: +20 dBm at the top to −127 dBm at the bottom, the window's start on
// the left edge.
inline constexpr double kTimelineTop = 20.0;
inline constexpr double kTimelineBottom = -127.0;
inline constexpr std::array<int, 8> kTimelineGrid = {20, 0, -20, -40, -60, -80, -100, -120};
inline constexpr double kTimelineHeight = 175.0;
inline constexpr double kTimelineDot = 3.0;
inline constexpr double kTimelineLineWidth = 1.7;
inline constexpr double kAdvertiserHeight = 44.0;
inline constexpr double kAdvertiserDot = 2.4;
inline constexpr double kAdvertiserLineWidth = 1.6;
inline constexpr double kLabelColumn = 32.0;

// The y of each grid value of kTimelineGrid on a surface `height` points high.
std::vector<double> timelineGrid(double height);

struct SeriesGeometry {
  std::string name;
  SemanticColor color = SemanticColor::secondary;
  ChartTrace trace;

  bool operator==(const SeriesGeometry&) const = default;
};

struct TimelineGeometry {
  std::vector<double> grid;     // y of each grid value, in kTimelineGrid order
  std::vector<double> markers;  // x of each visible marked event
  std::vector<SeriesGeometry> series;

  bool operator==(const TimelineGeometry&) const = default;
};

// The signal timeline of `view` on a W × H surface. A series value is skipped when it repeats
// the previous point's origin and date, and joined to it when the origins match and it follows
// 0 to 8 s later.
TimelineGeometry signalTimeline(const GraphsView& view, double width, double height);

struct AdvertiserGeometry {
  int maximum = 1;  // the top of the scale, at least 1
  ChartTrace trace;

  bool operator==(const AdvertiserGeometry&) const = default;
};

// The top of the advertiser scale: the largest count of the visible frames, at least 1.
int advertiserMaximum(const GraphsView& view);
// The advertiser count of the visible frames on a W × H surface, 0 at the bottom.
AdvertiserGeometry advertiserChart(const GraphsView& view, double width, double height);

}  // namespace veltrow
