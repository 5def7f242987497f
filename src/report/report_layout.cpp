/*
 * Turns the figures of a session into pages of positioned texts, lines and charts, without drawing
 * anything itself. layoutReport runs the sections in reading order through one Flow, whose
 * vertical position and current page they share: a section reserves height, places its items at
 * the current position and then advances past them. Text widths come from the measuring function
 * the caller hands in, and wrapText and lineHeight turn them into lines and row heights. The
 * footers come last because they need the final page count. Charts of a short session are stored
 * with their plan; those of a longer one carry a window index, which chartPlan later resolves
 * against the same ReportCharts.
 */
#include "report/report_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <map>

#include <fmt/format.h>

#include "model/text.h"
#include "report/chart_columns.h"
#include "ui/logic/graphs_view.h"

namespace veltrow::report {
namespace {

constexpr double kTableGap = 6.0;      // between a table's header and rows, and after a row
constexpr double kSectionGap = 18.0;   // before a heading
constexpr double kFactLabel = 112.0;   // the label column of the facts
constexpr double kTickHeight = 13.0;   // the time labels under a chart
// Between the time labels of a timeline and the caption of the advertiser chart below it.
constexpr double kStripGap = 4.0;
constexpr double kCaptionGap = 5.0;    // room for the top grid label

// Cuts the clock out by position, so it depends on the fixed layout of reportTime: from character
// 11, eight characters give "09:26:53" and five give "09:26".
std::string clockText(TimePoint time, bool seconds) {
  const std::string full = reportTime(time);  // "2025-03-14 09:26:53"
  return full.substr(11, seconds ? 8 : 5);
}

// Flows blocks down the pages and starts a new page when one does not fit.
class Flow {
 public:
  // Opens the first page at once, because page() takes the last element of pages_ and needs one to
  // exist.
  Flow(PaperSize paper) : paper_(paper) { newPage(); }

  double width() const { return paper_.width - 2 * kMargin; }
  double left() const { return kMargin; }
  double y() const { return y_; }
  // Moves down without looking at the bottom of the page; the caller reserves the height
  // beforehand.
  void advance(double height) { y_ += height; }
  bool atTop() const { return y_ <= kMargin; }
  Page& page() { return pages_.back(); }

  // Starts a new page unless `height` fits below; true when a page was started.
  bool reserve(double height) {
    // At the top of a page any height is accepted. A block taller than a page would otherwise
    // start a new page on each call and leave empty ones behind. The caller has to break such a
    // block itself.
    if (atTop() || y_ + height <= bottom()) return false;
    newPage();
    return true;
  }
  // Adding a page can move the existing ones in memory, so a Page& obtained earlier must not be
  // used after this or after a reserve() that returned true.
  void newPage() {
    pages_.emplace_back();
    y_ = kMargin;
  }
  // The lowest position content may reach; the footer's height is kept free below it.
  double bottom() const { return paper_.height - kMargin - kFooterHeight; }

  // Places one line at the current position, shifted by `dy`, and leaves the position as it is, so
  // several cells can be put side by side before one advance().
  void text(double x, double width, std::string text, FontRole role,
            SemanticColor color = SemanticColor::primary, Align align = Align::left,
            double dy = 0) {
    page().texts.push_back({x, y_ + dy, width, std::move(text), role, align, color});
  }
  void rule(double dy = 0, double opacity = 0.5) {
    page().lines.push_back({{left(), y_ + dy}, {left() + width(), y_ + dy}, 0.5,
                            SemanticColor::secondary, opacity});
  }

  // Hands the pages over and leaves the Flow without a current page, so nothing may be placed
  // through it afterwards.
  std::vector<Page> take() { return std::move(pages_); }

