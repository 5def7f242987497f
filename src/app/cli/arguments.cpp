/*
 * Turns the words after a command name into that command's options, or into one sentence saying
 * why they cannot run. Each command's parser first has `scan` sort the words into options and
 * positionals by the option table, returns at once when help was asked for, then checks the values
 * one by one. The first error found ends the parsing and travels back as a UsageError in place of
 * the options. Checks that compare options with each other come last, so their order on the
 * command line does not matter. No state is kept between calls.
 */
#include "app/cli/arguments.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "app/cli/in_quotes.h"
#include "app/cli/option_table.h"
#include "model/accessory.h"
#include "model/text.h"
#include "model/uuid.h"
#include "mqtt/endpoint.h"
#include "sessionlog/plain_integer.h"

namespace veltrow::cli {
namespace {

// One option as it stood on the command line. `name` is the table's spelling, not the user's, so
// the parsers compare with the long name even when a short form was typed.
struct Occurrence {
  std::string_view name;
  // None when the option came without a value, "" when it came as `--name=`. An option with
  // Takes::value has one by the time `scan` returns, which is why the parsers dereference it
  // without a test.
  std::optional<std::string> value;
};

// What `scan` hands to the parsers. When `help` is set, both lists are empty, so a parser must
// look at `help` before it complains about a missing file.
struct Scanned {
  bool help = false;
  std::vector<Occurrence> options;  // in command-line order
  std::vector<std::string> positionals;
};

// Matches the whole argument, so `--help=x` is no request for help.
bool isHelp(std::string_view argument) {
  return argument == "--help" || argument == "-h";
}

// Splits the arguments into options (the option table's for `program`) and positionals.
Parsed<Scanned> scan(const std::vector<std::string>& arguments, Program program) {
  Scanned out;
  // Help is looked for in a pass of its own because the pass below stops at the first error:
  // `--jsn --help` gives the help, not a complaint about `--jsn`.
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    if (isHelp(argument)) {
      out.help = true;
      return out;
    }
  }
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" and an empty argument count as positionals. A negative number after its option,
    // as in `--weak-signal -70`, does not get here: the option has already taken it.
    if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
      out.positionals.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // The first "=" splits, so `--assign=2=C4:7C:8D:6A:11:01` gives the name `--assign` and the
    // value `2=C4:7C:8D:6A:11:01`. Without "=", `equals` is npos and `substr` keeps the whole
    // argument.
    const std::size_t equals = argument.find('=');
    const std::string_view name = std::string_view(argument).substr(0, equals);
    const OptionInfo* option = findOption(program, name);
    // Plain help words were handled above, so `--help` can only turn up here in a form such as
    // `--help=x`, which is refused like an unknown option.
    if (!option || option->name == "--help") {
      return UsageError{"Unknown option " + inQuotes(name) + "."};
    }
    Occurrence occurrence{option->name, std::nullopt};
    // An option that is neither Takes::nothing nor Takes::value gets a value only through "=".
    // Without one its value stays none and the next argument is read on its own.
    if (equals != std::string::npos) {
      if (option->takes == Takes::nothing) {
        return UsageError{"The option " + inQuotes(option->name) + " takes no value."};
      }
      occurrence.value = argument.substr(equals + 1);
    } else if (option->takes == Takes::value) {
      if (i + 1 == arguments.size()) {
        return UsageError{"The option " + inQuotes(option->name) + " needs a value."};
      }
      // The next argument is taken whatever it looks like, even with a leading "-". Advancing `i`
      // keeps the loop from reading it a second time.
      occurrence.value = arguments[++i];
    }
    out.options.push_back(std::move(occurrence));
  }
  return out;
}

// The one file a command reads; `what` names it in the message when it is missing.
Parsed<std::string> oneFile(const Scanned& scanned, std::string_view what) {
  if (scanned.positionals.empty()) return UsageError{"Name " + std::string(what) + "."};
  // The message quotes the second positional, the first one too many: `a.csv b.csv` complains
  // about `b.csv`.
  if (scanned.positionals.size() > 1) {
    return UsageError{"Unexpected argument " + inQuotes(scanned.positionals[1]) + "."};
  }
  return scanned.positionals.front();
}

