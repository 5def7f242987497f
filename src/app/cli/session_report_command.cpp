/*
 * Writes the PDF report of a recorded session and provides the help of that command.
 * sessionReportCommand settles the output path, refuses to overwrite its own input, makes sure a
 * QGuiApplication exists and then leaves the drawing to report::writeSessionReport. Its error
 * decides between the two failing exit statuses.
 */
#include "app/cli/session_report_command.h"

#include <QGuiApplication>

#include <memory>
#include <ostream>

#include "app/cli/cli.h"
#include "app/cli/exit_status.h"
#include "model/words.h"
#include "report/pdf_report.h"

namespace veltrow::cli {
namespace {

constexpr std::string_view kHead =
    QT_TRANSLATE_NOOP(
    "Words", "Usage: veltrow-cli session-report FILE.csv [-o OUT.pdf]\n"
    "\n"
    "Writes the report of a recorded session as a PDF to hand in: the session’s times and\n"
    "positions, the figures of every keypad, the signal timeline, every incident with what\n"
    "the samples before each drop show, and on every page the SHA-256 of the file, so anyone\n"
    "can check that the report belongs to it (sha256sum FILE.csv).\n"
    "\n");

constexpr std::string_view kTail =
    QT_TRANSLATE_NOOP(
    "Words", "\n"
    "The paper is Letter where the locale uses it, A4 everywhere else. The same file gives\n"
    "the same bytes: the report is dated by its last sample, or by SOURCE_DATE_EPOCH.\n"
    "\n"
    "Exit status: 0 on success, 1 when the file is no session CSV or the report could not be\n"
    "written, 2 for a wrong call, an unreadable file or an OUT.pdf that is no regular file.\n");

// Fonts need a QGuiApplication; a command-line run gets one without a display.
class GuiApplicationScope {
 public:
  // Qt allows one application object at a time, so an existing one is used and left alone.
  GuiApplicationScope() {
    if (QCoreApplication::instance() == nullptr) {
      app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
  }

 private:
  // QGuiApplication keeps referring to argc and argv, so they are members that live as long as it
  // does. app_ must stay the last member: members are destroyed in reverse order, so the
  // application goes before its arguments. The array sizes include the closing zero, as in 11 + 1
  // for "veltrow-cli".
  int argc_ = 3;
  char program_[12] = "veltrow-cli";
  char option_[10] = "-platform";
  char platform_[10] = "offscreen";
  char* argv_[4] = {program_, option_, platform_, nullptr};
  std::unique_ptr<QGuiApplication> app_;
};

}  // namespace

std::string_view sessionReportHelp() {
  // Static because the caller gets a view into it; the text is put together once, at the first
  // call.
  static const std::string text = helpOf(kHead, kSessionReport, kTail);
  return text;
}

std::filesystem::path sessionReportOutput(const SessionReportOptions& options) {
  if (!options.output.empty()) return options.output;
  // "logs/day.csv" becomes "logs/day.pdf", beside the session file. A FILE that already ends in
  // ".pdf" gives its own path, which sessionReportCommand then refuses.
  return std::filesystem::path(options.file).replace_extension(".pdf");
}

int sessionReportCommand(const SessionReportOptions& options, std::ostream&,
                         std::ostream& err) {
  const std::filesystem::path output = sessionReportOutput(options);
  std::error_code same;
  // Compares the files themselves, not their paths, so a link or another spelling of the same path
  // is caught too. An output that does not exist yet is no match.
  if (std::filesystem::equivalent(options.file, output, same) && !same) {
    err << "veltrow-cli session-report: the report would replace the session file itself; "
           "name another file with \u201C-o\u201D.\n";
    return kExitUsage;
  }
  // An application without a GUI cannot be replaced by GuiApplicationScope, which creates one only
  // when there is none, so this case has to end here.
  if (QCoreApplication::instance() != nullptr &&
      qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
    err << "veltrow-cli session-report: this program runs without fonts and cannot draw a "
           "report.\n";
    return kExitFailure;
  }
  // Has to stay alive until the report is written, as drawing its text needs the fonts.
  const GuiApplicationScope application;
  const auto error = report::writeSessionReport(options.file, output, report::localReportSettings());
  if (!error) return kExitSuccess;
  err << error->description << "\n";
  // A file error or a refused output counts as a wrong call; any other failure is one of the
  // report itself.
  return error->domain == kFileDomain || report::refusedTarget(*error) ? kExitUsage : kExitFailure;
}

}  // namespace veltrow::cli
