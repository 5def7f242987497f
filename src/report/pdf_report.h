#pragma once

#include <QByteArray>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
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

// The system calls the report's file is written with: the real ones, or failing ones in tests
// (a full disk, a failed sync).
struct ReportFileCalls {
  ssize_t (*write)(int fd, const void* bytes, std::size_t n) = ::write;
  int (*fsync)(int fd) = ::fsync;
  int (*close)(int fd) = ::close;
};

// Writes the PDF report of the session CSV `csv` to `out`, all or nothing. The PDF goes to a
// new file beside `out` first; every write, the sync and the close are checked, and only then
// does it replace `out`, so a failure leaves no file behind and an existing `out` untouched.
// An `out` that exists and is no regular file (a device, a FIFO, a folder) is refused before
// anything is read. The same CSV and settings give the same bytes: the creation date is the
// session's last sample, or SOURCE_DATE_EPOCH when that is set.
// Failures: the reader's errors for the CSV ("File" when it can't be read, "Graph log" when it
// is no session CSV), and a "Report" error when `out` can't be written (code 1, or
// kNotRegularFile / EISDIR for a refused `out`). Needs a QGuiApplication; may run on any thread.
std::optional<GraphReadError> writeSessionReport(const std::filesystem::path& csv,
                                                 const std::filesystem::path& out,
                                                 const ReportSettings& settings,
                                                 const ReportFileCalls& calls = {});

inline constexpr std::string_view kReportDomain = "Report";

// Whether `error` is the refusal of an `out` that is no regular file: a wrong call rather than
// a failed write.
bool refusedTarget(const GraphReadError& error);

// `pdf` with its creation date set to `date`, in place and at the same length so that the
// cross-reference offsets stay right; unchanged when it carries no date of a known form.
void setCreationDate(QByteArray& pdf, TimePoint date);

// The PDF of `report` in memory; empty when it could not be drawn. Needs a QGuiApplication.
QByteArray drawReport(const SessionReport& report, const ReportCharts& charts, PaperSize paper);

}  // namespace veltrow::report
