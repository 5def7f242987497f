/*
 * Decides which session file an export uses, what its report is called, and how the result is
 * worded.
 */
#include "report/export_choice.h"

namespace veltrow::report {

std::optional<std::filesystem::path> exportSource(
    const std::optional<std::filesystem::path>& shownRecording,
    const std::optional<std::string>& sessionFile) {
  if (shownRecording) return shownRecording;
  // An empty name counts as no session, not as an empty path.
  if (sessionFile && !sessionFile->empty()) return std::filesystem::path(*sessionFile);
  return std::nullopt;
}

std::filesystem::path suggestedReport(const std::filesystem::path& sessionFile) {
  // Works on a copy; only the last extension changes, so "a.b.csv" becomes "a.b.pdf".
  return std::filesystem::path(sessionFile).replace_extension(".pdf");
}

std::string exportOutcome(const std::filesystem::path& report,
                          const std::optional<GraphReadError>& failure) {
  if (failure) return "The report was not exported: " + failure->description;
  return "Report saved as \u201C" + report.string() + "\u201D.";
}

}  // namespace veltrow::report
