/*
 * Lays out whole session reports and checks where their texts and charts land on the pages. The
 * larger tests write session text, parse it, build or stream a report and pass it to the layout
 * with a fixed-width measure, so line breaks and page counts do not depend on real fonts. They
 * then find table rows, marks and headings by their exact wording, which makes that wording part
 * of what is tested. Chart windows, wrapping, isolation, paper choice and the thinning of print
 * plans are also called directly on small inputs.
 */
#include "report/report_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "report/session_text.h"

namespace veltrow::report {
namespace {

// Every code point as wide as 0.55 of the font size.
double fixedAdvance(std::string_view text, FontRole role) {
  double points = 0;
  for (char c : text) {
    // UTF-8 continuation bytes have 10 as their top two bits and are skipped, so the two bytes of
    // "ä" count as one character.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) points += 1;
  }
  return points * fontSize(role) * 0.55;
}
const TextMeasure kMeasure = fixedAdvance;

std::vector<std::string> texts(const Page& page) {
  std::vector<std::string> out;
  for (const PageText& t : page.texts) out.push_back(t.text);
  return out;
}

// Compares whole texts, so a phrase inside a longer text, or one wrapped over two lines, is not
// found.
bool has(const Page& page, std::string_view text) {
  const auto all = texts(page);
  return std::find(all.begin(), all.end(), text) != all.end();
}

// A session of `seconds` with a sample every 3 s and a drop and return every `every` seconds.
std::string longSession(int seconds, int every) {
  SessionText csv;
  for (int t = 0; t <= seconds; t += 3) {
    csv.sample(t, "Keypad 1", std::to_string(-60 - t % 20));
    // Zero for `every` means no incidents, and testing it first keeps the modulo from dividing by
    // zero. Since t moves in steps of 3, `every` should be a multiple of 3: 120 over 21,600 s
    // gives 180 drops, the last one at the final sample.
    if (every > 0 && t % every == 0 && t > 0) {
      csv.event(t, "Disconnected", "Keypad 1 · AA:BB · Keypad 1 with a rather long name");
      csv.event(t + 1, "Reconnected", "Keypad 1 · AA:BB · Keypad 1 with a rather long name");
    }
  }
  return csv.text();
}

TEST(ReportLayout, FooterOnEveryPageAndNothingBelowTheContent) {
  const ParsedSession session = parse(longSession(6 * 3600, 120));
  const SessionReport report = buildReport(session, {"long.csv", std::string(64, 'f'), {}, ""});
  for (const PaperSize paper : {kA4, kLetter}) {
    const std::vector<Page> pages = layoutReport(report, session, paper, kMeasure);
    ASSERT_GT(pages.size(), 5u);
    // Content ends here, above the footer and the bottom margin; a text that starts at or below
    // this height is taken as footer. The 0.01 in the comparisons allows for floating-point
    // rounding.
    const double bottom = paper.height - kMargin - kFooterHeight;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const Page& page = pages[i];
      EXPECT_TRUE(has(page, "Page " + std::to_string(i + 1) + " of " +
                                std::to_string(pages.size())));
      EXPECT_TRUE(has(page, "SHA-256 " + std::string(64, 'f')));
      for (const PageText& text : page.texts) {
        if (text.y >= bottom) continue;  // the footer
        EXPECT_LE(text.y + lineHeight(text.role), bottom + 0.01) << text.text;
        EXPECT_GE(text.x, kMargin - 0.01) << text.text;
        EXPECT_LE(text.x + text.width, paper.width - kMargin + 0.01) << text.text;
        // The width stored with a text must hold it as measured, otherwise the check of the right
        // margin above would prove nothing about the drawn letters.
        EXPECT_LE(fixedAdvance(text.text, text.role), text.width + 0.01) << text.text;
      }
      for (const PageChart& chart : page.charts) {
        EXPECT_LE(chart.y + chart.height, bottom + 0.01);
        EXPECT_GE(chart.y, kMargin);
      }
    }
  }
}

TEST(ReportLayout, IncidentTableContinuesWithItsHeader) {
  const ParsedSession session = parse(longSession(6 * 3600, 120));
  const SessionReport report = buildReport(session, {"long.csv", "", {}, ""});
  // The report keeps a drop and its return as two incidents, 360 in all; the layout joins them
  // into 180 rows.
  ASSERT_EQ(report.incidents.size(), 2u * 180u);
  const std::vector<Page> pages = layoutReport(report, session, kA4, kMeasure);
  const std::string title = "Incidents (360)";
  std::size_t rows = 0;
  std::size_t returns = 0;
  std::size_t continued = 0;
  for (const Page& page : pages) {
    for (const PageText& text : page.texts) {
      // An exact match counts the label cell of a row. A return given its own row would push this
      // above 180, while the sentence about it, which has more words, is counted separately below.
      if (text.text == "Reconnected" || text.text == "Disconnected") ++rows;
      if (text.text.starts_with("Reconnected ") && text.text.find(", after 1 s.") != std::string::npos) {
        ++returns;
      }
    }
    // A page with the table's header has rows of it.
    if (has(page, "Time (UTC)")) {
      EXPECT_TRUE(has(page, "Reconnected") || has(page, "Disconnected"));
    }
    if (has(page, title + " continued")) {
      ++continued;
      EXPECT_TRUE(has(page, "Time (UTC)"));
    }
  }
  // Each return is told in its drop's row.
  EXPECT_EQ(rows, 180u);
  EXPECT_EQ(returns, 180u);
  EXPECT_GE(continued, 3u);
  // The incident table runs through to the last page, so nothing after it starts a page without
  // the title.
  EXPECT_TRUE(has(pages.back(), title + " continued"));
}

TEST(ReportLayout, OneChartPerHourOfALongSession) {
  const StreamedReport streamedReport =
      streamed(parse(longSession(6 * 3600, 0)), {"long.csv", "", {}, ""});
  // A reference into `streamedReport`, which must stay alive: its charts are needed again when the
  // plans are made below.
  const SessionReport& report = streamedReport.report;
  const std::vector<Page> pages = layoutReport(report, streamedReport.charts, kA4, kMeasure);
  std::size_t charts = 0;
  std::size_t chartPages = 0;
  for (const Page& page : pages) {
    charts += page.charts.size();
    if (!page.charts.empty()) ++chartPages;
  }
  EXPECT_EQ(charts, 2u * 6u);  // a timeline and an advertiser strip for each hour
  EXPECT_GE(chartPages, 3u);
  EXPECT_TRUE(has(pages.back(), std::string(kNoIncidents)));
  // Every chart draws its hour of the trace: 1,200 samples.
  for (const Page& page : pages) {
    for (const PageChart& chart : page.charts) {
      std::size_t points = 0;
      EXPECT_TRUE(chart.plan.layers.empty());  // planned only when drawn
      for (const PlanLayer& layer : chartPlan(chart, streamedReport.charts).layers) {
        points += layer.dots.size();
        for (const PlanStroke& stroke : layer.strokes) {
          // Strokes in the secondary colour are left out, so they cannot make up for missing
          // samples. The threshold of 600 is half of the hour's samples.
          if (stroke.color != SemanticColor::secondary) points += stroke.points.size();
        }
      }
      EXPECT_GT(points, 600u);
    }
  }
  EXPECT_TRUE(has(pages[0], "6 h 00 min 00 s"));
}

// A session of days: a chart per day, the legend on every page with charts, and a mark of its
// own kind under the chart for each drop, return and position.
TEST(ReportLayout, DaysOfChartsWithTheLegendOnEveryPage) {
  SessionText csv;
  for (int t = 0; t <= 5 * 86400; t += 60) {
    csv.sample(t, "Keypad 1", std::to_string(-60 - t / 60 % 20));
    // Every six hours, ten minutes in: 600 s, 22,200 s and so on. That is four times a day, 20
    // over five days, and 600 is a multiple of the 60 s step, so the loop meets each one.
    if (t % 21600 == 600) {
      csv.event(t, "Disconnected", "Keypad 1 · AA:BB · Keypad 1");
      csv.event(t + 30, "Reconnected", "Keypad 1 · AA:BB · Keypad 1");
      csv.event(t + 40, "Position marked", "", "Stage");
    }
  }
  const ParsedSession session = parse(csv.text());
  const SessionReport report = buildReport(session, {"s.csv", "", {}, ""});
  const std::vector<Page> pages = layoutReport(report, session, kA4, kMeasure);
  std::size_t charts = 0;
  std::size_t drops = 0;
  std::size_t returns = 0;
  std::size_t positions = 0;
  for (const Page& page : pages) {
    if (page.charts.empty()) continue;
    // Five days exactly make five windows, with no short sixth one for the final sample.
    charts += page.charts.size() / 2;  // the signal and the advertisers
    EXPECT_TRUE(has(page, "\u25BC drop") && has(page, "\u25CF Keypad 1"));
    for (const PageText& text : page.texts) {
      // The legend's "▼ drop" is a longer text and does not match, so this counts the marks under
      // the charts alone.
      drops += text.text == "\u25BC";
      returns += text.text == "\u25B2";
      positions += text.text == "\u25A0";
    }
  }
  EXPECT_EQ(charts, 5u);
  EXPECT_EQ(drops, 20u);
  EXPECT_EQ(returns, 20u);
  EXPECT_EQ(positions, 20u);
  EXPECT_LE(pages.size(), 12u);
}

// A session of several days lists every incident on a line of its own: a drop with its return
// and its context in columns; a session of a day keeps the table of rows and contexts.
TEST(ReportLayout, IncidentsOfSeveralDaysOneALine) {
  const auto session = [](int days) {
    SessionText csv;
    for (int t = 0; t <= days * 86400; t += 10) {
      // The position changes at 8,990 s, ten seconds before the third drop at 9,000 s; the other
      // drops have no move shortly before them.
      csv.sample(t, "Keypad 1", std::to_string(-60 - t / 10 % 20), t < 8990 ? "Stage" : "Hall");
      // One drop an hour, on the half hour: 24 a day and 72 over three days.
      if (t % 3600 == 1800) {
        csv.event(t, "Disconnected", "Keypad 1 · AA:BB · Keypad 1");
        csv.event(t + 36, "Reconnected", "Keypad 1 · AA:BB · Keypad 1");
      }
      if (t == 8990) csv.event(t, "Position marked", "", "Hall");
    }
    return csv.text();
  };
  const ParsedSession long_ = parse(session(3));
  const SessionReport report = buildReport(long_, {"s.csv", "", {}, ""});
  const std::vector<Page> pages = layoutReport(report, long_, kA4, kMeasure);
  std::size_t drops = 0;
  for (const Page& page : pages) {
    for (const PageText& text : page.texts) {
      if (text.text != "Disconnected") continue;
      ++drops;
      // Its time, return and signal on the same line.
      std::vector<std::string> line;
      for (const PageText& other : page.texts) {
        // Cells of one row share the same y, so exact equality finds them. They are collected in
        // the order they were placed, which is what the column indexes below rely on.
        if (other.y == text.y) line.push_back(other.text);
      }
      ASSERT_GE(line.size(), 8u) << drops;
      EXPECT_EQ(line[0].size(), 14u) << line[0];  // "03-14 09:50:00"
      EXPECT_TRUE(line[3].ends_with(" (36 s)")) << line[3];
      // The signal is that of the last sample before the drop, ten seconds earlier: 1790 / 10 =
      // 179, and 179 % 20 = 19, so "-79". The sample at the drop itself would give -60. An hour
      // holds 360 samples, a multiple of 20, so the figure is the same for each drop.
      EXPECT_EQ(line[4], "-" + std::to_string(60 + (1800 - 10) / 10 % 20)) << drops;
    }
  }
  EXPECT_EQ(drops, 72u);
  EXPECT_LE(pages.size(), 12u);
  // The drop at 02:30 has the laptop moving in the 30 s before it: named in its detail.
  std::size_t moved = 0;
  for (const Page& page : pages) {
    for (const PageText& text : page.texts) {
      moved += text.text.find("moved from Stage to Hall") != std::string::npos;
    }
  }
  EXPECT_EQ(moved, 1u);
  // A day keeps a row per incident with its context under it.
  const ParsedSession day = parse(session(1));
  const std::vector<Page> dayPages =
      layoutReport(buildReport(day, {"s.csv", "", {}, ""}), day, kA4, kMeasure);
  bool context = false;
  for (const Page& page : dayPages) {
    for (const PageText& text : page.texts) {
      // The bare label "Reconnected" does not match; the digit after it asks for the longer text
      // that tells of the return.
      context = context || text.text.starts_with("Reconnected 0");
    }
  }
  EXPECT_TRUE(context);
}

TEST(ReportLayout, ChartWindows) {
  const TimePoint t0 = SessionText::at(0);
  using Windows = std::vector<std::pair<TimePoint, TimePoint>>;
  // A session without length still gets one window, so it has a chart to draw.
  EXPECT_EQ(chartWindows(t0, t0), (Windows{{t0, t0}}));
  EXPECT_EQ(chartWindows(t0, addSeconds(t0, 3600)), (Windows{{t0, addSeconds(t0, 3600)}}));
  EXPECT_EQ(chartWindows(t0, addSeconds(t0, 3603)),
            (Windows{{t0, addSeconds(t0, 3600)}, {addSeconds(t0, 3600), addSeconds(t0, 3603)}}));
  // Exactly a day still counts as hours; the switch to days comes one second later.
  EXPECT_EQ(chartWindows(t0, addSeconds(t0, 86400)).size(), 24u);
  // Longer than a day: a chart per day.
  EXPECT_EQ(chartWindows(t0, addSeconds(t0, 86401)),
            (Windows{{t0, addSeconds(t0, 86400)}, {addSeconds(t0, 86400), addSeconds(t0, 86401)}}));
  EXPECT_EQ(chartWindows(t0, addSeconds(t0, 7 * 86400)).size(), 7u);
  // One second short of 30 days: the last window is cut at the session's end but still counted.
  EXPECT_EQ(chartWindows(t0, addSeconds(t0, 30 * 86400 - 1)).size(), 30u);
}

TEST(ReportLayout, WrapText) {
  // Exactly as wide as "aaa bbb", so a line that just fills the width must be accepted.
  const double sevenCharacters = 7 * fontSize(FontRole::body) * 0.55;
  using Lines = std::vector<std::string>;
  EXPECT_EQ(wrapText("aaa bbb ccc", sevenCharacters, FontRole::body, kMeasure),
            (Lines{"aaa bbb", "ccc"}));
  // Empty text gives one empty line, not an empty list.
  EXPECT_EQ(wrapText("", sevenCharacters, FontRole::body, kMeasure), (Lines{""}));
  // A word wider than the line is cut at the width, and its rest shares a line with the next word:
  // "hijk xy" is seven characters again.
  EXPECT_EQ(wrapText("abcdefghijk xy", sevenCharacters, FontRole::body, kMeasure),
            (Lines{"abcdefg", "hijk xy"}));
  // Code points stay whole.
  EXPECT_EQ(wrapText("ääääääääää", sevenCharacters, FontRole::body, kMeasure),
            (Lines{"äääääää", "äää"}));
}

// A cell taller than a page goes on over the next pages instead of running over the footer:
// every line of it is drawn, none below the content.
TEST(ReportLayout, ACellTallerThanAPageIsContinued) {
  SessionText csv;
  csv.sample(0, "Keypad 1", "-60");
  std::string detail = "Keypad 1 · ";
  // The words are numbered so that a lost, repeated or swapped line shows up in the comparison.
  // The whole detail comes to about 12,400 bytes.
  for (int i = 0; i < 1500; ++i) detail += "word" + std::to_string(i) + " ";
  csv.event(3, "Missed press reported", detail);
  csv.sample(6, "Keypad 1", "-60");
  const ParsedSession session = parse(csv.text());
  const SessionReport report = buildReport(session, {"s.csv", "", {}, ""});
  const std::vector<Page> pages = layoutReport(report, session, kA4, kMeasure);
  const double bottom = kA4.height - kMargin - kFooterHeight;
  std::string drawn;
  std::size_t continued = 0;
  for (const Page& page : pages) {
    for (const PageText& text : page.texts) {
      if (text.y >= bottom) continue;
      EXPECT_LE(text.y + lineHeight(text.role), bottom + 0.01) << text.text;
      // Wrapping breaks at spaces, so the first line starts with the keypad's name and later ones
      // with a word.
      if (text.text.starts_with("word") || text.text.starts_with("Keypad 1 · word")) {
        drawn += text.text + " ";
      }
      if (text.text == "Incidents (1) continued") ++continued;
    }
  }
  // The detail already ends in a space and the loop adds one more after the last line, hence the
  // extra space. Comparing inside EXPECT_TRUE keeps a failure message to the two sizes instead of
  // both long texts.
  EXPECT_TRUE(drawn == detail + " ") << drawn.size() << " of " << detail.size() << " bytes drawn";
  // Two continued titles mean the single row covers at least three pages.
  EXPECT_GE(continued, 2u);
}

// Line breaks in a text are kept; right-to-left text is isolated from the report's own words.
TEST(ReportLayout, LineBreaksAndRightToLeftText) {
  // A width of 500 is far more than these texts need, so the splits come from the line breaks
  // alone.
  EXPECT_EQ(wrapText("Table\nfront", 500, FontRole::body, kMeasure),
            (std::vector<std::string>{"Table", "front"}));
  // A carriage return with a line feed is one break, each of them alone is also one, and the empty
  // line between two breaks is kept.
  EXPECT_EQ(wrapText("a\r\nb\rc\n\nd", 500, FontRole::body, kMeasure),
            (std::vector<std::string>{"a", "b", "c", "", "d"}));
  EXPECT_EQ(isolated("Table 2"), "Table 2");
  EXPECT_EQ(isolated("\u05E9\u05D5\u05DC\u05D7\u05DF 2"), "\u2068\u05E9\u05D5\u05DC\u05D7\u05DF 2\u2069");
  // One right-to-left word is enough to wrap the whole text, Latin part included, between U+2068
  // and U+2069; text without any comes back unchanged.
  EXPECT_EQ(isolated("Pad \u0637\u0627\u0648\u0644\u0629"), "\u2068Pad \u0637\u0627\u0648\u0644\u0629\u2069");

  SessionText csv;
  csv.sample(0, "Keypad 1", "-60", "\u05E9\u05D5\u05DC\u05D7\u05DF");
  csv.event(1, "Position marked", "", "\u05E9\u05D5\u05DC\u05D7\u05DF");
  csv.sample(3, "Keypad 1", "-60", "\u05E9\u05D5\u05DC\u05D7\u05DF");
  const ParsedSession session = parse(csv.text());
  const std::vector<Page> pages =
      layoutReport(buildReport(session, {"s.csv", "", {}, ""}), session, kA4, kMeasure);
  // The isolate closes before the bracket, so the direction of the position's name cannot reorder
  // the time after it.
  EXPECT_TRUE(has(pages[0], "\u2068\u05E9\u05D5\u05DC\u05D7\u05DF\u2069 (2025-03-14 09:20:01)"));
}

TEST(ReportLayout, PaperForLocale) {
  // The territory decides, not the language: Spanish and French get Letter for Mexico and Canada,
  // while English for Great Britain gets A4. Locales without a territory, and the empty one, get
  // A4.
  const std::vector<std::pair<std::string, PaperSize>> cases = {
      {"en_US.UTF-8", kLetter}, {"es_MX", kLetter}, {"fr_CA.UTF-8", kLetter},
      {"de_DE.UTF-8", kA4},     {"en_GB", kA4},     {"C", kA4},
      {"POSIX", kA4},           {"", kA4},          {"C.UTF-8", kA4}};
  for (const auto& [locale, paper] : cases) EXPECT_EQ(paperForLocale(locale), paper) << locale;
}

TEST(ReportLayout, KeypadTableShowsCountColumnsOnlyWhenTheFileHasThem) {
  SessionText plain;
  plain.sample(0, "Keypad 1", "-60");
  // Copied before the event is added, so the two sessions differ in that one event alone.
  SessionText counted = plain;
  counted.event(3, "Weak signal", "Keypad 1 · AA:BB");
  const auto headers = [](const std::string& text) {
    const ParsedSession session = parse(text);
    return texts(layoutReport(buildReport(session, {"a.csv", "", {}, ""}), session, kA4,
                              kMeasure)[0]);
  };
  const auto plainTexts = headers(plain.text());
  const auto countedTexts = headers(counted.text());
  EXPECT_EQ(std::count(plainTexts.begin(), plainTexts.end(), "Weak"), 0);
  EXPECT_EQ(std::count(countedTexts.begin(), countedTexts.end(), "Weak"), 1);
  // Each count column is decided by itself: a weak signal in the file does not bring in the column
  // for low batteries.
  EXPECT_EQ(std::count(countedTexts.begin(), countedTexts.end(), "Low"), 0);
}

TEST(ReportLayout, PrintPlanDrawsDenseRunsAsWideStrokes) {
  // Points, colour, opacity, width and dashes, in that order. The points lie 1, 4 and about 0.71
  // apart, against dots of size 3, so the dots overlap on the first and last stretch but not on
  // the middle one.
  const PlanStroke line{{{0, 0}, {1, 0}, {5, 0}, {5.5, 0.5}}, SemanticColor::teal, 1.0, 1.7, {}};
  PlanLayer trace;
  trace.strokes = {line};
  for (const ChartPoint& p : line.points) trace.dots.push_back({p, 3, SemanticColor::teal});
  trace.dots.push_back({{9, 9}, 3, SemanticColor::teal});  // a sample on no line
  PlanLayer other;
  other.strokes = {
      {{{0, 0}, {1, 0}}, SemanticColor::teal, 0.5, 1.7, {}},    // not opaque
      {{{0, 0}, {0.05, 0}, {3, 0}}, SemanticColor::pink, 1, 1, {}},  // no dots: only thinned
      {{{0, 0}, {0.05, 0}, {3, 0}}, SemanticColor::pink, 1, 1, {3, 4}},  // dashed: as it is
  };
  other.dots = {{{0, 0}, 3, SemanticColor::pink}};
  // With 0.1 as the spacing, the point at 0.05 is too close to the one before it and is dropped
  // from the solid pink line.
  const ChartPlan thin = printPlan(ChartPlan{{trace, other}}, 0.1);

  // 0–1 and 5–5.5 are dense and become strokes as wide as the dots; 1–5 stays a line.
  const std::vector<PlanStroke> expected = {
      {{{0, 0}, {1, 0}}, SemanticColor::teal, 1.0, 3.0, {}},
      {{{1, 0}, {5, 0}}, SemanticColor::teal, 1.0, 1.7, {}},
      {{{5, 0}, {5.5, 0.5}}, SemanticColor::teal, 1.0, 3.0, {}},
  };
  EXPECT_EQ(thin.layers[0].strokes, expected);
  // Dots on the line are gone because the strokes now show those samples; the one at (9, 9) has no
  // stroke to stand in for it and must stay.
  EXPECT_EQ(thin.layers[0].dots, (std::vector<PlanDot>{{{9, 9}, 3, SemanticColor::teal}}));

  EXPECT_EQ(thin.layers[1].strokes[0], other.strokes[0]);
  EXPECT_EQ(thin.layers[1].strokes[1].points, (std::vector<ChartPoint>{{0, 0}, {3, 0}}));
  EXPECT_EQ(thin.layers[1].strokes[2], other.strokes[2]);
  // No wide stroke was made in this layer, so its dot is kept.
  EXPECT_EQ(thin.layers[1].dots, other.dots);
}

}  // namespace
}  // namespace veltrow::report