 private:
  PaperSize paper_;
  std::vector<Page> pages_;
  double y_ = 0;
};

// A paragraph in `role`, wrapped to the content's width.
void paragraph(Flow& flow, std::string_view text, FontRole role, SemanticColor color,
               const TextMeasure& measure) {
  // Room is reserved line by line, so a long paragraph may continue on the next page instead of
  // moving there whole.
  for (std::string& line : wrapText(text, flow.width(), role, measure)) {
    flow.reserve(lineHeight(role));
    flow.text(flow.left(), flow.width(), std::move(line), role, color);
    flow.advance(lineHeight(role));
  }
}

// `following` is the height that has to fit below the heading on the same page. Callers pass the
// size of the first block of their section, so that a heading isn't left alone at the bottom.
void heading(Flow& flow, std::string text, double following) {
  flow.reserve(kSectionGap + lineHeight(FontRole::heading) + following);
  // The gap separates the heading from what is above it, so it is dropped at the top of a page.
  if (!flow.atTop()) flow.advance(kSectionGap);
  flow.text(flow.left(), flow.width(), std::move(text), FontRole::heading);
  flow.advance(lineHeight(FontRole::heading) + 2);
}

// Collects label and value pairs first and lays them out in one loop afterwards, so optional rows
// can be left out without touching the layout.
void facts(Flow& flow, const SessionReport& report, const ReportCharts& charts,
           const TextMeasure& measure) {
  flow.text(flow.left(), flow.width(), std::string(kReportTitle), FontRole::title);
  flow.advance(lineHeight(FontRole::title) + 6);
  std::vector<std::pair<std::string, std::string>> rows = {
      {"File", report.fileName},
      {"First sample", reportTime(report.first) + " UTC"},
      {"Last sample", reportTime(report.last) + " UTC"},
      {"Duration", durationText(report.duration())},
      {"Samples", fmt::format("{}", charts.samples)},
  };
  if (report.computer) rows.emplace_back("Computer", *report.computer);
  // A long session marks many positions: the first page names a few, the incidents all.
  constexpr std::size_t kPositionsNamed = 6;
  std::string positions;
  std::size_t named = 0;
  for (const PositionMark& mark : report.positions) {
    // The counter is compared before it is raised: with 8 positions the first six are named, and
    // the seventh pass adds " and 2 more, listed with the incidents" and stops.
    if (named++ == kPositionsNamed) {
      positions += fmt::format(" and {} more, listed with the incidents",
                               report.positions.size() - kPositionsNamed);
      break;
    }
    if (!positions.empty()) positions += ", ";
    // A mark without a name still takes its place in the list, shown by kAbsent and its date, so
    // the count in the text above stays right.
    positions += (mark.name.empty() ? std::string(kAbsent) : isolated(mark.name)) + " (" +
                 reportTime(mark.date) + ")";
  }
  rows.emplace_back("Positions marked", positions.empty() ? "None" : positions);
  // Gathers the keypads that never connected into one row, which is left out when there are none.
  std::string dead;
  for (const KeypadFigures& k : report.keypads) {
    if (!k.neverConnected) continue;
    if (!dead.empty()) dead += ", ";
    dead += k.series + (k.device.empty() ? "" : " (" + isolated(k.device) + ")");
  }
  if (!dead.empty()) rows.emplace_back("Never connected", dead);
  rows.emplace_back("SHA-256 of the file", report.sha256);
  if (!report.notice.empty()) rows.emplace_back("Note", report.notice);
  const double valueWidth = flow.width() - kFactLabel;
  for (auto& [label, value] : rows) {
    // The hash is told apart by its label, so renaming that label also changes its font. The other
    // values use the body font.
    const FontRole role = label.starts_with("SHA") ? FontRole::mono : FontRole::body;
    const auto lines = wrapText(value, valueWidth, role, measure);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // The row height is that of the body font for the hash too, so labels and values stay on the
      // same lines.
      flow.reserve(lineHeight(FontRole::body));
      // The label stands beside the first line of its value and is repeated when the value runs on
      // to a new page, where the line would otherwise have no label.
      if (i == 0 || flow.atTop()) {
        flow.text(flow.left(), kFactLabel, label, FontRole::bold, SemanticColor::secondary);
      }
      // The hash is set in a smaller font than its label; the shift of 1.5 moves it down to sit
      // level with the label.
      flow.text(flow.left() + kFactLabel, valueWidth, lines[i], role, SemanticColor::primary,
                Align::left, role == FontRole::mono ? 1.5 : 0);
      flow.advance(lineHeight(FontRole::body));
    }
  }
  flow.advance(2);
  paragraph(flow,
            "All times are UTC. The hash lets anyone check that this report belongs to the file "
            "(sha256sum FILE).",
            FontRole::small, SemanticColor::secondary, measure);
}

// A table's header and a row of a few lines, so a heading never ends a page alone.
double headerAndFirstRow() {
  // With the present font sizes this is 2 * 10 + 5 + 3 * 12 + 3 * 10 = 91 points. The 5 is the
  // space tableHeader puts around its rule (2 above, 3 below), so the two have to change together.
  return 2 * lineHeight(FontRole::small) + 5 + 3 * lineHeight(FontRole::body) +
         3 * lineHeight(FontRole::small);
}

// The description of one table column. Cells are matched to columns by index, so a row has to list
// its cells in the order of its columns.
struct Column {
  std::string header;  // "\n" separates its two lines
  // Includes the gap to the next column, which is taken off where a cell's text is placed or
  // wrapped.
  double width;
  Align align;
};

// Draws at the current position without reserving, so the caller has to make sure that its 2 * 10
// + 5 = 25 points fit. It is called again on each page a table continues on.
void tableHeader(Flow& flow, const std::vector<Column>& columns) {
  double x = flow.left();
  for (const Column& column : columns) {
    // Without a line break `newline` is npos, and substr(0, npos) below gives the whole header.
    const std::size_t newline = column.header.find('\n');
    const bool two = newline != std::string::npos;
    const double pad = column.align == Align::right ? 0 : 0;
    // A header of one line is moved down to the second line, so that it stands directly above the
    // rule like the lower line of the others.
    flow.text(x + pad, column.width - kTableGap, column.header.substr(0, newline),
              FontRole::smallBold, SemanticColor::secondary, column.align,
              two ? 0 : lineHeight(FontRole::small));
    if (two) {
      flow.text(x + pad, column.width - kTableGap, column.header.substr(newline + 1),
                FontRole::smallBold, SemanticColor::secondary, column.align,
                lineHeight(FontRole::small));
    }
    x += column.width;
  }
  flow.advance(2 * lineHeight(FontRole::small) + 2);
  flow.rule(0, 0.8);
  flow.advance(3);
}

// The asterisk refers to the note that keypadTable puts under the table when a row has an outage
// still open at its last sample.
std::string outageText(const KeypadFigures& figures) {
  if (!figures.longestOutage) return std::string(kAbsent);
  return durationText(*figures.longestOutage) + (figures.longestOpen ? "*" : "");
}

// The line under a keypad row: its device, since when when the slot had more than one, and
// the shares that are neither connected nor down.
std::string deviceLine(const KeypadFigures& k) {
  std::string line = k.device.empty() ? "Device not recorded" : isolated(k.device);
  // Rows of a swapped slot share the same series name, so the start time helps to tell them apart.
  if (k.swapped) line += ", from " + clockText(k.from, true);
  if (k.neverConnected) line += "; never connected";
  // Adds a share when its count is above zero, so an ordinary keypad keeps a short line.
  const auto share = [&](int part, std::string_view what) {
    if (part > 0) line += "; " + std::string(what) + " " + percentText(part, k.samples);
  };
  share(k.unconfirmed, "Unconfirmed");
  share(k.signalOnly, "Signal only");
  share(k.noReading, "no reading");
  return line;
}

void keypadTable(Flow& flow, const SessionReport& report, const TextMeasure& measure) {
  heading(flow, "Keypads", headerAndFirstRow());
  // An empty table is replaced by one sentence and the function ends here, so the notes that
  // explain the columns are left out too.
  if (report.keypads.empty()) {
    flow.text(flow.left(), flow.width(), "No keypad series in this file.", FontRole::body);
    flow.advance(lineHeight(FontRole::body));
    return;
  }
  std::vector<Column> columns = {{"Keypad", 50, Align::left},
                                 {"Share\nconnected", 50, Align::right},
                                 {"Discon-\nnects", 44, Align::right},
                                 {"Longest\noutage", 84, Align::right},
                                 {"Lowest", 50, Align::right},
                                 {"Median", 50, Align::right},
                                 {"Highest", 50, Align::right}};
  // The optional columns are added in the same order as their cells further down. Both use the
  // same three flags, so that cells[i] belongs to columns[i]; a new column needs its cell at the
  // same place.
  if (report.hasWeakSignal) columns.push_back({"Weak\nsignal", 42, Align::right});
  if (report.hasLowBattery) columns.push_back({"Low\nbattery", 42, Align::right});
  if (report.hasMissedPresses) columns.push_back({"Missed\npresses", 42, Align::right});
  tableHeader(flow, columns);
  // Set by a row with an asterisk, so the note on it is printed once and just when the table has
  // one.
  bool openOutage = false;
  for (const KeypadFigures* row : worstFirst(report)) {
    const KeypadFigures& k = *row;
    openOutage = openOutage || k.longestOpen;
    // A keypad that never connected gets a fixed "0 %" without going through percentText.
    std::vector<std::string> cells = {k.series,
                                      k.neverConnected ? "0 %" : percentText(k.connected, k.samples),
                                      fmt::format("{}", k.disconnects),
                                      outageText(k),
                                      dbmText(k.lowest),
                                      dbmText(k.median),
                                      dbmText(k.highest)};
    if (report.hasWeakSignal) cells.push_back(fmt::format("{}", k.weakSignal));
    if (report.hasLowBattery) cells.push_back(fmt::format("{}", k.lowBattery));
    if (report.hasMissedPresses) cells.push_back(fmt::format("{}", k.missedPresses));
    // The device line starts under the second column, so it has the table's width less the first
    // column of 50.
    const auto device = wrapText(deviceLine(k), flow.width() - columns[0].width,
                                 FontRole::small, measure);
    // The height of the whole row, which isn't split between pages. With one device line it is 12
    // + 10 + 6 = 28 points, the same as the advances below add up to.
    const double height = lineHeight(FontRole::body) +
                          lineHeight(FontRole::small) * static_cast<double>(device.size()) +
                          kTableGap;
    // A row that moves to a new page takes the header with it, so its figures can be read there.
    if (flow.reserve(height)) tableHeader(flow, columns);
    double x = flow.left();
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // The first column gives its text the full width; the others end kTableGap early, which
      // keeps right-aligned figures apart from their neighbours.
      flow.text(x, columns[i].width - (i == 0 ? 0 : kTableGap), cells[i],
                i == 0 ? FontRole::bold : FontRole::body, SemanticColor::primary,
                columns[i].align);
      x += columns[i].width;
    }
    flow.advance(lineHeight(FontRole::body));
    for (const std::string& line : device) {
      flow.text(flow.left() + columns[0].width, flow.width() - columns[0].width, line,
                FontRole::small, SemanticColor::secondary);
      flow.advance(lineHeight(FontRole::small));
    }
    // The rule stands in the middle of the gap: half of kTableGap above it and half below, as
    // counted in `height`.
    flow.advance(kTableGap / 2);
    flow.rule(0, 0.3);
    flow.advance(kTableGap / 2);
  }
  paragraph(flow,
            "Share connected: the keypad\u2019s samples whose connection reads "
            "\u201CConnected\u201D; \u201CUnconfirmed\u201D and samples without a reading are "
            "counted apart. An outage runs from the first sample not connected before a "
            "\u201CDisconnected\u201D one to the next connected sample. A keypad swapped in a "
            "slot starts a row of its own. Disconnects count the \u201CDisconnected\u201D "
            "incidents.",
            FontRole::small, SemanticColor::secondary, measure);
  if (openOutage) {
    paragraph(flow,
              "* The keypad had not reconnected by its last sample (the end of the session, or "
              "of its time in the slot).",
              FontRole::small, SemanticColor::secondary, measure);
  }
}

