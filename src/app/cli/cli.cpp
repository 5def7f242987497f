#include "app/cli/cli.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

#include "app/cli/arguments.h"
#include "app/cli/command_dispatch.h"
#include "app/cli/exit_status.h"
#include "app/cli/option_table.h"
#include "app/cli/report_command.h"
#include "app/cli/summarize_command.h"
#include "app/version.h"

namespace veltrow::cli {
namespace {

constexpr std::string_view kUsageHead =
    "Usage: veltrow-cli COMMAND [OPTIONS]\n"
    "\n"
    "Veltrow without a window: watch the Bluetooth scoring keypads of a judging session, or\n"
    "look into what a session or a Bluetooth report recorded.\n"
    "\n"
    "Commands:\n";

constexpr std::string_view kUsageTail =
    "\n"
    "Run \u201Cveltrow-cli COMMAND --help\u201D for the options of a command, and\n"
    "\u201Cveltrow-cli --version\u201D for the release.\n";

constexpr std::string_view kMonitorHead =
    "Usage: veltrow-cli monitor [--simulate[=FILE]] [--virtual-time] [--duration SECONDS]\n"
    "                           [--sessions-dir DIR] [--assign N=ADDRESS[,BEACON]]... [--quiet]\n"
    "                           [--no-notify] [--weak-signal DBM] [--signal-fall DB]\n"
    "                           [--incident-log FILE]\n"
    "                           [--mqtt URL [--panel NAME] [--mqtt-ca FILE]\n"
    "                           [--mqtt-cert FILE --mqtt-key FILE] [--mqtt-password-file FILE]]\n"
    "\n"
    "Runs one monitoring session: a sample every three seconds, each written to a new session\n"
    "CSV, until the duration has passed or Ctrl-C or SIGTERM stops the session cleanly.\n"
    "\n";

constexpr std::string_view kMonitorTail =
    "\n"
    "With --mqtt the panel\u2019s status, state and incidents go to the broker as well. A broker\n"
    "that is away holds up nothing: incidents wait and are delivered once it is back. The\n"
    "session CSV stays the record.\n"
    "\n"
    "Drops, weak signals, low batteries, Bluetooth turning off and a failing session log\n"
    "notify the desktop when it has a notification service. When standard input is a\n"
    "terminal, \u201Cm N [NOTE]\u201D and Enter reports a missed press on keypad N (0 for an\n"
    "unknown keypad), \u201Cp NAME\u201D and Enter marks the position NAME. While another\n"
    "monitor records into the same session folder, monitor refuses to start and names it.\n"
    "\n"
    "Exit status: 0 when the session ran and kept its log, 1 when the session log failed, the\n"
    "live view cannot be written or another monitor records into the session folder, 2 for a\n"
    "wrong call, no folder for the session files, or a scenario, password, CA, certificate or\n"
    "key file that cannot be read.\n"
    "\n"
    "Example:\n"
    "  veltrow-cli monitor --simulate --virtual-time --duration 86400 --quiet\n";

constexpr std::string_view kSummarizeHead =
    "Usage: veltrow-cli summarize FILE.csv... [--json]\n"
    "\n"
    "Reads a recorded session CSV and prints its frames, the dates of the first and last\n"
    "frame, its events and recorded disconnects, and for each series the number of frames\n"
    "with a value and their minimum, mean and maximum. With several files each summary is\n"
    "headed by its file\u2019s name, and each message starts with it. With --json it prints one\n"
    "JSON object per file instead, one a line, with a \u201Cfile\u201D member when there are\n"
    "several; series without values are left out.\n"
    "\n";

constexpr std::string_view kSummarizeTail =
    "\n"
    "Exit status: 0 on success, 1 when a file is no session CSV or the output cannot be\n"
    "written, 2 for a wrong call or an unreadable file; with several files, the highest.\n";

constexpr std::string_view kReportHead =
    "Usage: veltrow-cli report FILE.json [--json]\n"
    "\n"
    "Parses a saved Bluetooth report, made on a Mac by macOS\u2019s System Information tool\n"
    "(\u201Csystem_profiler -json SPBluetoothDataType\u201D; Linux has no such tool), the way\n"
    "a live report is read, and prints the controller\u2019s properties and every device:\n"
    "address, name, connection, strength, source and whether it counts as a Bluetooth LE\n"
    "keyboard or keypad. With --json it prints one JSON object instead, the devices in order\n"
    "of address.\n"
    "\n";

constexpr std::string_view kReportTail =
    "\n"
    "Exit status: 0 on success, 1 when the file holds no usable report or the output cannot\n"
    "be written, 2 for a wrong call or an unreadable file.\n";

int runSummarize(const std::vector<std::string>& rest, std::ostream& out, std::ostream& err,
                 bool) {
  return dispatch(
      "summarize", summarizeHelp(), rest, parseSummarizeArguments,
      [&](const SummarizeOptions& o) { return summarizeCommand(o, out, err); }, out, err);
}

int runReport(const std::vector<std::string>& rest, std::ostream& out, std::ostream& err, bool) {
  return dispatch(
      "report", reportHelp(), rest, parseReportArguments,
      [&](const ReportOptions& o) { return reportCommand(o, out, err); }, out, err);
}

// Where a command runs.
enum class Part {
  // Reads files and prints: runs inside veltrow-cli, which links no Qt, so it starts as fast
  // as a plain C++ program.
  offline,
  // Needs Qt (the event loop, the radios, painting, the network): runs in the live program
  // (live_commands.cpp, installed as libexec/veltrow-cli-live), which veltrow-cli starts in
  // its place for these commands only.
  live,
};

struct CommandEntry {
  std::string_view name;
  Part part;
  std::string_view summary;  // its line in the usage text
  // Offline commands only: the words after the command name in, the exit status out.
  int (*run)(const std::vector<std::string>& rest, std::ostream& out, std::ostream& err,
             bool terminal);
};

// Every command, in the order the usage text lists them. A live command also needs its entry
// in live_commands.cpp.
constexpr CommandEntry kCommands[] = {
    {"monitor", Part::live, "Run one monitoring session and write its session CSV", nullptr},
    {"summarize", Part::offline, "Summarize recorded session CSVs", runSummarize},
    {"report", Part::offline, "Show what Veltrow reads from a saved Bluetooth report",
     runReport},
    {"session-report", Part::live, "Write the PDF report of a recorded session CSV", nullptr},
    {"venue", Part::live, "Watch every panel that publishes to an MQTT broker", nullptr},
};

std::string usage() {
  // The summaries in one column, two spaces after the longest name.
  std::size_t width = 0;
  for (const CommandEntry& command : kCommands) width = std::max(width, command.name.size() + 2);
  std::string text(kUsageHead);
  for (const CommandEntry& command : kCommands) {
    std::string name(command.name);
    name.resize(width, ' ');
    text += "  " + name + std::string(command.summary) + "\n";
  }
  text += kUsageTail;
  return text;
}

}  // namespace

constexpr std::string_view kVenueHead =
    "Usage: veltrow-cli venue --mqtt URL [--json] [--duration SECONDS] [--record FILE]\n"
    "                         [--max-panels N] [--max-message-bytes N] [--mqtt-ca FILE]\n"
    "                         [--mqtt-cert FILE --mqtt-key FILE] [--mqtt-password-file FILE]\n"
    "\n"
    "Shows every panel that publishes to the MQTT broker at URL, with its keypads\u2019 link and\n"
    "strength, and every incident across the venue as a line of its own, each once and in its\n"
    "panel\u2019s order, until the duration has passed or Ctrl-C or SIGTERM. A panel whose status\n"
    "is \u201Coffline\u201D is shown as offline, and one that sent no state for 10 seconds as\n"
    "silent. Incidents that neither the broker nor the panel\u2019s replay could bring are said so.\n"
    "With --json it prints one JSON object per line for each update: a panel\n"
    "({\"update\":\"panel\",\u2026}), an incident ({\"update\":\"incident\",\u2026}) or a gap\n"
    "({\"update\":\"gap\",\u2026}).\n"
    "\n";

constexpr std::string_view kVenueTail =
    "\n"
    "Exit status: 0 when the view ran, 1 when the broker refused it (its login, its certificate,\n"
    "or a TLS port given an mqtt:// address) or the record failed, 2 for a wrong call, a record\n"
    "file that exists already, or a password, CA, certificate or key file that cannot be read.\n";

int usageError(std::string_view command, const UsageError& error, std::ostream& err) {
  err << "veltrow-cli " << command << ": " << error.message << "\n"
      << "Try \u201Cveltrow-cli " << command << " --help\u201D.\n";
  return kExitUsage;
}

int finishOutput(int status, std::ostream& out, std::ostream& err) {
  errno = 0;
  out.flush();
  if (out) return status;
  const int error = errno;
  err << "veltrow-cli: Could not write the output";
  if (error != 0) err << ": " << std::strerror(error);
  err << ".\n";
  return std::max(status, kExitFailure);
}

std::string_view usageText() {
  static const std::string text = usage();
  return text;
}
std::string_view monitorHelp() {
  static const std::string text = helpOf(kMonitorHead, kMonitor, kMonitorTail);
  return text;
}
std::string_view summarizeHelp() {
  static const std::string text = helpOf(kSummarizeHead, kSummarize, kSummarizeTail);
  return text;
}
std::string_view reportHelp() {
  static const std::string text = helpOf(kReportHead, kReport, kReportTail);
  return text;
}
std::string_view venueHelp() {
  static const std::string text = helpOf(kVenueHead, kVenue, kVenueTail);
  return text;
}
std::string helpOf(std::string_view head, Program program, std::string_view tail) {
  return std::string(head) + optionsBlock(program) + std::string(tail);
}

int runCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
           bool terminal, const LiveCommands& live) {
  if (arguments.empty()) {
    err << usageText();
    return kExitUsage;
  }
  const std::string& command = arguments.front();
  const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  if (command == "--help" || command == "-h" || command == "help") {
    out << usageText();
    return finishOutput(kExitSuccess, out, err);
  }
  if (command == "--version") {
    out << "veltrow-cli " << kVersion << "\n";
    return finishOutput(kExitSuccess, out, err);
  }
  for (const CommandEntry& entry : kCommands) {
    if (entry.name != command) continue;
    if (entry.part == Part::offline) {
      return finishOutput(entry.run(rest, out, err, terminal), out, err);
    }
    if (!live) {
      err << "veltrow-cli: the command \u201C" << command
          << "\u201D is not part of this program.\n";
      return kExitFailure;
    }
    return live(arguments, out, err, terminal);
  }
  err << "veltrow-cli: unknown command \u201C" << command << "\u201D.\n"
      << "Try \u201Cveltrow-cli --help\u201D.\n";
  return kExitUsage;
}

}  // namespace veltrow::cli
