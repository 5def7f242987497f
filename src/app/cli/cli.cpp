/*
 * Finds the command named by the first argument, runs it or hands it on, and returns the exit
 * status. `runCli` walks the `kCommands` table: an offline entry runs here through `dispatch`, and
 * `finishOutput` then makes sure its output was written, while a live one goes to the `live`
 * callback with all its arguments. The usage text is built from the same table, and the help texts
 * from a head, the option table's block and a tail. These texts are made on first use and kept, so
 * a language must be in effect before the first call. `hasCatalogueFor` tells from the locale
 * variables whether a translation exists.
 */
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
#include "model/words.h"

namespace veltrow::cli {
namespace {

// QT_TRANSLATE_NOOP leaves the literal as it is and only marks it for Qt's translation tools; the
// translation is looked up when `Words::tr` gets the text. Changing a word here makes it a new
// source text, so the catalogues must follow. It ends at "Commands:" because `usage` appends the
// command lines there.
constexpr std::string_view kUsageHead =
    QT_TRANSLATE_NOOP(
    "Words", "Usage: veltrow-cli COMMAND [OPTIONS]\n"
    "\n"
    "Veltrow without a window: watch the Bluetooth scoring keypads of a judging session, or\n"
    "look into what a session or a Bluetooth report recorded.\n"
    "\n"
    "Commands:\n");

constexpr std::string_view kUsageTail =
    QT_TRANSLATE_NOOP(
    "Words", "\n"
    "Run “veltrow-cli COMMAND --help” for the options of a command, and\n"
    "“veltrow-cli --version” for the release.\n");

// The synopsis is written by hand, while the option list below it comes from the option table, so
// a new option has to be added in both places. The closing blank line sets the text off from that
// list.
constexpr std::string_view kMonitorHead =
    QT_TRANSLATE_NOOP(
    "Words", "Usage: veltrow-cli monitor [--simulate[=FILE]] [--virtual-time] [--duration SECONDS]\n"
    "                           [--sessions-dir DIR] [--assign N=ADDRESS[,BEACON]]... [--quiet]\n"
    "                           [--no-notify] [--weak-signal DBM] [--signal-fall DB]\n"
    "                           [--incident-log FILE]\n"
    "                           [--mqtt URL [--panel NAME] [--mqtt-ca FILE]\n"
    "                           [--mqtt-cert FILE --mqtt-key FILE] [--mqtt-password-file FILE]]\n"
    "\n"
    "Runs one monitoring session: a sample every three seconds, each written to a new session\n"
    "CSV, until the duration has passed or Ctrl-C or SIGTERM stops the session cleanly.\n"
    "\n");

// The example runs one day in virtual time: 86400 seconds at one sample every three seconds is
// about 28800 samples.
constexpr std::string_view kMonitorTail =
    QT_TRANSLATE_NOOP(
    "Words", "\n"
    "With --mqtt the panel’s status, state and incidents go to the broker as well. A broker\n"
    "that is away holds up nothing: incidents wait and are delivered once it is back. The\n"
    "session CSV stays the record.\n"
    "\n"
    "Drops, weak signals, low batteries, Bluetooth turning off and a failing session log\n"
    "notify the desktop when it has a notification service. When standard input is a\n"
    "terminal, “m N [NOTE]” and Enter reports a missed press on keypad N (0 for an\n"
    "unknown keypad), “p NAME” and Enter marks the position NAME. While another\n"
    "monitor records into the same session folder, monitor refuses to start and names it.\n"
    "\n"
    "Exit status: 0 when the session ran and kept its log, 1 when the session log failed, the\n"
    "live view cannot be written or another monitor records into the session folder, 2 for a\n"
    "wrong call, no folder for the session files, or a scenario, password, CA, certificate or\n"
    "key file that cannot be read.\n"
    "\n"
    "Example:\n"
    "  veltrow-cli monitor --simulate --virtual-time --duration 86400 --quiet\n");

constexpr std::string_view kSummarizeHead =
    QT_TRANSLATE_NOOP(
    "Words", "Usage: veltrow-cli summarize FILE.csv... [--json]\n"
    "\n"
    "Reads a recorded session CSV and prints its frames, the dates of the first and last\n"
    "frame, its events and recorded disconnects, and for each series the number of frames\n"
    "with a value and their minimum, mean and maximum. With several files each summary is\n"
    "headed by its file’s name, and each message starts with it. With --json it prints one\n"
    "JSON object per file instead, one a line, with a “file” member when there are\n"
    "several; series without values are left out.\n"
    "\n");

// These numbers are a promise to scripts and have to match what the command and `finishOutput`
// return.
constexpr std::string_view kSummarizeTail =
    QT_TRANSLATE_NOOP(
    "Words", "\n"
    "Exit status: 0 on success, 1 when a file is no session CSV or the output cannot be\n"
    "written, 2 for a wrong call or an unreadable file; with several files, the highest.\n");

constexpr std::string_view kReportHead =
    QT_TRANSLATE_NOOP(
    "Words", "Usage: veltrow-cli report FILE.json [--json]\n"
    "\n"
    "Parses a saved Bluetooth report, made on a Mac by macOS’s System Information tool\n"
    "(“system_profiler -json SPBluetoothDataType”; Linux has no such tool), the way\n"
    "a live report is read, and prints the controller’s properties and every device:\n"
    "address, name, connection, strength, source and whether it counts as a Bluetooth LE\n"
    "keyboard or keypad. With --json it prints one JSON object instead, the devices in order\n"
    "of address.\n"
    "\n");

constexpr std::string_view kReportTail =
    QT_TRANSLATE_NOOP(
    "Words", "\n"
    "Exit status: 0 on success, 1 when the file holds no usable report or the output cannot\n"
    "be written, 2 for a wrong call or an unreadable file.\n");

// The unnamed bool is there to fit `CommandEntry::run`; this command does not care about a
// terminal. The lambda holds `out` and `err` by reference, so it must not outlive the call.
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

// One command as `runCli` finds it and `usage` lists it. `run` is null for the live commands, so
// `part` must be tested before it is called. `summary` holds the untranslated text, which `usage`
// translates.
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
    {"monitor", Part::live, QT_TRANSLATE_NOOP("Words", "Run one monitoring session and write its session CSV"), nullptr},
    {"summarize", Part::offline, QT_TRANSLATE_NOOP("Words", "Summarize recorded session CSVs"), runSummarize},
    {"report", Part::offline, QT_TRANSLATE_NOOP("Words", "Show what Veltrow reads from a saved Bluetooth report"),
     runReport},
    {"session-report", Part::live, QT_TRANSLATE_NOOP("Words", "Write the PDF report of a recorded session CSV"), nullptr},
    {"venue", Part::live, QT_TRANSLATE_NOOP("Words", "Watch every panel that publishes to an MQTT broker"), nullptr},
};

// Joins head, command lines and tail, translating each part on its own. The command names stay
// untranslated, since they are what the user has to type.
std::string usage() {
  // The summaries in one column, two spaces after the longest name.
  std::size_t width = 0;
  // The longest name, "session-report", has 14 characters, so the width is 16 and "venue" gets 11
  // blanks behind it.
  for (const CommandEntry& command : kCommands) width = std::max(width, command.name.size() + 2);
  std::string text = Words::tr(kUsageHead);
  for (const CommandEntry& command : kCommands) {
    std::string name(command.name);
    // Only ever lengthens the name, as the width exceeds each of them by at least two.
    name.resize(width, ' ');
    text += "  " + name + Words::tr(command.summary) + "\n";
  }
  text += Words::tr(kUsageTail);
  return text;
}

}  // namespace