// The ticks of a chart of `span` seconds from `start`: round times, at most eight.
std::vector<TimePoint> ticks(TimePoint start, double span) {
  // Seconds in ascending order; the first step that fits is taken, so the order matters.
  constexpr std::array<double, 17> kSteps = {10,   30,    60,    120,   300,    600,
                                             900,  1800,  3600,  7200,  10800,  14400,
                                             21600, 43200, 86400, 172800, 432000};
  // The largest step stays in use for a span of more than seven of them, which is 35 days.
  double step = kSteps.back();
  for (double candidate : kSteps) {
    // Seven steps have at most eight ticks, counting both ends. For 3600 s, 300 s would give 12
    // steps, so 600 s is taken with 6.
    if (span / candidate <= 7) {
      step = candidate;
      break;
    }
  }
  const double epoch = std::chrono::duration<double>(start.time_since_epoch()).count();
  // Rounds up to a multiple of the step counted from the clock's epoch, not from the start, which
  // puts ticks on round times: with a start at 09:26:53 and a step of 600 s the first tick is at
  // 09:30:00.
  const double first = std::ceil(epoch / step) * step;
  std::vector<TimePoint> out;
  // The small allowance keeps a tick that falls exactly on the end, which rounding of the sums
  // could otherwise push past it.
  for (double t = first; t <= epoch + span + 1e-6; t += step) {
    out.push_back(addSeconds(start, t - epoch));
  }
  return out;
}

// The view holds pointers into `frames` and `events`, so both have to outlive it and must not be
// changed while it is in use.
GraphsView chartView(const std::vector<RadioFrame>& frames, const std::vector<Incident>& events,
                     TimePoint start, double span) {
  GraphsView view;
  view.window = {start, addSeconds(start, span)};
  view.duration = span;
  // The binary search needs the frames sorted by date; the loop after it relies on the same order
  // to stop at the first frame past the window.
  const auto begin =
      std::lower_bound(frames.begin(), frames.end(), start,
                       [](const RadioFrame& frame, TimePoint t) { return frame.date < t; });
  for (auto it = begin; it != frames.end() && it->date <= view.window.end; ++it) {
    view.frames.push_back(&*it);
  }
  for (const Incident& incident : events) {
    // Both ends of the window count, so an event exactly on the last instant still gets its
    // marker.
    if (incident.info().marked && incident.date >= start &&
        incident.date <= view.window.end) {
      view.markers.push_back(&incident);
    }
  }
  view.shown.assign(kGraphSeries.begin(), kGraphSeries.end());
  return view;
}

// Draws the border as four separate thin lines, as a Page takes lines and has no rectangle of its
// own here.
void frame(Page& page, double x, double y, double width, double height) {
  const auto line = [&](ChartPoint a, ChartPoint b) {
    page.lines.push_back({a, b, 0.5, SemanticColor::secondary, 0.6});
  };
  line({x, y}, {x + width, y});
  line({x, y + height}, {x + width, y + height});
  line({x, y}, {x, y + height});
  line({x + width, y}, {x + width, y + height});
}

// How the marks under a chart and in the strips tell the incident kinds apart.
struct MarkStyle {
  // Printed as text in the font of the labels, so the same symbol serves the legend and the row of
  // marks.
  std::string_view symbol;
  std::string_view name;
  SemanticColor color;
};
constexpr double kMarkRowHeight = 10.0;
constexpr double kColumnsPerPoint = 2.0;  // a day's chart: two columns per point, 1/144 inch
// The order is part of the code: markStyle and glance pick entries by index (0 for a drop, 3 for a
// swap), and the timeline's legend prints them in this order. A new entry belongs at the end.
constexpr std::array<MarkStyle, 6> kMarkStyles = {{
    {"\u25BC", "drop", SemanticColor::red},
    {"\u25B2", "return", SemanticColor::green},
    {"\u25C6", "warning", SemanticColor::orange},
    {"\u21C4", "swap", SemanticColor::purple},
    {"\u25A0", "position", SemanticColor::blue},
    {"\u25CB", "missed press", SemanticColor::pink},
}};

// Gives null for a kind without a mark, which the timeline then leaves out of the row of marks.
// The incident still has its row in the table.
const MarkStyle* markStyle(const IncidentRow& row) {
  // Checked before the kind, so a swap is shown as a swap whatever kind its row carries.
  if (row.swap) return &kMarkStyles[3];
  switch (row.knownKind) {
    case IncidentKind::disconnected: return &kMarkStyles[0];
    case IncidentKind::reconnected: return &kMarkStyles[1];
    case IncidentKind::weakSignal:
    case IncidentKind::lowBattery:
    case IncidentKind::elevatedNoise:
    case IncidentKind::multipleKeypadsDropped: return &kMarkStyles[2];
    case IncidentKind::positionMarked: return &kMarkStyles[4];
    case IncidentKind::missedPressReported: return &kMarkStyles[5];
    default: return nullptr;
  }
}

// A tick's label: the clock time, or the date for a span of days.
std::string tickText(TimePoint tick, double span) {
  if (span > 2 * kLongChartSpan) {
    const std::string full = reportTime(tick);  // "2025-03-14 09:26:53"
    // Characters 5 to 9 are month and day. Midnight is left out: "2025-03-14 00:00:00" becomes
    // "03-14", and 12:00 on that day becomes "03-14 12:00".
    return full.substr(5, 5) + (full.substr(11, 5) == "00:00" ? "" : " " + full.substr(11, 5));
  }
  // Seconds are shown for a span under two minutes, where ticks can be 10 or 30 s apart and would
  // otherwise repeat the same minute.
  return clockText(tick, span < 120);
}