// Takes one broker option (or --panel) into `mqtt`.
std::optional<UsageError> mqttOption(const Occurrence& o, MqttOptions& mqtt) {
  // Only the URL and the panel name are checked here; file names are stored as given, without
  // opening them. A repeated option replaces its earlier value. A name without a branch here
  // passes without an error, so a new broker option in the table needs a branch too.
  if (o.name == "--mqtt") {
    auto endpoint = mqtt::parseUrl(*o.value);
    // The endpoint is parsed only to find errors; what is kept is the text as typed.
    if (auto* error = std::get_if<mqtt::SettingsError>(&endpoint)) return UsageError{error->message};
    mqtt.url = *o.value;
  } else if (o.name == "--panel") {
    if (auto error = mqtt::checkPanelName(*o.value)) return UsageError{error->message};
    mqtt.panel = *o.value;
  } else if (o.name == "--mqtt-ca") {
    mqtt.caFile = *o.value;
  } else if (o.name == "--mqtt-cert") {
    mqtt.certFile = *o.value;
  } else if (o.name == "--mqtt-key") {
    mqtt.keyFile = *o.value;
  } else if (o.name == "--mqtt-password-file") {
    mqtt.passwordFile = *o.value;
  }
  return std::nullopt;
}

// Must run after all options are read, since `--mqtt` may follow the options that depend on it. It
// tests whether an option was given, not what it holds, so `--mqtt-ca=` with nothing behind it
// counts.
std::optional<UsageError> checkMqtt(const MqttOptions& mqtt) {
  if (mqtt.url) return std::nullopt;
  if (mqtt.panel || mqtt.caFile || mqtt.certFile || mqtt.keyFile || mqtt.passwordFile)
    return UsageError{"The broker options need \u201C--mqtt URL\u201D."};
  return std::nullopt;
}

// For switches, where giving the option twice means the same as once.
bool given(const Scanned& scanned, std::string_view name) {
  return std::any_of(scanned.options.begin(), scanned.options.end(),
                     [&](const Occurrence& o) { return o.name == name; });
}

}  // namespace

// `from_chars` ignores the locale and skips no leading blanks. The fixed format takes no exponent,
// so "1e3" stops after the "1" and is refused because `ptr` is not at the end, as is "90s". Empty
// text fails with an error code.
std::optional<double> parseDuration(std::string_view text) {
  double value = 0;
  const char* last = text.data() + text.size();
  const auto result = std::from_chars(text.data(), last, value, std::chars_format::fixed);
  if (result.ec != std::errc() || result.ptr != last) return std::nullopt;
  // `from_chars` also reads "inf" and "nan", which `isfinite` refuses. The limit itself passes:
  // 366 × 24 × 3600 = 31622400.
  if (!std::isfinite(value) || !(value > 0) || value > kLongestDuration) return std::nullopt;
  return value;
}

// Splits at the first "=" and then at the first comma. "3=,e2c56db5-dffb-48d2-b060-d0f5a71096e0"
// thus gives slot 3, no device and a beacon, and "4=" gives slot 4 with both texts empty.
Parsed<SlotAssignment> parseAssignment(std::string_view text) {
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    return UsageError{"The option \u201C--assign\u201D takes N=ADDRESS[,BEACON], not " +
                      inQuotes(text) + "."};
  }
  const std::string_view slotText = text.substr(0, equals);
  // Exactly one digit is allowed, so "01", "10" and " 1" are refused. This also keeps the
  // subtraction of '0' below within 1 to 6.
  if (slotText.size() != 1 || slotText[0] < '1' || slotText[0] > '6') {
    return UsageError{"The slot of \u201C--assign\u201D must be 1 to 6, not " + inQuotes(slotText) +
                      "."};
  }
  std::string_view rest = text.substr(equals + 1);
  std::string_view beaconText;
  if (const std::size_t comma = rest.find(','); comma != std::string_view::npos) {
    // The beacon must be taken before `rest` is cut down to the address. A second comma stays in
    // the beacon text and is left to `Uuid::parse` to judge.
    beaconText = rest.substr(comma + 1);
    rest = rest.substr(0, comma);
  }
  SlotAssignment assignment;
  assignment.slot = slotText[0] - '0';
  assignment.device = Accessory::normalizedAddress(rest);
  // An empty address means no device and is let through; anything else must have the normalized
  // form.
  if (!assignment.device.empty() && !Accessory::isNormalizedAddress(assignment.device)) {
    return UsageError{inQuotes(trimmed(rest)) +
                      " is not a Bluetooth address such as C4:7C:8D:6A:11:01."};
  }
  const std::string beacon = trimmed(beaconText);
  if (!beacon.empty()) {
    const std::optional<Uuid> id = Uuid::parse(beacon);
    if (!id) {
      return UsageError{inQuotes(beacon) +
                        " is not an advertiser identifier such as "
                        "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0."};
    }
    // Stored as the parsed identifier writes itself, not as the user typed it.
    assignment.beacon = id->text();
  }
  return assignment;
}

