#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "sessionlog/recorded_session.h"

namespace veltrow::report {

inline constexpr std::string_view kExportButton = "Export report\u2026";
inline constexpr std::string_view kExportingButton = "Exporting\u2026";
inline constexpr std::string_view kExportDialogTitle = "Export session report";
inline constexpr std::string_view kPdfFilter = "PDF document (*.pdf)";

// The file "Export report…" reports on: the recorded session shown, else the current (or last)
// session's file; none when there is neither.
std::optional<std::filesystem::path> exportSource(
    const std::optional<std::filesystem::path>& shownRecording,
    const std::optional<std::string>& sessionFile);

// Where the save dialog suggests the report: beside the session file, with ".pdf".
std::filesystem::path suggestedReport(const std::filesystem::path& sessionFile);

// The line shown after an export: "Report saved as “/x/Keypads ….pdf”.", or the failure's
// description after "The report was not exported: ".
std::string exportOutcome(const std::filesystem::path& report,
                          const std::optional<GraphReadError>& failure);

}  // namespace veltrow::report