// One strip per keypad row over the whole session, worst first: connected, down, unconfirmed
// or without a reading, with its drops and swaps marked above it. It fits one page for any
// length: the strip has a fixed number of columns.
void glance(Flow& flow, const SessionReport& report, const TextMeasure& measure) {
  if (report.keypads.empty()) return;
  constexpr double kLabel = 96;
  constexpr double kStripHeight = 7;
  constexpr double kStripRow = 17;
  // Asks for room for the legend, the strips of all keypads and the time labels, so the section
  // moves to a new page as a whole when it would fit there. If it is taller than a page, the rows
  // break one by one below.
  heading(flow, "The session at a glance",
          2 * lineHeight(FontRole::small) + kStripRow * static_cast<double>(report.keypads.size()) +
              kTickHeight);
  double x = flow.left();
  const std::array<std::pair<std::string_view, SemanticColor>, 3> kinds = {{
      {"connected", SemanticColor::green},
      {"down", SemanticColor::red},
      {"unconfirmed or no reading", SemanticColor::secondary},
  }};
  for (const auto& [name, color] : kinds) {
    const std::string label = "\u25A0 " + std::string(name);
    flow.text(x, 140, label, FontRole::small, color);
    // The next label starts after the measured width of this one, so the legend stays evenly
    // spaced whatever font is used.
    x += measure(label, FontRole::small) + 10;
  }
  // Index 0 is the drop and 3 the swap in kMarkStyles, the two marks drawn above the strips.
  for (std::size_t i : {std::size_t{0}, std::size_t{3}}) {
    const std::string label =
        std::string(kMarkStyles[i].symbol) + " " + std::string(kMarkStyles[i].name);
    flow.text(x, 60, label, FontRole::small, kMarkStyles[i].color);
    x += measure(label, FontRole::small) + 10;
  }
  flow.advance(lineHeight(FontRole::small) + 4);
  const double stripX = flow.left() + kLabel;
  const double stripWidth = flow.width() - kLabel;
  // At least one second, because the positions below are divided by it and a session of a single
  // sample has a duration of zero.
  const double duration = std::max(1.0, report.duration());
  const double cell = stripWidth / static_cast<double>(kStripColumns);
  for (const KeypadFigures* k : worstFirst(report)) {
    // The tick labels' height is reserved with each row, so the labels fit under the last strip
    // without a page break between them.
    flow.reserve(kStripRow + kTickHeight);
    std::string label = k->series;
    // After a swap several rows have the same series name, so the name of the device is added.
    if (k->swapped) {
      // The device's own name: the part after its address.
      const std::size_t cut = k->device.rfind(kSeparator);
      // Without a separator the whole device text is used; otherwise what follows the last
      // separator.
      label += std::string(kSeparator) +
               (cut == std::string::npos ? k->device : k->device.substr(cut + kSeparator.size()));
    }
    // One line of label fits beside a strip, so the rest is left out. front() is valid because
    // wrapText returns at least one line, even for an empty text.
    const auto lines = wrapText(label, kLabel - 4, FontRole::small, measure);
    flow.text(flow.left(), kLabel - 4, lines.front(), FontRole::small, SemanticColor::primary,
              Align::left, 3);
    // The middle of the strip, since bars are drawn as thick lines around it. It lies 4 + 3.5 + 2
    // = 9.5 points below the row's top: the bar covers 6 to 13, and the marks 2.5 to 5.5 above it.
    const double y = flow.y() + 4 + kStripHeight / 2 + 2;
    // Taken after reserve(), which may have started a new page.
    Page& page = flow.page();
    // Columns of one colour drawn as one bar.
    std::size_t c = 0;
    while (c < k->strip.size()) {
      const std::uint8_t states = k->strip[c];
      // A column can cover several samples and so hold several states. Down goes before unknown
      // and unknown before connected, so a short outage isn't hidden by the connected samples
      // around it. Without a state there is no colour, and the strip has a gap.
      const auto colorOf = [](std::uint8_t bits) {
        if (bits & kStripDown) return std::optional(SemanticColor::red);
        if (bits & kStripUnknown) return std::optional(SemanticColor::secondary);
        if (bits & kStripConnected) return std::optional(SemanticColor::green);
        return std::optional<SemanticColor>();
      };
      const auto color = colorOf(states);
      // Compares colours instead of the raw bits, so columns with different states but the same
      // colour still join. Columns connected, connected, down, connected become three bars: 0 to
      // 2, 2 to 3 and 3 to 4.
      std::size_t end = c + 1;
      while (end < k->strip.size() && colorOf(k->strip[end]) == color) ++end;
      if (color) {
        page.lines.push_back({{stripX + cell * static_cast<double>(c), y},
                              {stripX + cell * static_cast<double>(end), y},
                              kStripHeight,
                              *color,
                              *color == SemanticColor::secondary ? 0.45 : 1.0});
      }
      c = end;
    }
    // A thin line under the strip over its full width, which also shows its extent where columns
    // have no state.
    page.lines.push_back({{stripX, y + kStripHeight / 2 + 0.5},
                          {stripX + stripWidth, y + kStripHeight / 2 + 0.5},
                          0.3,
                          SemanticColor::secondary,
                          0.6});
    for (const IncidentRow& row : report.incidents) {
      // A disconnect that is part of a swap counts as the swap, so it gets one mark instead of
      // two.
      const bool drop = row.knownKind == IncidentKind::disconnected && !row.swap;
      if (!drop && !row.swap) continue;
      const auto series = incidentKeypad(row.detail);
      if (!series || *series != k->series) continue;
      // Rows of one slot share the series name, so a mark is limited to the time this device was
      // in it.
      if (row.date < k->from || row.date > k->to) continue;
      // A swap is marked on the row that begins with it, that of the new device, and not on the
      // one it ends.
      if (row.swap && row.date != k->from) continue;
      // The time's share of the session, scaled to the strip. Halfway through the session lies
      // halfway along the strip.
      const double mx = stripX + stripWidth * secondsBetween(report.first, row.date) / duration;
      const MarkStyle& mark = kMarkStyles[row.swap ? 3 : 0];
      page.lines.push_back({{mx, y - kStripHeight / 2 - 3.5}, {mx, y - kStripHeight / 2 - 0.5},
                            0.8, mark.color, 1.0});
    }
    flow.advance(kStripRow);
  }
  // Fetched again because the rows may have gone over several pages; the time labels belong under
  // the last strip.
  Page& page = flow.page();
  for (TimePoint tick : ticks(report.first, duration)) {
    const double tx = stripX + stripWidth * secondsBetween(report.first, tick) / duration;
    // The tick marks reach up into the free space at the end of the last strip row, while the
    // labels start at the current position.
    page.lines.push_back({{tx, flow.y() - 4}, {tx, flow.y() - 1}, 0.5, SemanticColor::secondary, 1});
    const std::string label = tickText(tick, duration);
    const double labelWidth = measure(label, FontRole::small) + 1;
    // Centred on the tick, but kept within the strip at both ends so that the first and last
    // labels don't stick out.
    const double lx = std::clamp(tx - labelWidth / 2, stripX, stripX + stripWidth - labelWidth);
    flow.text(lx, labelWidth, label, FontRole::small, SemanticColor::secondary);
  }
  flow.advance(kTickHeight);
}

