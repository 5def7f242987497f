#include "report/report_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "report/session_text.h"
#include "report/support/whole_session_report.h"

namespace veltrow::report {
namespace {

double fixedAdvance(std::string_view text, FontRole role) {
  return static_cast<double>(text.size()) * fontSize(role) * 0.55;
}

// Three keypads over `seconds`, a sample every `step` seconds: Keypad 1 drops every so often
// and returns, its battery falling; Keypad 2 is swapped for another pad halfway, its first pad
// dropping first with no return; Keypad 3 never connects. Positions change, noise and the
// advertisers vary, some drops are written before the samples of their time, some after.
std::string generated(int seconds, int step) {
  SessionText csv;
  csv.event(0, "Session started", "Monitoring every three seconds.");
  csv.event(0, "Bluetooth status", "Bluetooth on");
  const int swapAt = seconds / 2 / step * step;
  for (int t = 0; t <= seconds; t += step) {
    const int cycle = t % 1800;
    const bool down = cycle >= 900 && cycle < 960;
    const std::string position = t / 5400 % 2 == 0 ? "Table 1" : "Table 2";
    if (t > 0 && t % 5400 == 0) csv.event(t, "Position marked", "", position);
    if (cycle == 900 && t / 1800 % 2 == 0) csv.event(t, "Disconnected", "Keypad 1 · P1", position);
    csv.add({static_cast<double>(t), position, "Sample", "", "Keypad 1", "P1",
             down ? "" : std::to_string(-55 - (t / step) % 23),
             std::to_string(-92 + (t / step) % 7), std::to_string((t / step) % 11),
             down          ? "Disconnected"
             : t % 97 == 0 ? "Unconfirmed"
                           : "Connected",
             std::to_string(100 - static_cast<int>(static_cast<long long>(t) * 90 / seconds))});
    if (cycle == 900 && t / 1800 % 2 == 1) csv.event(t, "Disconnected", "Keypad 1 · P1", position);
    if (cycle == 960) csv.event(t, "Reconnected", "Keypad 1 · P1", position);
    if (t < swapAt) {
      const bool gone = t >= swapAt - 10 * step;
      if (t == swapAt - 10 * step) csv.event(t, "Disconnected", "Keypad 2 · P2", position);
      csv.pad(t, "Keypad 2", "P2", gone ? "Disconnected" : "Connected",
              gone ? "" : std::to_string(-70 + (t / step) % 5), "", position);
    } else {
      csv.pad(t, "Keypad 2", "P4", "Connected", std::to_string(-61 - (t / step) % 3), "40",
              position);
    }
    csv.pad(t, "Keypad 3", "P3", "Disconnected", "", "", position);
    if (t % 3600 == 1200) csv.event(t, "Weak signal", "Keypad 1 · P1", position);
    if (t % 7200 == 600) csv.event(t, "Low battery", "Keypad 1 battery at 20%", position);
  }
  return csv.text();
}

// Pad A, then Pad B without a strength, then Pad A again in the same slot: three rows, the
// strength figures of each of A's from its own time.
std::string padBackInItsSlot() {
  SessionText csv;
  for (int t = 0; t <= 900; t += 3) {
    const std::string pad = t < 300 ? "A" : t < 600 ? "B" : "A";
    csv.pad(t, "Keypad 1", pad, "Connected", pad == "B" ? "" : std::to_string(t < 300 ? -50 : -80),
            "", "");
    if (t == 651) csv.event(t, "Disconnected", "Keypad 1 · A");
  }
  return csv.text();
}

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(VELTROW_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The one pass gives the figures, the drop contexts and the pages of the report made from the
// whole session in memory, for a session of minutes, of hours and of days, on both papers.
TEST(ReportReader, TheOnePassGivesTheWholeSessionsReport) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"40 minutes", generated(2400, 3)},
      {"7 hours", generated(7 * 3600, 10)},
      {"3 days", generated(3 * 86400 + 500, 20)},
      {"recorded session", fixture("sessionlog/recorded_session.csv")},
      {"a pad back in its slot", padBackInItsSlot()},
  };
  for (const auto& [label, csv] : cases) {
    const auto whole = RecordedSession::readBytes(csv);
    ASSERT_TRUE(std::holds_alternative<RecordedSession>(whole)) << label;
    const RecordedSession& session = std::get<RecordedSession>(whole);
    const ReportSource source{"s.csv", "ab", {}, ""};
    const SessionReport expected = wholeSessionReport(session, source);
    for (const PaperSize paper : {kA4, kLetter}) {
      const auto result = reportOfBytes(csv, source, paper);
      ASSERT_TRUE(std::holds_alternative<StreamedReport>(result)) << label;
      const StreamedReport& streamed = std::get<StreamedReport>(result);
      EXPECT_EQ(streamed.report, expected) << label;
      const ReportCharts wholeCharts = wholeSessionCharts(session, expected, paper);
      const std::vector<Page> pages =
          layoutReport(streamed.report, streamed.charts, paper, fixedAdvance);
      const std::vector<Page> wholePages = layoutReport(expected, wholeCharts, paper, fixedAdvance);
      EXPECT_EQ(pages, wholePages) << label << " " << paper.name;
      // And the charts planned only when they are drawn.
      ASSERT_EQ(pages.size(), wholePages.size()) << label;
      for (std::size_t p = 0; p < pages.size(); ++p) {
        ASSERT_EQ(pages[p].charts.size(), wholePages[p].charts.size()) << label;
        for (std::size_t c = 0; c < pages[p].charts.size(); ++c) {
          EXPECT_EQ(chartPlan(pages[p].charts[c], streamed.charts),
                    chartPlan(wholePages[p].charts[c], wholeCharts))
              << label << " page " << p;
        }
      }
    }
    // The cases hold what they are meant to test.
    bool context = false;
    for (const IncidentRow& row : expected.incidents)
      context = context || (row.context && row.context->strength);
    if (label == "a pad back in its slot") {
      ASSERT_EQ(expected.keypads.size(), 3u);
      EXPECT_EQ(expected.keypads[0].highest, -50);
      EXPECT_EQ(expected.keypads[2].lowest, -80);
    } else if (label != "recorded session") {
      EXPECT_TRUE(context) << label;
      EXPECT_EQ(expected.keypads.size(), 4u) << label;
    }
  }
}

}  // namespace
}  // namespace veltrow::report