constexpr std::string_view kVenueHead =
    QT_TRANSLATE_NOOP(
    "Words", "Usage: veltrow-cli venue --mqtt URL [--json] [--duration SECONDS] [--record FILE]\n"
    "                         [--max-panels N] [--max-message-bytes N] [--mqtt-ca FILE]\n"
    "                         [--mqtt-cert FILE --mqtt-key FILE] [--mqtt-password-file FILE]\n"
    "\n"
    "Shows every panel that publishes to the MQTT broker at URL, with its keypads’ link and\n"
    "strength, and every incident across the venue as a line of its own, each once and in its\n"
    "panel’s order, until the duration has passed or Ctrl-C or SIGTERM. A panel whose status\n"
    "is “offline” is shown as offline, and one that sent no state for 10 seconds as\n"
    "silent. Incidents that neither the broker nor the panel’s replay could bring are said so.\n"
    "With --json it prints one JSON object per line for each update: a panel\n"
    "({\"update\":\"panel\",…}), an incident ({\"update\":\"incident\",…}) or a gap\n"
    "({\"update\":\"gap\",…}).\n"
    "\n");

constexpr std::string_view kVenueTail =
    QT_TRANSLATE_NOOP(
    "Words", "\n"
    "Exit status: 0 when the view ran, 1 when the broker refused it (its login, its certificate,\n"
    "or a TLS port given an mqtt:// address) or the record failed, 2 for a wrong call, a record\n"
    "file that exists already, or a password, CA, certificate or key file that cannot be read.\n");