void timeline(Flow& flow, const SessionReport& report, const ReportCharts& charts,
              const TextMeasure& measure) {
  const double chartX = flow.left() + kLabelColumn;
  const double chartWidth = flow.width() - kLabelColumn;
  // The height of one chart with all that belongs to it. It has to match the advances in the loop
  // below, or a chart would run into the footer; the 14 points after a chart are space to the next
  // one and not counted.
  const double block = lineHeight(FontRole::smallBold) + kCaptionGap + kReportTimelineHeight +
                       kMarkRowHeight + kTickHeight +
                       kStripGap + lineHeight(FontRole::small) + kAdvertiserHeight;
  // Keeps the heading together with the two lines of the legend and the height of a chart.
  heading(flow, "Signal timeline", 2 * lineHeight(FontRole::small) + block);

  // The legend, on every page with charts: the series the file has, in the graphs page's
  // order and colours, and the marks.
  std::vector<const GraphSeries*> present;
  // A series is listed when the charts have data for it or a keypad row names it, so a keypad that
  // never gave a signal can still appear.
  for (const GraphSeries& series : kGraphSeries) {
    const bool inFile =
        charts.present[static_cast<std::size_t>(&series - kGraphSeries.data())] ||
        std::any_of(report.keypads.begin(), report.keypads.end(),
                    [&](const KeypadFigures& k) { return k.series == series.name; });
    if (inFile) present.push_back(&series);
  }
  // Draws two lines, the series and the marks, and advances past them. It runs once under the
  // heading and again at the top of each page the charts continue on.
  const auto legend = [&] {
    double x = flow.left();
    for (const GraphSeries* series : present) {
      flow.text(x, 60, "\u25CF " + std::string(series->name), FontRole::small, series->color);
      // The series stand at fixed steps of 62 points, while the marks below follow the measured
      // width of their names.
      x += 62;
    }
    flow.advance(lineHeight(FontRole::small));
    x = flow.left();
    for (const MarkStyle& mark : kMarkStyles) {
      const std::string label = std::string(mark.symbol) + " " + std::string(mark.name);
      flow.text(x, 90, label, FontRole::small, mark.color);
      x += measure(label, FontRole::small) + 10;
    }
    flow.advance(lineHeight(FontRole::small));
  };
  legend();
  paragraph(flow,
            report.duration() > kChartSpan
                ? fmt::format("Signal in dBm, a chart per {}: each series\u2019 range over "
                              "1/144 inch of the chart pale, its mean as a line. The row of "
                              "marks under each chart tells the incidents apart. Below each "
                              "chart: the most nearby BLE advertisers.",
                              report.duration() > kLongChartSpan ? "day" : "hour")
                : "Signal in dBm; dashed lines mark the incidents the graphs page marks; the row "
                  "of marks under each chart tells them apart. Below each chart: nearby BLE "
                  "advertisers.",
            FontRole::small, SemanticColor::secondary, measure);
  flow.advance(4);

  const auto windows = chartWindows(report.first, report.last);
  for (std::size_t w = 0; w < windows.size(); ++w) {
    const auto& [start, end] = windows[w];
    // A short session fills its chart with its real length. In a longer one all charts have the
    // same span, so their time scales agree and the last chart may stay empty at the right. The
    // minimum of one second keeps the divisions below valid for a single sample.
    const double span = std::max(1.0, report.duration() <= kChartSpan
                                          ? secondsBetween(start, end)
                                          : chartSpan(report.duration()));
    // `block` leaves out the legend, which is drawn at the top of the new page before the chart.
    if (flow.reserve(block)) legend();
    // Stays valid until the next pass, since nothing between here and the end of this one starts a
    // page.
    Page& page = flow.page();
    flow.text(flow.left(), flow.width(), reportTime(start) + " \u2013 " + reportTime(end) + " UTC",
              FontRole::smallBold);
    flow.advance(lineHeight(FontRole::smallBold) + kCaptionGap);
    // A session of an hour is drawn as the graphs page draws it; the charts of a longer one are
    // reduced to their drawn columns: the range and mean of each series per column, without
    // the markers' dashed lines, which the row of marks replaces.
    ChartPlan signalPlan;
    ChartPlan nearbyPlan;
    int nearbyMost = 0;
    // Left empty, it tells chartPlan to use the plan stored with the chart; set, it selects the
    // columns in charts.windows.
    std::optional<std::size_t> window;
    if (report.duration() > kChartSpan) {
      // The windows in `charts` have to be in the order chartWindows gives, as they are matched by
      // index. A chart without its window is laid out all the same, with an empty plan and a
      // maximum of 0.
      if (w < charts.windows.size()) {
        window = w;
        nearbyMost = charts.windows[w].nearbyMaximum();
      }
    } else {
      // The view points into charts.frames and charts.markers, and both plans are made from it
      // here before it goes out of scope.
      const GraphsView view = chartView(charts.frames, charts.markers, start, span);
      signalPlan = printPlan(timelinePlan(view, chartWidth, kReportTimelineHeight));
      nearbyPlan = printPlan(advertiserPlan(view, chartWidth, kAdvertiserHeight));
      nearbyMost = advertiserMaximum(view);
    }
    const double top = flow.y();
    page.charts.push_back(
        {chartX, top, chartWidth, kReportTimelineHeight, std::move(signalPlan), window, false});
    // The border and the grid labels are placed here, on the page, and use the same position and
    // size as the chart, so they have to move with it.
    frame(page, chartX, top, chartWidth, kReportTimelineHeight);
    const std::vector<double> grid = timelineGrid(kReportTimelineHeight);
    for (std::size_t i = 0; i < grid.size(); ++i) {
      // The grid's positions and kTimelineGrid run in the same order, so index i gives a line and
      // its value. Half a line height is taken off to centre the label on its line, which for the
      // top one reaches into kCaptionGap.
      flow.text(flow.left(), kLabelColumn - 4, fmt::format("{}", kTimelineGrid[i]),
                FontRole::small, SemanticColor::secondary, Align::right,
                grid[i] - lineHeight(FontRole::small) / 2);
    }
    flow.advance(kReportTimelineHeight);
    // The marks of the chart's incidents, one symbol per kind.
    const auto markAt = [&](TimePoint date, const MarkStyle& mark) {
      const double markWidth = 8;
      // The symbol is centred on its time. At the left edge it may stand out by half its width, 4
      // points; at the right edge it is held back so that its box ends with the chart.
      const double mx = std::clamp(chartX + chartWidth * secondsBetween(start, date) / span -
                                       markWidth / 2,
                                   chartX - markWidth / 2, chartX + chartWidth - markWidth);
      flow.text(mx, markWidth, std::string(mark.symbol), FontRole::small,
                mark.color, Align::left, 1);
    };
    for (const IncidentRow& row : report.incidents) {
      // Both ends count, so an incident exactly on the border between two charts is marked in
      // both.
      if (row.date < start || secondsBetween(start, row.date) > span) continue;
      if (const MarkStyle* mark = markStyle(row)) markAt(row.date, *mark);
    }
    flow.advance(kMarkRowHeight);
    const bool seconds = span < 120;
    for (TimePoint tick : ticks(start, span)) {
      const double tx = chartX + chartWidth * secondsBetween(start, tick) / span;
      page.lines.push_back({{tx, flow.y()}, {tx, flow.y() + 3}, 0.5, SemanticColor::secondary, 1});
      const double labelWidth = 40;
      // With a fixed box of 40 points the label is kept between the chart's edges, so near an edge
      // it is no longer centred on its tick.
      const double lx = std::clamp(tx - labelWidth / 2, chartX, chartX + chartWidth - labelWidth);
      flow.text(lx, labelWidth, clockText(tick, seconds), FontRole::small,
                SemanticColor::secondary, Align::left, 3);
    }
    flow.advance(kTickHeight + kStripGap);
    // The caption carries the scale of the small chart, which has no grid labels of its own.
    flow.text(chartX, chartWidth,
              fmt::format("{} (0 to {})", kNearbyTitle, nearbyMost), FontRole::small,
              SemanticColor::secondary);
    flow.advance(lineHeight(FontRole::small));
    // Takes the same window index as the signal chart; the last value makes chartPlan choose the
    // advertiser columns.
    page.charts.push_back({chartX, flow.y(), chartWidth, kAdvertiserHeight,
                           std::move(nearbyPlan), window, true});
    frame(page, chartX, flow.y(), chartWidth, kAdvertiserHeight);
    flow.advance(kAdvertiserHeight + 14);
  }
}

// A table of event rows under the heading `name` ("Incidents"), or `empty` when there are none.
// The rows of a table of several days, one line per incident where the texts allow: a drop's
// return and context in columns of their own.
void denseRows(Flow& flow, const std::vector<IncidentRow>& rows, const std::string& title,
               std::string_view kindHeader, const std::vector<std::optional<std::size_t>>& returnOf,
               const std::vector<bool>& folded, const TextMeasure& measure) {
  // The explanation names one median for the session, so the last one found in the rows is used.
  // When no row has one, the sentence is left out.
  std::optional<int> noiseMedian;
  for (const IncidentRow& row : rows) {
    if (row.context && row.context->noiseMedian) noiseMedian = row.context->noiseMedian;
  }
  paragraph(flow,
            "One line per incident. For a drop: when the keypad came back and after how long; "
            "what the samples of the 30 s before it show: the keypad\u2019s last signal and its "
            "change over them, the Wi-Fi noise" +
                (noiseMedian ? " (the session\u2019s median is " + dbmText(noiseMedian) + ")"
                             : std::string()) +
                ", the BLE advertisers nearby, the battery, and where the laptop moved in them. "
                "The rows that mark a position say where the laptop was from then on. "
                "\u201CNo samples\u201D: none before the drop; " +
                std::string(kAbsent) + ": no value.",
            FontRole::small, SemanticColor::secondary, measure);
  flow.advance(3);
  // No position column: the rows that mark a position say where the laptop was from then on.
  const double fixed = 62 + 78 + 120 + 26 + 24 + 26 + 22 + 24;
  // The widths besides that of Detail have to add up to `fixed`, 382 points, as Detail gets what
  // remains of the page. Changing a width means changing both.
  const std::vector<Column> columns = {{"Time (UTC)", 62, Align::left},
                                       {std::string(kindHeader), 78, Align::left},
                                       {"Detail", flow.width() - fixed, Align::left},
                                       {"Back\n(after)", 120, Align::left},
                                       {"Signal\ndBm", 26, Align::right},
                                       {"Over\n30 s", 24, Align::right},
                                       {"Noise\ndBm", 26, Align::right},
                                       {"BLE\nnear", 22, Align::right},
                                       {"Bat-\ntery", 24, Align::right}};
  tableHeader(flow, columns);
  const auto named = [](const std::string& name) {
    return name.empty() ? std::string("no position") : isolated(name);
  };
  const double step = lineHeight(FontRole::small);
  for (std::size_t index = 0; index < rows.size(); ++index) {
    // This return is printed in the row of its drop, found through returnOf, so it gets no line of
    // its own.
    if (folded[index]) continue;
    const IncidentRow& row = rows[index];
    std::vector<std::string> cells(columns.size());
    // Drops the year and its hyphen: "2025-03-14 09:26:53" becomes "03-14 09:26:53", which suits
    // the narrow column.
    cells[0] = reportTime(row.date).substr(5);
    cells[1] = row.kind;
    cells[2] = row.detail;
    if (const auto back = returnOf[index]) {
      const TimePoint when = rows[*back].date;
      // Compares the dates as text. A drop at 23:59:50 that ends at 00:00:20 is on another day, so
      // the month and day are printed with the return, followed by the 30 s it took.
      const bool sameDay = reportTime(when).substr(0, 10) == reportTime(row.date).substr(0, 10);
      cells[3] = (sameDay ? clockText(when, true) : reportTime(when).substr(5)) + " (" +
                 durationText(secondsBetween(row.date, when)) + ")";
    }
    if (const auto& context = row.context) {
      // Tells "nothing was recorded before the drop" from "recorded, but without this value": the
      // first gives one note and leaves the other figures blank, the second gives kAbsent in the
      // column concerned.
      if (!context->samplesBefore) {
        cells[4] = "No samples";
      } else {
        const auto number = [](std::optional<int> value) {
          return value ? fmt::format("{}", *value) : std::string(kAbsent);
        };
        cells[4] = number(context->strength);
        cells[5] = context->trend ? fmt::format("{:+}", *context->trend) : std::string(kAbsent);
        // The format with a sign prints zero as "+0", which would read like a rise.
        if (context->trend && *context->trend == 0) cells[5] = "0";
        cells[6] = number(context->noise);
        cells[7] = number(context->advertisers);
        cells[8] = context->battery ? fmt::format("{} %", *context->battery) : std::string(kAbsent);
        // A move within the samples before the drop goes into the detail text, as this table has
        // no column for positions.
        if (context->positionBefore != context->positionAtDrop) {
          cells[2] += "; the laptop moved from " + named(context->positionBefore) + " to " +
                      named(context->positionAtDrop);
        }
      }
    }
    std::vector<std::vector<std::string>> lines(columns.size());
    std::size_t height = 1;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const FontRole role = c == 1 ? FontRole::smallBold : FontRole::small;
      // wrapText would give one empty line for an empty cell; leaving the list empty avoids
      // placing texts without content.
      lines[c] = cells[c].empty() ? std::vector<std::string>{}
                                  : wrapText(cells[c], columns[c].width - kTableGap, role, measure);
      // The row is as tall as its tallest cell; starting from 1 gives it a line in any case.
      height = std::max(height, lines[c].size());
    }
    // Repeats the title and the column headers on a new page. It is used both when a whole row
    // moves and when a row breaks inside.
    const auto continued = [&] {
      flow.text(flow.left(), flow.width(), title + " continued", FontRole::smallBold,
                SemanticColor::secondary);
      flow.advance(lineHeight(FontRole::smallBold));
      tableHeader(flow, columns);
    };
    // Keeps a row together up to 40 lines, or 40 * 10 + 2 = 402 points. A taller one asks for no
    // more than that and is broken by the check in the loop below.
    if (flow.reserve(step * static_cast<double>(std::min<std::size_t>(height, 40)) + 2)) {
      continued();
    }
    for (std::size_t i = 0; i < height; ++i) {
      // Checked for each line, which is what lets a row longer than the remaining page go on
      // instead of running into the footer.
      if (flow.y() + step > flow.bottom()) {
        flow.newPage();
        continued();
      }
      double x = flow.left();
      for (std::size_t c = 0; c < columns.size(); ++c) {
        // Cells with fewer lines than the row leave the rest blank, but x still moves on so that
        // the next column keeps its place.
        if (i < lines[c].size()) {
          const bool drop = c == 1 && row.knownKind == IncidentKind::disconnected;
          flow.text(x, columns[c].width - kTableGap, lines[c][i],
                    c == 1 ? FontRole::smallBold : FontRole::small,
                    drop ? SemanticColor::red : SemanticColor::primary, columns[c].align);
        }
        x += columns[c].width;
      }
      flow.advance(step);
    }
    flow.advance(0.5);
    flow.rule(0, 0.2);
    flow.advance(0.5);
  }
}

