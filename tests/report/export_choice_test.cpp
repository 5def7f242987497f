/*
 * Checks three small decisions around exporting a report: which recording to read, what name to
 * suggest for the PDF and what sentence tells the outcome.
 */
#include "report/export_choice.h"

#include <gtest/gtest.h>

namespace veltrow::report {
namespace {

TEST(ExportChoice, TheRecordingShownComesFirst) {
  using Path = std::optional<std::filesystem::path>;
  // A shown recording wins over a live path; an empty live path gives no source, just as an absent
  // one does.
  EXPECT_EQ(exportSource(Path("/a/shown.csv"), std::string("/b/live.csv")), Path("/a/shown.csv"));
  EXPECT_EQ(exportSource(std::nullopt, std::string("/b/live.csv")), Path("/b/live.csv"));
  EXPECT_EQ(exportSource(std::nullopt, std::string()), std::nullopt);
  EXPECT_EQ(exportSource(std::nullopt, std::nullopt), std::nullopt);
}

TEST(ExportChoice, TextsAndSuggestion) {
  EXPECT_EQ(suggestedReport("/s/Keypads 2027-03-14T09-00-00Z 1.csv"),
            "/s/Keypads 2027-03-14T09-00-00Z 1.pdf");
  EXPECT_EQ(exportOutcome("/s/r.pdf", std::nullopt), "Report saved as \u201C/s/r.pdf\u201D.");
  EXPECT_EQ(exportOutcome("/s/r.pdf", RecordedSession::formatError()),
            "The report was not exported: Choose a Veltrow session CSV containing signal "
            "samples.");
}

}  // namespace
}  // namespace veltrow::report
