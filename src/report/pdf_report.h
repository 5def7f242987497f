#pragma once

#include <QByteArray>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "report/report_layout.h"
#include "sessionlog/recorded_session.h"

namespace veltrow::report {

// What the report needs of the computer it is made on.
struct ReportSettings {
  PaperSize paper = kA4;
  std::vector<std::filesystem::path> localSessionFolders;
  std::string computerName;
};

// The paper of the user's locale (LC_ALL, else LC_PAPER, else LANG), this computer's session
// folders and its host name.
ReportSettings localReportSettings();

// Writes the PDF report of the session CSV `csv` to `out`. The PDF goes to a new file beside
// `out` first and replaces `out` only when complete, so a failure leaves no file behind and an
// existing `out` untouched. Failures: the reader's errors for the CSV ("File" when it can't be
// read, "Graph log" when it is no session CSV), and a "Report" error when `out` can't be
// written. Needs a QGuiApplication; may run on any thread.
std::optional<GraphReadError> writeSessionReport(const std::filesystem::path& csv,
                                                 const std::filesystem::path& out,
                                                 const ReportSettings& settings);

inline constexpr std::string_view kReportDomain = "Report";

// The PDF of `report` in memory; empty when it could not be drawn. Needs a QGuiApplication.
QByteArray drawReport(const SessionReport& report, const RecordedSession& session, PaperSize paper);

}  // namespace veltrow::report