// A table of event rows under the heading `name` ("Incidents"), or `empty` when there are none;
// `dense` for a session of several days.
void eventTable(Flow& flow, const std::vector<IncidentRow>& rows, std::string_view name,
                std::string_view kindHeader, std::string_view empty, bool dense,
                const TextMeasure& measure) {
  // The number counts the rows as recorded, including returns that are later folded into their
  // drops, so it can be higher than the number of lines in the table.
  const std::string title = fmt::format("{} ({})", name, rows.size());
  heading(flow, rows.empty() ? std::string(name) : title, headerAndFirstRow());
  if (rows.empty()) {
    flow.text(flow.left(), flow.width(), std::string(empty), FontRole::body);
    flow.advance(lineHeight(FontRole::body));
    return;
  }
  // A return goes into the row of its drop (the same keypad and device, nothing of it in
  // between): a long session's table is half as long and each outage reads in one place.
  std::vector<std::optional<std::size_t>> returnOf(rows.size());
  // Both lists run parallel to `rows`: returnOf[i] is the index of the return of drop i, and
  // folded[i] marks a return that is shown there.
  std::vector<bool> folded(rows.size(), false);
  {
    // The keys are views of the texts in `rows`, which stay unchanged while the map exists.
    std::map<std::string_view, std::size_t> open;  // detail → the drop waiting for its return
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // A swap neither opens nor closes an outage here, so it keeps a row of its own.
      if (rows[i].swap) continue;
      const std::string_view detail = rows[i].detail;
      if (rows[i].knownKind == IncidentKind::disconnected) {
        // The rows are taken in time order. A second drop with the same detail replaces the first,
        // so a return goes to the latest drop and the earlier one stays without.
        open[detail] = i;
      } else if (rows[i].knownKind == IncidentKind::reconnected) {
        // A return with no open drop isn't folded and keeps its row. For drop A, drop B, return A
        // at 0, 1 and 2, returnOf[0] becomes 2, row 2 is folded and B stays open.
        if (const auto it = open.find(detail); it != open.end()) {
          returnOf[it->second] = i;
          folded[i] = true;
          open.erase(it);
        }
      }
    }
  }
  if (dense) {
    denseRows(flow, rows, title, kindHeader, returnOf, folded, measure);
    return;
  }
  const double positionWidth = 76;
  // The fixed columns take 102 + 100 + 76 = 278 points and Detail the rest, so the table fills the
  // width of either paper.
  const std::vector<Column> columns = {
      {"Time (UTC)", 102, Align::left},
      {std::string(kindHeader), 100, Align::left},
      {"Detail", flow.width() - 102 - 100 - positionWidth, Align::left},
      {"Position", positionWidth, Align::left}};
  tableHeader(flow, columns);
  for (std::size_t index = 0; index < rows.size(); ++index) {
    if (folded[index]) continue;
    const IncidentRow& row = rows[index];
    const double detailWidth = columns[2].width - kTableGap;
    const auto kind = wrapText(row.kind, columns[1].width - kTableGap, FontRole::bold, measure);
    const auto detail = wrapText(row.detail, detailWidth, FontRole::body, measure);
    // The last column has no neighbour to the right, so its text may use the full width.
    const auto position = wrapText(row.location, positionWidth, FontRole::body, measure);
    const double contextX = flow.left() + columns[0].width;
    std::vector<std::string> context;
    // The return and the context of a drop are joined into one text, which goes in small type
    // under the row; it stays empty for an incident that has neither.
    std::string said;
    if (const auto back = returnOf[index]) {
      // The clock time alone on the drop's day, the date too on another.
      const std::string at = reportTime(rows[*back].date).substr(0, 10) ==
                                     reportTime(row.date).substr(0, 10)
                                 ? clockText(rows[*back].date, true)
                                 : reportTime(rows[*back].date);
      said = fmt::format("Reconnected {}, after {}.", at,
                         durationText(secondsBetween(row.date, rows[*back].date)));
    }
    if (row.context) said += (said.empty() ? "" : " ") + contextText(*row.context);
    if (!said.empty()) {
      context = wrapText(said, flow.width() - columns[0].width, FontRole::small, measure);
    }
    // At least 1, because wrapText returns a line even for an empty text. The time is drawn with
    // the first line and relies on that.
    const std::size_t lines = std::max({kind.size(), detail.size(), position.size()});
    const double height = lineHeight(FontRole::body) * static_cast<double>(lines) +
                          lineHeight(FontRole::small) * static_cast<double>(context.size()) +
                          kTableGap;
    const auto continued = [&] {
      flow.text(flow.left(), flow.width(), title + " continued", FontRole::smallBold,
                SemanticColor::secondary);
      flow.advance(lineHeight(FontRole::smallBold));
      tableHeader(flow, columns);
    };
    // A row that fits a page starts on the page it fits; a taller one is continued line by
    // line on the next pages, with the table's header.
    const double page = flow.bottom() - kMargin - 4 * lineHeight(FontRole::small);
    // A row too tall for a page asks for a single line, so it begins in the space that is left
    // here instead of leaving it blank.
    if (flow.reserve(height <= page ? height : lineHeight(FontRole::body))) continued();
    // Called before each line; for a row that was reserved whole it changes nothing, for a taller
    // one it makes the break.
    const auto room = [&](double lineHeightNeeded) {
      if (flow.y() + lineHeightNeeded > flow.bottom()) {
        flow.newPage();
        continued();
      }
    };
    const double lineStep = lineHeight(FontRole::body);
    const double kindX = flow.left() + columns[0].width;
    const double detailX = kindX + columns[1].width;
    const double positionX = detailX + columns[2].width;
    for (std::size_t i = 0; i < lines; ++i) {
      room(lineStep);
      // The time stands beside the first line and isn't repeated when the row continues on another
      // page.
      if (i == 0) flow.text(flow.left(), columns[0].width, reportTime(row.date), FontRole::body);
      if (i < kind.size()) {
        flow.text(kindX, columns[1].width, kind[i], FontRole::bold,
                  row.knownKind == IncidentKind::disconnected ? SemanticColor::red
                                                              : SemanticColor::primary);
      }
      if (i < detail.size()) {
        flow.text(detailX, detailWidth, detail[i], FontRole::body, SemanticColor::primary);
      }
      if (i < position.size()) {
        flow.text(positionX, positionWidth, position[i], FontRole::body, SemanticColor::primary);
      }
      flow.advance(lineStep);
    }
    // The context lines check for room as well, since a tall row can reach the bottom of the page
    // among them.
    for (const std::string& line : context) {
      room(lineHeight(FontRole::small));
      flow.text(contextX, flow.width() - columns[0].width, line, FontRole::small,
                SemanticColor::secondary);
      flow.advance(lineHeight(FontRole::small));
    }
    flow.advance(kTableGap / 2);
    flow.rule(0, 0.3);
    flow.advance(kTableGap / 2);
  }
}