// Writes two lines, for example "veltrow-cli report: Name one saved Bluetooth report file." and
// the hint to try `--help`. It returns the status so that a caller can report and leave in one
// statement.
int usageError(std::string_view command, const UsageError& error, std::ostream& err) {
  err << "veltrow-cli " << command << ": " << error.message << "\n"
      << "Try \u201Cveltrow-cli " << command << " --help\u201D.\n";
  return kExitUsage;
}

// Output is buffered, so a full disk may show up only at the flush; without this step a command
// could report success for output that was lost. A stream that failed earlier stays failed and is
// caught by the same test.
int finishOutput(int status, std::ostream& out, std::ostream& err) {
  // Cleared so that a leftover value from some earlier call is not given as the reason.
  errno = 0;
  out.flush();
  if (out) return status;
  // Saved before writing to `err`, which may change errno itself. When it is 0 the message goes
  // out without a reason.
  const int error = errno;
  err << "veltrow-cli: Could not write the output";
  if (error != 0) err << ": " << std::strerror(error);
  err << ".\n";
  // The higher status wins: a success turns into kExitFailure, while a command that already ended
  // with kExitUsage keeps that.
  return std::max(status, kExitFailure);
}

// The static string is built on the first call and lives until the program ends, which keeps the
// returned view valid. A plain local string would leave the view dangling. The help functions
// below work the same way.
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
// Head and tail are looked up as two separate texts, and the options block is inserted between
// them as `optionsBlock` returns it.
std::string helpOf(std::string_view head, Program program, std::string_view tail) {
  return Words::tr(head) + optionsBlock(program) + Words::tr(tail);
}

// Answers from the raw words, without parsing any command: `help` counts only as the first word,
// `--help` and `-h` in any place, also after "--".
bool asksForHelp(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return false;
  if (arguments.front() == "help") return true;
  return std::any_of(arguments.begin(), arguments.end(),
                     [](const std::string& word) { return word == "--help" || word == "-h"; });
}

// `variable` looks up an environment variable and gives null for one that is not set; passing it
// in lets a caller supply other values than the real environment. LANGUAGE is a list in which any
// entry with a catalogue is enough. If none has one, the first non-empty of LC_ALL, LC_MESSAGES
// and LANG decides alone: with LC_ALL=C, a LANG of de_DE.UTF-8 is not looked at.
bool hasCatalogueFor(const std::function<const char*(const char*)>& variable) {
  // "de_DE.UTF-8", "de-AT" and "de" all ask for "de".
  const auto hasCatalogue = [](std::string_view locale) {
    const std::string_view language = locale.substr(0, locale.find_first_of("_-.@"));
    // An entry without a language, such as an empty one between two colons, asks for nothing and
    // must not be compared with the list.
    if (language.empty()) return false;
    std::string_view languages = kCatalogueLanguages;
    while (!languages.empty()) {
      // Compares whole words of the blank-separated list, so "d" does not match "de".
      const std::size_t space = languages.find(' ');
      if (languages.substr(0, space) == language) return true;
      // The last word needs its own case: npos + 1 wraps to 0, so `substr` would return the same
      // text again and the loop would not end. The colon list below is cut the same way.
      languages = space == std::string_view::npos ? std::string_view() : languages.substr(space + 1);
    }
    return false;
  };
  if (const char* list = variable("LANGUAGE")) {
    std::string_view rest = list;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      if (hasCatalogue(rest.substr(0, colon))) return true;
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* locale = variable(name);
    // A variable that is set but empty counts as not set, and the next one is asked.
    if (locale != nullptr && *locale != '\0') return hasCatalogue(locale);
  }
  return false;
}

// `arguments` starts with the command name, without the program's own. Each branch returns the
// exit status.
int runCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
           bool terminal, const LiveCommands& live) {
  // A call without any word is a usage error, so the text goes to `err`; asked for with `--help`,
  // the same text goes to `out` and counts as success. The return also keeps `front` and `begin()
  // + 1` below valid.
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
      // The command runs first, as the argument, and its status may then be raised if the output
      // cannot be written.
      return finishOutput(entry.run(rest, out, err, terminal), out, err);
    }
    // A caller may pass an empty `live`; the command is then known but cannot run, which is
    // reported as a failure and not as a wrong call.
    if (!live) {
      err << "veltrow-cli: the command \u201C" << command
          << "\u201D is not part of this program.\n";
      return kExitFailure;
    }
    // Gets all the arguments, the command name included, unlike the offline commands, which get
    // only `rest`. Its status is returned as it is, without `finishOutput`.
    return live(arguments, out, err, terminal);
  }
  err << "veltrow-cli: unknown command \u201C" << command << "\u201D.\n"
      << "Try \u201Cveltrow-cli --help\u201D.\n";
  return kExitUsage;
}

}  // namespace veltrow::cli