Parsed<SummarizeOptions> parseSummarizeArguments(const std::vector<std::string>& arguments) {
  auto scanned = scan(arguments, kSummarize);
  if (auto* error = std::get_if<UsageError>(&scanned)) return *error;
  const Scanned& s = std::get<Scanned>(scanned);
  SummarizeOptions options;
  // Comes before the check for files, so `summarize --help` works without naming one.
  if (s.help) {
    options.help = true;
    return options;
  }
  if (s.positionals.empty()) return UsageError{"Name one or more session CSV files."};
  options.files = s.positionals;
  options.json = given(s, "--json");
  return options;
}

Parsed<ReportOptions> parseReportArguments(const std::vector<std::string>& arguments) {
  auto scanned = scan(arguments, kReport);
  if (auto* error = std::get_if<UsageError>(&scanned)) return *error;
  const Scanned& s = std::get<Scanned>(scanned);
  ReportOptions options;
  if (s.help) {
    options.help = true;
    return options;
  }
  auto file = oneFile(s, "one saved Bluetooth report file");
  if (auto* error = std::get_if<UsageError>(&file)) return *error;
  options.file = std::get<std::string>(file);
  options.json = given(s, "--json");
  return options;
}

Parsed<SessionReportOptions> parseSessionReportArguments(const std::vector<std::string>& arguments) {
  auto scanned = scan(arguments, kSessionReport);
  if (auto* error = std::get_if<UsageError>(&scanned)) return *error;
  const Scanned& s = std::get<Scanned>(scanned);
  SessionReportOptions options;
  if (s.help) {
    options.help = true;
    return options;
  }
  auto file = oneFile(s, "one session CSV file");
  if (auto* error = std::get_if<UsageError>(&file)) return *error;
  options.file = std::get<std::string>(file);
  // Takes each occurrence for `--output` without looking at its name. Another option in this
  // command's table would need a test of `o.name` here.
  for (const Occurrence& o : s.options) {
    // A non-empty `output` doubles as the mark that the option was seen, which works because an
    // empty value is refused below.
    if (!options.output.empty()) {
      return UsageError{"The option \u201C--output\u201D is given twice."};
    }
    if (o.value->empty()) return UsageError{"The option \u201C--output\u201D needs a file name."};
    options.output = *o.value;
  }
  return options;
}

