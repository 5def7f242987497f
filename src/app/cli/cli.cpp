#include "app/cli/cli.h"

#include <ostream>

#include "app/cli/arguments.h"
#include "app/cli/exit_status.h"
#include "app/cli/monitor_command.h"
#include "app/cli/report_command.h"
#include "app/cli/summarize_command.h"
#include "app/cli/venue_command.h"

namespace veltrow::cli {
namespace {

constexpr std::string_view kUsage =
    "Usage: veltrow-cli COMMAND [OPTIONS]\n"
    "\n"
    "Veltrow without a window: watch the Bluetooth scoring keypads of a judging session, or\n"
    "look into what a session or a Bluetooth report recorded.\n"
    "\n"
    "Commands:\n"
    "  monitor     Run one monitoring session and write its session CSV\n"
    "  summarize   Summarize a recorded session CSV\n"
    "  report      Show what Veltrow reads from a saved Bluetooth report\n"
    "  venue       Watch every panel that publishes to an MQTT broker\n"
    "\n"
    "Run \u201Cveltrow-cli COMMAND --help\u201D for the options of a command.\n";

constexpr std::string_view kMonitorHelp =
    "Usage: veltrow-cli monitor [--simulate[=FILE]] [--virtual-time] [--duration SECONDS]\n"
    "                           [--sessions-dir DIR] [--assign N=ADDRESS[,BEACON]]... [--quiet]\n"
    "                           [--mqtt URL [--panel NAME] [--mqtt-ca FILE]\n"
    "                           [--mqtt-cert FILE --mqtt-key FILE] [--mqtt-password-file FILE]]\n"
    "\n"
    "Runs one monitoring session: a sample every three seconds, each written to a new session\n"
    "CSV, until the duration has passed or Ctrl-C or SIGTERM stops the session cleanly.\n"
    "\n"
    "Options:\n"
    "  --simulate[=FILE]     Watch a simulated radio world: the built-in scenario, or the one\n"
    "                        in FILE. Simulated runs keep assignments of their own and write\n"
    "                        to \u201CVeltrow/Simulated sessions\u201D.\n"
    "  --virtual-time        Run the simulated session on a virtual clock, as fast as the\n"
    "                        machine can (needs --simulate and --duration).\n"
    "  --duration SECONDS    Stop the session after this many seconds.\n"
    "  --sessions-dir DIR    Write the session CSV into DIR.\n"
    "  --assign N=ADDRESS[,BEACON]\n"
    "                        Give slot N (1 to 6) the keypad ADDRESS and, optionally, the\n"
    "                        advertising signal BEACON before the start; saved like any\n"
    "                        assignment. \u201CN=\u201D clears slot N. May be repeated.\n"
    "  --quiet               Show no live view.\n"
    "  --mqtt URL            Publish the panel\u2019s status, state and incidents to the MQTT\n"
    "                        broker at URL: mqtt://host[:port] or mqtts://[user@]host[:port].\n"
    "                        A broker that is away holds up nothing: incidents wait and are\n"
    "                        delivered once it is back. The session CSV stays the record.\n"
    "  --panel NAME          The panel\u2019s name in the venue (default: the host name).\n"
    "  --mqtt-ca FILE        The CA certificate that signed the broker\u2019s (mqtts).\n"
    "  --mqtt-cert FILE, --mqtt-key FILE\n"
    "                        A client certificate and its key (mqtts).\n"
    "  --mqtt-password-file FILE\n"
    "                        The password of the URL\u2019s user, on the file\u2019s first line;\n"
    "                        else it is taken from VELTROW_MQTT_PASSWORD.\n"
    "  -h, --help            Show this help.\n"
    "\n"
    "Exit status: 0 when the session ran and kept its log, 1 when the session log failed,\n"
    "2 for a wrong call or an unreadable scenario.\n"
    "\n"
    "Example:\n"
    "  veltrow-cli monitor --simulate --virtual-time --duration 86400 --quiet\n";

constexpr std::string_view kSummarizeHelp =
    "Usage: veltrow-cli summarize FILE.csv [--json]\n"
    "\n"
    "Reads a recorded session CSV and prints its frames, the dates of the first and last\n"
    "frame, its events and recorded disconnects, and for each series the number of frames\n"
    "with a value and their minimum, mean and maximum.\n"
    "\n"
    "Options:\n"
    "  --json       Print one JSON object instead; series without values are left out.\n"
    "  -h, --help   Show this help.\n"
    "\n"
    "Exit status: 0 on success, 1 when the file is no session CSV, 2 for a wrong call or an\n"
    "unreadable file.\n";

constexpr std::string_view kReportHelp =
    "Usage: veltrow-cli report FILE.json [--json]\n"
    "\n"
    "Parses a saved Bluetooth report (the output of\n"
    "\u201Csystem_profiler -json SPBluetoothDataType\u201D) the way a live report is read, and\n"
    "prints the controller\u2019s properties and every device: address, name, connection,\n"
    "strength, source and whether it counts as a Bluetooth LE keyboard or keypad.\n"
    "\n"
    "Options:\n"
    "  --json       Print one JSON object instead, the devices in order of address.\n"
    "  -h, --help   Show this help.\n"
    "\n"
    "Exit status: 0 on success, 1 when the file holds no usable report, 2 for a wrong call or\n"
    "an unreadable file.\n";

constexpr std::string_view kVenueHelp =
    "Usage: veltrow-cli venue --mqtt URL [--json] [--duration SECONDS] [--mqtt-ca FILE]\n"
    "                         [--mqtt-cert FILE --mqtt-key FILE] [--mqtt-password-file FILE]\n"
    "\n"
    "Shows every panel that publishes to the MQTT broker at URL, with its keypads\u2019 link and\n"
    "strength, and the newest incidents across the venue, until the duration has passed or\n"
    "Ctrl-C or SIGTERM. A panel whose status is \u201Coffline\u201D, or that sent no state for\n"
    "10 seconds, is shown as silent.\n"
    "\n"
    "Options:\n"
    "  --mqtt URL            The broker: mqtt://host[:port] or mqtts://[user@]host[:port].\n"
    "  --json                Print one JSON object per line for each update: a panel\n"
    "                        ({\"update\":\"panel\",\u2026}) or an incident\n"
    "                        ({\"update\":\"incident\",\u2026}).\n"
    "  --duration SECONDS    Stop after this many seconds.\n"
    "  --mqtt-ca FILE        The CA certificate that signed the broker\u2019s (mqtts).\n"
    "  --mqtt-cert FILE, --mqtt-key FILE\n"
    "                        A client certificate and its key (mqtts).\n"
    "  --mqtt-password-file FILE\n"
    "                        The password of the URL\u2019s user, on the file\u2019s first line;\n"
    "                        else it is taken from VELTROW_MQTT_PASSWORD.\n"
    "  -h, --help            Show this help.\n"
    "\n"
    "Exit status: 0 when the view ran, 1 when the broker refused the login or its certificate\n"
    "was not trusted at the end, 2 for a wrong call or an unreadable password file.\n";

int usageError(std::string_view command, const UsageError& error, std::ostream& err) {
  err << "veltrow-cli " << command << ": " << error.message << "\n"
      << "Try \u201Cveltrow-cli " << command << " --help\u201D.\n";
  return kExitUsage;
}

// Parses with `parse`, prints the help or the usage error, or runs `command`.
template <typename Parse, typename Command>
int dispatch(std::string_view name, std::string_view help, const std::vector<std::string>& rest,
             Parse parse, Command command, std::ostream& out, std::ostream& err) {
  auto parsed = parse(rest);
  if (const auto* error = std::get_if<UsageError>(&parsed)) return usageError(name, *error, err);
  auto& options = std::get<0>(parsed);
  if (options.help) {
    out << help;
    return kExitSuccess;
  }
  return command(options);
}

}  // namespace

std::string_view usageText() {
  return kUsage;
}
std::string_view monitorHelp() {
  return kMonitorHelp;
}
std::string_view summarizeHelp() {
  return kSummarizeHelp;
}
std::string_view reportHelp() {
  return kReportHelp;
}
std::string_view venueHelp() {
  return kVenueHelp;
}

int runCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
           bool terminal) {
  if (arguments.empty()) {
    err << kUsage;
    return kExitUsage;
  }
  const std::string& command = arguments.front();
  const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  if (command == "--help" || command == "-h" || command == "help") {
    out << kUsage;
    return kExitSuccess;
  }
  if (command == "summarize") {
    return dispatch(
        command, kSummarizeHelp, rest, parseSummarizeArguments,
        [&](const SummarizeOptions& o) { return summarizeCommand(o, out, err); }, out, err);
  }
  if (command == "report") {
    return dispatch(
        command, kReportHelp, rest, parseReportArguments,
        [&](const ReportOptions& o) { return reportCommand(o, out, err); }, out, err);
  }
  if (command == "monitor") {
    return dispatch(
        command, kMonitorHelp, rest, parseMonitorArguments,
        [&](const MonitorOptions& o) { return monitorCommand(o, out, err, terminal); }, out, err);
  }
  if (command == "venue") {
    return dispatch(
        command, kVenueHelp, rest, parseVenueArguments,
        [&](const VenueOptions& o) { return venueCommand(o, out, err, terminal); }, out, err);
  }
  err << "veltrow-cli: unknown command \u201C" << command << "\u201D.\n"
      << "Try \u201Cveltrow-cli --help\u201D.\n";
  return kExitUsage;
}

}  // namespace veltrow::cli
