// The report of a day-long session, written once per test run by the simulated monitor in
// virtual time (see CMakeLists.txt): 24 hourly charts and an incident table of many pages.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/cli_test_support.h"
#include "app/report_test_support.h"

namespace veltrow::cli {
namespace {

namespace fs = std::filesystem;

fs::path daySession() {
  std::error_code missing;
  for (const auto& entry : fs::directory_iterator(VELTROW_REPORT_DAY, missing)) {
    if (entry.path().extension() == ".csv") return entry.path();
  }
  return {};
}

TEST(SessionReportDay, PaginatesTheTimelineAndTheIncidents) {
  const fs::path csv = daySession();
  ASSERT_FALSE(csv.empty()) << "the day-long session was not written";
  ScratchFolder scratch;
  const fs::path pdf = scratch.path() / "day.pdf";
  const CliRun run = runCommand({"session-report", csv.string(), "-o", pdf.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = pdfText(pdf);

  const ProgramRun info = runProgram("pdfinfo " + quoted(pdf));
  const std::size_t pagesAt = info.out.find("Pages:");
  ASSERT_NE(pagesAt, std::string::npos);
  const int pages = std::atoi(info.out.c_str() + pagesAt + 6);
  EXPECT_GE(pages, 20);
  for (int page = 1; page <= pages; ++page) {
    EXPECT_EQ(countMatches(text, "Page " + std::to_string(page) + " of " + std::to_string(pages) +
                                     "\\b"),
              1u)
        << page;
  }
  EXPECT_EQ(countMatches(text, "Duration 24 h 00 min 00 s"), 1u);

  // One chart per hour, each with its window.
  EXPECT_EQ(countMatches(text, R"(\d{4}-\d\d-\d\d \d\d:00:00 – \d{4}-\d\d-\d\d \d\d:00:00 UTC)"),
            24u);
  EXPECT_EQ(countMatches(text, "2027-03-15 08:00:00 – 2027-03-15 09:00:00 UTC"), 1u);

  // Keypad 2 drops every ten minutes for about nine seconds: 143 drops, each with its context,
  // over many pages that repeat the table's header.
  EXPECT_EQ(countMatches(text, R"(Keypad 2 \d+(\.\d)? % 143 9 s)"), 1u) << text.substr(0, 2000);
  EXPECT_EQ(countMatches(text, R"(\d\d:\d\d:\d\d Disconnected Keypad 2)"), 143u);
  // Each return is told in its drop's row, with its date when it came after midnight.
  EXPECT_EQ(countMatches(text, R"(Reconnected (\d{4}-\d\d-\d\d )?\d\d:\d\d:\d\d, after \d+ s\. Before the drop)"), 143u);
  EXPECT_EQ(countMatches(text, R"(Reconnected 2027-03-1\d \d\d:\d\d:\d\d, after \d+ s\. Before)"), 1u);
  EXPECT_EQ(countMatches(text, "Before the drop: signal -\\d+ dBm, (falling|rising) \\d+ dB over "
                               "30 s|Before the drop: signal -\\d+ dBm, steady over 30 s"),
            143u);
  EXPECT_GE(countMatches(text, R"(Incidents \(\d+\) continued)"), 8u);

  // A chart page late in the day is drawn: the keypads' teal and pink traces.
  const QImage page = pdfPage(pdf, 10, 40, scratch.path());
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(pixelsNear(page, page.rect(), qRgb(0xE8, 0x45, 0x7A)), 1000);
  EXPECT_GT(pixelsNear(page, page.rect(), qRgb(0x2A, 0xA8, 0xBF)), 1000);
}

}  // namespace
}  // namespace veltrow::cli