Parsed<MonitorOptions> parseMonitorArguments(const std::vector<std::string>& arguments) {
  auto scanned = scan(arguments, kMonitor);
  if (auto* error = std::get_if<UsageError>(&scanned)) return *error;
  const Scanned& s = std::get<Scanned>(scanned);
  MonitorOptions options;
  if (s.help) {
    options.help = true;
    return options;
  }
  if (!s.positionals.empty()) {
    return UsageError{"Unexpected argument " + inQuotes(s.positionals.front()) + "."};
  }
  // Slots seen so far. `insert` reports false in `.second` for a slot already there, so `--assign
  // 2=` after another assignment of slot 2 is an error, not a way to clear it. The single-valued
  // options keep the last value instead.
  std::set<int> slotsGiven;
  for (const Occurrence& o : s.options) {
    if (o.name == "--simulate") {
      options.simulate = true;
      // `--simulate` alone leaves `scenario` unset, `--simulate=FILE` sets it, and `--simulate=`
      // is refused.
      if (o.value) {
        if (o.value->empty())
          return UsageError{"Name the scenario file after \u201C--simulate=\u201D."};
        options.scenario = *o.value;
      }
    } else if (o.name == "--virtual-time") {
      options.virtualTime = true;
    } else if (o.name == "--duration") {
      options.duration = parseDuration(*o.value);
      if (!options.duration) {
        return UsageError{
            "The duration must be a number of seconds, more than 0 and at most "
            "31622400 (366 days), not " +
            inQuotes(*o.value) + "."};
      }
    } else if (o.name == "--sessions-dir") {
      if (o.value->empty())
        return UsageError{"The option \u201C--sessions-dir\u201D needs a folder."};
      options.sessionsDir = *o.value;
    } else if (o.name == "--assign") {
      auto assignment = parseAssignment(*o.value);
      if (auto* error = std::get_if<UsageError>(&assignment)) return *error;
      const SlotAssignment& a = std::get<SlotAssignment>(assignment);
      if (!slotsGiven.insert(a.slot).second) {
        return UsageError{"Slot " + std::to_string(a.slot) + " is assigned twice."};
      }
      options.assignments.push_back(a);
    } else if (o.name == "--quiet") {
      options.quiet = true;
    } else if (o.name == "--no-notify") {
      options.noNotify = true;
    } else if (o.name == "--weak-signal") {
      const std::optional<long long> dbm = plainInteger(*o.value);
      // The range is checked on the long long, before the cast to int, so no large number can wrap
      // into the allowed range.
      if (!dbm || *dbm < -127 || *dbm > 0) {
        return UsageError{
            "The weak-signal threshold must be a whole number of dBm from -127 to 0, not " +
            inQuotes(*o.value) + "."};
      }
      options.weakSignal = static_cast<int>(*dbm);
    } else if (o.name == "--signal-fall") {
      const std::optional<long long> db = plainInteger(*o.value);
      if (!db || *db < 1 || *db > 100) {
        return UsageError{"The signal fall must be a whole number of dB from 1 to 100, not " +
                          inQuotes(*o.value) + "."};
      }
      options.signalFall = static_cast<int>(*db);
    } else if (o.name == "--incident-log") {
      if (o.value->empty())
        return UsageError{"The option \u201C--incident-log\u201D needs a file name."};
      options.incidentLog = *o.value;
    } else {
      if (auto error = mqttOption(o, options.mqtt)) return *error;
    }
  }
  // `--virtual-time` on its own fails the `--simulate` test first, so the user hears about
  // `--duration` only after adding that.
  if (auto error = checkMqtt(options.mqtt)) return *error;
  if (options.virtualTime && !options.simulate) {
    return UsageError{
        "\u201C--virtual-time\u201D needs \u201C--simulate\u201D: the system\u2019s "
        "radios only run in real time."};
  }
  if (options.virtualTime && !options.duration) {
    return UsageError{
        "\u201C--virtual-time\u201D needs \u201C--duration\u201D: a session in "
        "virtual time would otherwise fill the disk as fast as it can."};
  }
  return options;
}

Parsed<VenueOptions> parseVenueArguments(const std::vector<std::string>& arguments) {
  auto scanned = scan(arguments, kVenue);
  if (auto* error = std::get_if<UsageError>(&scanned)) return *error;
  const Scanned& s = std::get<Scanned>(scanned);
  VenueOptions options;
  if (s.help) {
    options.help = true;
    return options;
  }
  if (!s.positionals.empty()) {
    return UsageError{"Unexpected argument " + inQuotes(s.positionals.front()) + "."};
  }
  for (const Occurrence& o : s.options) {
    if (o.name == "--json") {
      options.json = true;
    } else if (o.name == "--duration") {
      options.duration = parseDuration(*o.value);
      if (!options.duration) {
        return UsageError{
            "The duration must be a number of seconds, more than 0 and at most "
            "31622400 (366 days), not " +
            inQuotes(*o.value) + "."};
      }
    } else if (o.name == "--record") {
      if (o.value->empty()) return UsageError{"Name the file to record to."};
      options.record = *o.value;
    } else if (o.name == "--max-panels" || o.name == "--max-message-bytes") {
      // Both limits share one branch: 100000 panels, or 256 × 1024 × 1024 = 268435456 bytes. With
      // at least 1 required, the cast to size_t below cannot meet a negative number.
      const bool panels = o.name == "--max-panels";
      const long long highest = panels ? 100000 : 256LL * 1024 * 1024;
      const auto value = plainInteger(*o.value);
      if (!value || *value < 1 || *value > highest) {
        return UsageError{std::string(panels ? "The number of panels" : "The message size") +
                          " must be a whole number from 1 to " + std::to_string(highest) +
                          ", not " + inQuotes(*o.value) + "."};
      }
      (panels ? options.maxPanels : options.maxBytes) = static_cast<std::size_t>(*value);
    } else {
      if (auto error = mqttOption(o, options.mqtt)) return *error;
    }
  }
  // The URL is required here, so the `checkMqtt` test that `monitor` needs would add nothing.
  if (!options.mqtt.url) return UsageError{"Name the broker with \u201C--mqtt URL\u201D."};
  return options;
}

}  // namespace veltrow::cli