// Runs over the finished pages because "Page 2 of 7" needs the total. It writes straight to the
// pages, as the Flow has given them away by then.
void footers(std::vector<Page>& pages, const SessionReport& report, PaperSize paper) {
  const double width = paper.width - 2 * kMargin;
  // Eight points below the lowest position content may reach, inside the height Flow::bottom()
  // keeps free.
  const double top = paper.height - kMargin - kFooterHeight + 8;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    Page& page = pages[i];
    page.lines.push_back(
        {{kMargin, top}, {kMargin + width, top}, 0.5, SemanticColor::secondary, 0.6});
    // kSeparator is joined through its pointer and so read up to a zero byte; it has to end in
    // one.
    page.texts.push_back({kMargin, top + 3, width,
                          std::string(kReportTitle) + kSeparator.data() + report.fileName,
                          FontRole::small, Align::left, SemanticColor::secondary});
    // Uses the same line and width as the file name before it and differs in its alignment, so the
    // two share the line from opposite ends.
    page.texts.push_back({kMargin, top + 3, width,
                          fmt::format("Page {} of {}", i + 1, pages.size()), FontRole::small,
                          Align::right, SemanticColor::secondary});
    page.texts.push_back({kMargin, top + 3 + lineHeight(FontRole::small), width,
                          "SHA-256 " + report.sha256, FontRole::mono, Align::left,
                          SemanticColor::secondary});
  }
}

}  // namespace

// Looks at the two characters after the first underscore: "en_US.UTF-8" gives "US" and Letter,
// "de_DE.UTF-8" gives "DE" and A4. A locale without an underscore, such as "C" or an empty one,
// gives A4.
PaperSize paperForLocale(std::string_view locale) {
  // The countries whose paper is Letter.
  constexpr std::array<std::string_view, 13> kLetterTerritories = {
      "US", "CA", "MX", "PH", "CL", "CO", "VE", "CR", "GT", "PA", "PR", "SV", "NI"};
  const std::size_t underscore = locale.find('_');
  if (underscore == std::string_view::npos) return kA4;
  const std::string_view territory = locale.substr(underscore + 1, 2);
  for (std::string_view letter : kLetterTerritories) {
    if (territory == letter) return kLetter;
  }
  return kA4;
}

// Sizes in points; the row heights follow from them through lineHeight. The return after the
// switch covers a value outside the enumeration.
double fontSize(FontRole role) {
  switch (role) {
    case FontRole::title: return 18;
    case FontRole::heading: return 12;
    case FontRole::body:
    case FontRole::bold: return 8.5;
    case FontRole::small:
    case FontRole::smallBold: return 7;
    case FontRole::mono: return 6.5;
  }
  return 8.5;
}

double lineHeight(FontRole role) {
  // 1.4 times the font size, rounded up to the next half point: 8.5 gives 11.9 and so 12, 7 gives
  // 9.8 and so 10, 6.5 gives 9.1 and so 9.5.
  return std::ceil(fontSize(role) * 1.4 * 2) / 2;
}

// Makes a plan smaller for print in two ways: solid polylines lose points closer than `tolerance`,
// and close rows of dots along a line become one stroke as wide as the dots. The plan is taken by
// value and returned changed.
ChartPlan printPlan(ChartPlan plan, double tolerance) {
  using Key = std::pair<double, double>;
  const auto key = [](ChartPoint p) { return Key{p.x, p.y}; };
  const auto length = [](ChartPoint a, ChartPoint b) { return std::hypot(a.x - b.x, a.y - b.y); };
  // Drops the points of a polyline closer than `tolerance` to the last one kept.
  const auto simplified = [&](std::vector<ChartPoint> points) {
    if (points.size() <= 2) return points;
    std::vector<ChartPoint> kept = {points.front()};
    // The first and last points are kept whatever their distance, so the line's ends don't move.
    // With a tolerance of 1 and points at 0, 0.4, 0.9, 1.2 and 1.5 along a line, 0, 1.2 and 1.5
    // remain.
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
      if (length(points[i], kept.back()) >= tolerance) kept.push_back(points[i]);
    }
    kept.push_back(points.back());
    return kept;
  };
  for (PlanLayer& layer : plan.layers) {
    // The dots of each colour, sorted, when all of that colour have one size.
    struct Dotted {
      double diameter = 0;
      // Set when two dots of the colour differ in size, as no single stroke width could then stand
      // for them.
      bool mixed = false;
      std::vector<Key> centres;
    };
    std::map<SemanticColor, Dotted> dotted;
    for (const PlanDot& dot : layer.dots) {
      // The first dot of a colour sets the diameter that the later ones are compared with.
      auto [it, added] = dotted.try_emplace(dot.color, Dotted{dot.diameter, false, {}});
      if (it->second.diameter != dot.diameter) it->second.mixed = true;
      it->second.centres.push_back(key(dot.centre));
    }
    // Sorted because isDotted looks the centres up with a binary search.
    for (auto& [color, group] : dotted) std::sort(group.centres.begin(), group.centres.end());
    std::vector<std::pair<SemanticColor, Key>> covered;  // dots a thick stroke replaces
    std::vector<PlanStroke> strokes;
    for (PlanStroke& stroke : layer.strokes) {
      const auto dots = dotted.find(stroke.color);
      // Just a solid, fully opaque stroke with wider dots of one size in its colour can take their
      // place; with others the thick stroke would look different from the line and dots it
      // replaces.
      const bool candidate = stroke.dash.empty() && stroke.opacity == 1.0 &&
                             dots != dotted.end() && !dots->second.mixed &&
                             dots->second.diameter > stroke.width;
      if (!candidate) {
        // A dashed stroke keeps all its points.
        if (stroke.dash.empty()) stroke.points = simplified(std::move(stroke.points));
        strokes.push_back(std::move(stroke));
        continue;
      }
      const double diameter = dots->second.diameter;
      // Compares coordinates exactly, so a point counts as dotted when the plan uses the very same
      // numbers for the dot and the line.
      const auto isDotted = [&](ChartPoint p) {
        return std::binary_search(dots->second.centres.begin(), dots->second.centres.end(), key(p));
      };
      // A run of short segments between dots is drawn as one stroke as wide as the dots.
      PlanStroke thin = stroke;
      thin.points.clear();
      PlanStroke thick = stroke;
      thick.points.clear();
      thick.width = diameter;
      // Stores a piece that has at least one segment and empties it for the next run. It works on
      // a copy, so the piece keeps its style.
      const auto flush = [&](PlanStroke& piece) {
        if (piece.points.size() >= 2) {
          PlanStroke out = piece;
          out.points = simplified(std::move(out.points));
          strokes.push_back(std::move(out));
        }
        piece.points.clear();
      };
      for (std::size_t i = 1; i < stroke.points.size(); ++i) {
        const ChartPoint a = stroke.points[i - 1];
        const ChartPoint b = stroke.points[i];
        // Both ends need a dot: the thick stroke takes the place of the dots and must not appear
        // where there were none.
        const bool dense = length(a, b) <= kDenseSpacing && isDotted(a) && isDotted(b);
        PlanStroke& piece = dense ? thick : thin;
        PlanStroke& other = dense ? thin : thick;
        // Closing the other piece first keeps the strokes in the order of the path.
        flush(other);
        // A new piece starts at the point where the last one ended, so there is no gap. If just
        // the middle one of three segments is dense, the result is thin, thick, thin, joined at
        // the two inner points.
        if (piece.points.empty()) piece.points.push_back(a);
        piece.points.push_back(b);
        if (dense) {
          // Both ends are noted, so inner points of a run appear twice, which does no harm to the
          // search below.
          covered.push_back({stroke.color, key(a)});
          covered.push_back({stroke.color, key(b)});
        }
      }
      // At most one of the two still has points here, as each pass empties the other. A stroke of
      // a single point gives no piece, and its dot stays because it was not noted as covered.
      flush(thin);
      flush(thick);
    }
    layer.strokes = std::move(strokes);
    // Without a replaced dot the layer's dots stay as they are.
    if (covered.empty()) continue;
    std::sort(covered.begin(), covered.end());
    // Matches the colour as well as the centre, so a dot of another series at the same place is
    // kept.
    std::erase_if(layer.dots, [&](const PlanDot& dot) {
      return std::binary_search(covered.begin(), covered.end(),
                                std::pair<SemanticColor, Key>{dot.color, key(dot.centre)});
    });
  }
  return plan;
}

