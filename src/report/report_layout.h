#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/chart_columns.h"
#include "report/session_report.h"
#include "sessionlog/recorded_session.h"
#include "ui/logic/chart_plan.h"
#include "ui/logic/graphs_view.h"
#include "ui/logic/semantic_color.h"

namespace veltrow::report {

// Paper, in points (1/72 inch).
struct PaperSize {
  std::string_view name;  // "A4", "Letter"
  double width = 0;
  double height = 0;

  bool operator==(const PaperSize&) const = default;
};
inline constexpr PaperSize kA4{"A4", 595.276, 841.89};
inline constexpr PaperSize kLetter{"Letter", 612.0, 792.0};

// The paper of a locale name such as "en_US.UTF-8" or "de_DE": Letter in the countries that
// use it, A4 everywhere else (also for "C", "POSIX" and "").
PaperSize paperForLocale(std::string_view locale);

enum class FontRole { title, heading, body, bold, small, smallBold, mono };

// Font sizes and line heights, in points.
double fontSize(FontRole role);
double lineHeight(FontRole role);

// The width of `text` set in `role`, in points. The drawing side measures with the font it
// embeds; tests use a fixed advance.
using TextMeasure = std::function<double(std::string_view text, FontRole role)>;

enum class Align { left, right };

// One line of text; `y` is the top of its line box.
struct PageText {
  double x = 0;
  double y = 0;
  double width = 0;  // the box; right-aligned texts end at x + width
  std::string text;
  FontRole role = FontRole::body;
  Align align = Align::left;
  SemanticColor color = SemanticColor::primary;

  bool operator==(const PageText&) const = default;
};

struct PageLine {
  ChartPoint from;
  ChartPoint to;
  double width = 0.5;
  SemanticColor color = SemanticColor::secondary;
  double opacity = 1.0;

  bool operator==(const PageLine&) const = default;
};

// A chart: its plan is drawn in a surface of `width` × `height` whose top-left is (x, y),
// clipped to it.
struct PageChart {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  ChartPlan plan;
  // A chart of a long session is planned only when it is drawn (`chartPlan`), so that the pages
  // of a month do not hold every column's strokes at once: the window of ReportCharts::windows
  // it shows, and whether it is the advertisers' chart; none for a chart planned in `plan`.
  std::optional<std::size_t> window;
  bool advertisers = false;

  bool operator==(const PageChart&) const = default;
};

struct Page {
  std::vector<PageText> texts;
  std::vector<PageLine> lines;
  std::vector<PageChart> charts;

  bool operator==(const Page&) const = default;
};

inline constexpr double kMargin = 42.0;
inline constexpr double kFooterHeight = 26.0;
// A chart covers at most this much time: an hour for a session of up to a day, a day for a
// longer one (a week reads as seven charts, a month as thirty).
inline constexpr double kChartSpan = 3600.0;
inline constexpr double kLongChartSpan = 86400.0;
double chartSpan(double duration);
inline constexpr double kReportTimelineHeight = 175.0;  // the graphs page's timeline height

inline constexpr std::string_view kReportTitle = "Keypad session report";
inline constexpr std::string_view kNoIncidents = "No incidents were recorded in this session.";

// Segments at most this long (points) between two dots count as dense.
inline constexpr double kDenseSpacing = 1.5;

// `plan` as print needs it. A day-long timeline has hundreds of thousands of samples, each a
// dot on a line, most of them on top of each other. A run of dense segments between dots of
// the line's colour becomes one stroke as wide as the dots, which replaces those dots: the
// discs’ union differs from it by at most 0.2 pt (0.07 mm) between neighbours. Solid lines
// also lose points closer than `tolerance` (points) to the last one kept; first and last
// points stay.
ChartPlan printPlan(ChartPlan plan, double tolerance = 0.1);

// The time windows of the timeline charts: the whole session when it is at most an hour long,
// else consecutive spans of `chartSpan` from the first sample, the last one partly filled.
std::vector<std::pair<TimePoint, TimePoint>> chartWindows(TimePoint first, TimePoint last);

// `text` broken into lines at most `width` wide, at spaces where it can, inside words where a
// word alone is wider. Never empty: an empty text is one empty line.
std::vector<std::string> wrapText(std::string_view text, double width, FontRole role,
                                  const TextMeasure& measure);

// The drawn columns of a day's or an hour's chart on `paper`: two per point of its width.
std::size_t chartColumns(PaperSize paper);

// What the charts of a report are drawn from, gathered in the same pass as its figures.
struct ReportCharts {
  std::size_t samples = 0;  // the session's frames
  // Whether any frame holds each of kGraphSeries, in its order.
  std::array<bool, kGraphSeries.size()> present{};
  // A session of up to kChartSpan: its frames, drawn as the graphs page draws them.
  std::vector<RadioFrame> frames;
  std::vector<Incident> markers;  // and its events the graphs page marks
  // A longer one: a chart per window of chartWindows, reduced to its drawn columns.
  std::vector<ChartColumns> windows;
};

// The plan of `chart`: its own, or that of its window's columns, made now.
ChartPlan chartPlan(const PageChart& chart, const ReportCharts& charts);

// The pages of the report: facts, keypad table, timeline charts, incident table (its header
// repeated on every page it continues on) and on every page the footer with "Page n of m" and
// the file's SHA-256.
std::vector<Page> layoutReport(const SessionReport& report, const ReportCharts& charts,
                               PaperSize paper, const TextMeasure& measure);

}  // namespace veltrow::report
