#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace veltrow::cli {

// Why a command line cannot be run, as one sentence for the user.
struct UsageError {
  std::string message;  // e.g. "Unknown option “--jsn”."

  bool operator==(const UsageError&) const = default;
};

template <typename Options>
using Parsed = std::variant<Options, UsageError>;

// `summarize FILE.csv... [--json]`
struct SummarizeOptions {
  bool help = false;  // --help or -h: nothing else was checked
  std::vector<std::string> files;  // in the order given, at least one
  bool json = false;

  bool operator==(const SummarizeOptions&) const = default;
};

// `report FILE.json [--json]`
struct ReportOptions {
  bool help = false;
  std::string file;
  bool json = false;

  bool operator==(const ReportOptions&) const = default;
};

// `session-report FILE.csv [-o OUT.pdf]`
struct SessionReportOptions {
  bool help = false;
  std::string file;
  std::string output;  // "" means FILE with ".pdf" in place of its extension

  bool operator==(const SessionReportOptions&) const = default;
};

// One `--assign N=ADDRESS[,BEACON]`: what slot N holds for the session. Both texts are
// normalized; both empty clears the slot.
struct SlotAssignment {
  int slot = 1;        // 1…6
  std::string device;  // "C4:7C:8D:6A:11:01", or "" for none
  std::string beacon;  // "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", or "" for none

  bool operator==(const SlotAssignment&) const = default;
};

// The broker options of `monitor` and `venue`. The password never comes from the command line.
struct MqttOptions {
  std::optional<std::string> url;  // --mqtt URL, checked by mqtt::parseUrl
  std::optional<std::string> panel;  // --panel NAME (monitor only)
  std::optional<std::string> caFile;  // --mqtt-ca FILE
  std::optional<std::string> certFile;  // --mqtt-cert FILE
  std::optional<std::string> keyFile;  // --mqtt-key FILE
  std::optional<std::string> passwordFile;  // --mqtt-password-file FILE

  bool operator==(const MqttOptions&) const = default;
};

// `monitor [--simulate[=FILE]] [--virtual-time] [--duration SECONDS] [--sessions-dir DIR]
//          [--assign N=ADDRESS[,BEACON]]… [--quiet] [--no-notify] [--weak-signal DBM]
//          [--signal-fall DB] [--incident-log FILE]`
struct MonitorOptions {
  bool help = false;
  bool simulate = false;
  std::optional<std::string> scenario;  // the scenario file of --simulate=FILE
  bool virtualTime = false;
  std::optional<double> duration;  // seconds, more than 0 and at most kLongestDuration
  std::optional<std::string> sessionsDir;
  std::vector<SlotAssignment> assignments;  // in the order given, one per slot at most
  bool quiet = false;
  bool noNotify = false;          // no desktop notifications
  std::optional<int> weakSignal;  // dBm, −127…0: the weak-signal threshold; none: −85
  std::optional<int> signalFall;  // dB, 1…100: the "Signal falling" threshold; none: 12
  std::optional<std::string> incidentLog;  // the JSON-lines incident log to append to
  MqttOptions mqtt;

  bool operator==(const MonitorOptions&) const = default;
};

// `venue --mqtt URL [--json] [--duration SECONDS]` and the TLS and password options.
struct VenueOptions {
  bool help = false;
  MqttOptions mqtt;  // url always set
  bool json = false;
  std::optional<double> duration;
  std::optional<std::size_t> maxPanels;  // --max-panels; none: 200
  std::optional<std::size_t> maxBytes;   // --max-message-bytes; none: 65536
  std::optional<std::string> record;     // --record FILE: the venue's own CSV

  bool operator==(const VenueOptions&) const = default;
};

// 366 days: far beyond any judging session, and well inside what the clocks can add.
inline constexpr double kLongestDuration = 366.0 * 24 * 3600;

// The arguments after the command name. Options may come before or after the file; values
// follow their option as the next argument or after "=" (--duration=60); "--" ends the
// options. --help or -h anywhere before "--" gives `help` and nothing else is checked.
Parsed<SummarizeOptions> parseSummarizeArguments(const std::vector<std::string>& arguments);
Parsed<ReportOptions> parseReportArguments(const std::vector<std::string>& arguments);
// "-o OUT" is "--output OUT".
Parsed<SessionReportOptions> parseSessionReportArguments(const std::vector<std::string>& arguments);
// Also checks the options against each other: --virtual-time needs --simulate and --duration.
Parsed<MonitorOptions> parseMonitorArguments(const std::vector<std::string>& arguments);
Parsed<VenueOptions> parseVenueArguments(const std::vector<std::string>& arguments);

// The value of one --assign: "2=c4-7c-8d-6a-11-02", "3=,e2c56db5-dffb-48d2-b060-d0f5a71096e0",
// "1=C4:7C:8D:6A:11:01,E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", or "4=" to clear slot 4.
Parsed<SlotAssignment> parseAssignment(std::string_view text);

// A number of seconds: decimal, more than 0, at most kLongestDuration. "90", "0.5".
std::optional<double> parseDuration(std::string_view text);

}  // namespace veltrow::cli