// A chart without a window, or with one that `charts` doesn't have, returns the plan stored in it.
// Otherwise the plan is built from the window's columns on each call, so `charts` has to be the
// one the layout was made with.
ChartPlan chartPlan(const PageChart& chart, const ReportCharts& charts) {
  if (!chart.window || *chart.window >= charts.windows.size()) return chart.plan;
  const ChartColumns& columns = charts.windows[*chart.window];
  return chart.advertisers ? columns.advertiserPlan(chart.width, chart.height)
                           : columns.timelinePlan(chart.width, chart.height);
}

std::size_t chartColumns(PaperSize paper) {
  // The same width the timeline gives its charts, times the columns per point; a chart 400 points
  // wide has 800. The fraction of a column is cut off.
  return static_cast<std::size_t>((paper.width - 2 * kMargin - kLabelColumn) * kColumnsPerPoint);
}

// Applies to sessions longer than kChartSpan; chartWindows and the timeline handle shorter ones
// before they ask. Both use this function so that windows and time scale agree.
double chartSpan(double duration) {
  return duration <= kLongChartSpan ? kChartSpan : kLongChartSpan;
}

std::vector<std::pair<TimePoint, TimePoint>> chartWindows(TimePoint first, TimePoint last) {
  std::vector<std::pair<TimePoint, TimePoint>> windows;
  // A session that fits one chart gets a single window, also when it has just one sample and both
  // ends are the same.
  if (secondsBetween(first, last) <= kChartSpan) {
    windows.emplace_back(first, last);
    return windows;
  }
  const double span = chartSpan(secondsBetween(first, last));
  for (TimePoint start = first; start <= last; start = addSeconds(start, span)) {
    // The last window ends with the session: one of 2.5 spans gives two full windows and one of
    // half a span. Neighbouring windows share the instant between them.
    const TimePoint end = std::min(last, addSeconds(start, span));
    // A session of exactly two spans reaches a third start equal to `last`; stopping here avoids a
    // chart without any length.
    if (start == end && !windows.empty()) break;
    windows.emplace_back(start, end);
  }
  return windows;
}

std::vector<std::string> wrapText(std::string_view text, double width, FontRole role,
                                  const TextMeasure& measure) {
  // A line break in the text (a name typed on two lines) is kept as one.
  if (text.find_first_of("\r\n") != std::string_view::npos) {
    // Splits at the breaks and wraps each part by a call of its own, which can't come back here
    // because a part holds no break. Two breaks in a row give an empty line between, and a break
    // at the end gives one after it.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
      const std::size_t lineBreak = text.find_first_of("\r\n", start);
      const std::string_view part =
          text.substr(start, lineBreak == std::string_view::npos ? std::string_view::npos
                                                                 : lineBreak - start);
      for (std::string& line : wrapText(part, width, role, measure)) lines.push_back(std::move(line));
      if (lineBreak == std::string_view::npos) break;
      start = lineBreak + 1;
      // A carriage return followed by a line feed is one break, not two.
      if (text[lineBreak] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
  }
  std::vector<std::string> lines;
  std::string line;
  const auto fits = [&](std::string_view candidate) { return measure(candidate, role) <= width; };
  // A word wider than the line is cut at the last code point that fits.
  const auto placeLong = [&](std::string_view word) {
    // Moves the full pieces to `lines` and returns the rest, which becomes the current line so
    // that the next word can follow it.
    std::string piece;
    std::size_t i = 0;
    while (i < word.size()) {
      // Bytes of the form 10xxxxxx continue a UTF-8 character, so they are taken together with the
      // one before and a character isn't cut in half.
      std::size_t next = i + 1;
      while (next < word.size() && (static_cast<unsigned char>(word[next]) & 0xC0) == 0x80) ++next;
      const std::string candidate = piece + std::string(word.substr(i, next - i));
      // An empty piece accepts the code point even if it is wider than the line; without this the
      // loop would not get past it.
      if (!piece.empty() && !fits(candidate)) {
        lines.push_back(piece);
        piece.clear();
        // Goes on without moving `i`, so the code point that didn't fit starts the next piece.
        continue;
      }
      piece = candidate;
      i = next;
    }
    return piece;
  };
  std::size_t start = 0;
  // The equal sign gives an empty text one pass, and lets the loop see the empty word after a
  // space at the end.
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    // An empty line takes the word without a space, so spaces at the start of the text disappear,
    // while double spaces within a line are kept.
    const std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
    if (fits(candidate)) {
      line = candidate;
    } else {
      if (!line.empty()) lines.push_back(line);
      // The word starts the new line; placeLong is needed when it is too wide for a line by
      // itself.
      line = fits(word) ? std::string(word) : placeLong(word);
    }
    start = end + 1;
  }
  // Added even when empty, so the result has at least one line, which callers rely on for front()
  // and for row heights.
  lines.push_back(line);
  return lines;
}

// The order of the calls is the order on paper, as each section starts where the last one left the
// Flow.
std::vector<Page> layoutReport(const SessionReport& report, const ReportCharts& charts,
                               PaperSize paper, const TextMeasure& measure) {
  Flow flow(paper);
  facts(flow, report, charts, measure);
  keypadTable(flow, report, measure);
  glance(flow, report, measure);
  // The detail starts a page of its own, so the first one is the summary.
  flow.newPage();
  timeline(flow, report, charts, measure);
  // A session of several days lists its incidents one a line.
  const bool dense = report.duration() > kLongChartSpan;
  eventTable(flow, report.incidents, "Incidents", "Incident", kNoIncidents, dense, measure);
  // The status section is left out altogether when it has no rows, so its text for an empty table
  // isn't printed.
  if (!report.statusRows.empty()) {
    eventTable(flow, report.statusRows, "Status", "Status", "", dense, measure);
  }
  // Takes the pages once the last section is done, so the footers see the final count.
  std::vector<Page> pages = flow.take();
  footers(pages, report, paper);
  return pages;
}

}  // namespace veltrow::report
