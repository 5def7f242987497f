/*
 * Looks the first word up in a table and runs the matching command in this process, with the
 * remaining words as its options. Each wrapper hands its command's help text, parser and body to
 * dispatch, so one function pointer type fits them all. Words that match no entry go to runCli
 * without a live handler, so the two functions cannot keep calling each other.
 */
#include "app/cli/live_commands.h"

#include <QCoreApplication>

#include <memory>
#include <ostream>
#include <string_view>

#include "app/cli/cli.h"
#include "app/cli/command_dispatch.h"
#include "app/cli/monitor_command.h"
#include "app/cli/session_report_command.h"
#include "app/cli/venue_command.h"
#include "platform/qt/translations.h"

namespace veltrow::cli {
namespace {

int runMonitor(const std::vector<std::string>& rest, std::ostream& out, std::ostream& err,
               bool terminal) {
  return dispatch(
      "monitor", monitorHelp(), rest, parseMonitorArguments,
      [&](const MonitorOptions& o) { return monitorCommand(o, out, err, terminal); }, out, err);
}

// The unnamed bool only makes the signature fit LiveEntry::run.
int runSessionReport(const std::vector<std::string>& rest, std::ostream& out, std::ostream& err,
                     bool) {
  return dispatch(
      "session-report", sessionReportHelp(), rest, parseSessionReportArguments,
      [&](const SessionReportOptions& o) { return sessionReportCommand(o, out, err); }, out, err);
}

int runVenue(const std::vector<std::string>& rest, std::ostream& out, std::ostream& err,
             bool terminal) {
  return dispatch(
      "venue", venueHelp(), rest, parseVenueArguments,
      [&](const VenueOptions& o) { return venueCommand(o, out, err, terminal); }, out, err);
}

struct LiveEntry {
  std::string_view name;
  int (*run)(const std::vector<std::string>& rest, std::ostream& out, std::ostream& err,
             bool terminal);
};

// The commands marked live in cli.cpp's table.
constexpr LiveEntry kLiveCommands[] = {
    {"monitor", runMonitor},
    {"session-report", runSessionReport},
    {"venue", runVenue},
};

}  // namespace

int runLiveCommand(const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& err, bool terminal) {
  // A help text in the user's language: the catalogue needs a core application, which the
  // commands make only once they run.
  static int coreArgc = 1;
  // Static, like the count above, because QCoreApplication keeps referring to argc and argv as
  // long as it lives.
  static char coreName[] = "veltrow-cli";
  static char* coreArgv[] = {coreName, nullptr};
  std::unique_ptr<QCoreApplication> core;
  // Qt allows one application object per process, so one the caller already has is used as it
  // stands.
  if (asksForHelp(arguments) && QCoreApplication::instance() == nullptr) {
    core = std::make_unique<QCoreApplication>(coreArgc, coreArgv);
    installTranslations();
  }
  if (!arguments.empty()) {
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    // "monitor --help" matches here and leaves "--help" in `rest`; "help monitor" matches nothing
    // and goes on to runCli.
    for (const LiveEntry& entry : kLiveCommands) {
      if (entry.name == arguments.front()) {
        // A command that returned kExitSuccess still ends as a failure when its output could not
        // be written.
        return finishOutput(entry.run(rest, out, err, terminal), out, err);
      }
    }
  }
  // Reached for a help text veltrow-cli handed over, or when the live program is started by
  // hand.
  return runCli(arguments, out, err, terminal, nullptr);
}

}  // namespace veltrow::cli
