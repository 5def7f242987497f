/*
 * Turns the command line into GuiOptions or a message for the user. withoutToolkitOptions imitates
 * what the toolkit would remove, so its result can go to parseGuiArguments before a QApplication
 * exists. The parser looks each option up in the table shared with veltrow-cli, stores its value,
 * and checks combinations once everything has been read. Every failure returns at once with a
 * single message.
 */
#include "app/gui/gui_options.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "app/cli/cli.h"
#include "app/cli/option_table.h"
#include "model/words.h"
#include "mqtt/endpoint.h"
#include "sessionlog/plain_integer.h"

namespace veltrow::gui {
namespace {

// The broker options, each taking a value as the next argument or after "=".
const std::pair<std::string_view, std::optional<std::string> cli::MqttOptions::*> kMqttOptions[] = {
    {"--mqtt", &cli::MqttOptions::url},
    {"--panel", &cli::MqttOptions::panel},
    {"--mqtt-ca", &cli::MqttOptions::caFile},
    {"--mqtt-cert", &cli::MqttOptions::certFile},
    {"--mqtt-key", &cli::MqttOptions::keyFile},
    {"--mqtt-password-file", &cli::MqttOptions::passwordFile}};

// QGuiApplication's and QApplication's own options, with one dash or two.
constexpr std::string_view kToolkitWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger", "qwindowgeometry",
    "geometry", "qwindowtitle", "title", "qwindowicon", "icon", "style", "stylesheet", "session",
    "display", "name"};
// These are compared with the whole name, so a flag with "=" and a value attached does not match
// and is kept for the parser to judge.
constexpr std::string_view kToolkitFlags[] = {"reverse", "nograb", "dograb", "sync", "widgetcount"};

}  // namespace

// Walks the arguments once and drops the toolkit's own, together with their values. For example,
// "-style fusion --start" leaves only "--start", and "--title=Hall --start" does too. Whatever has
// no leading dash is kept, unless it was skipped as the value of the option before it.
std::vector<std::string> withoutToolkitOptions(const std::vector<std::string>& arguments) {
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    std::string_view name(arg);
    if (name.starts_with("--")) {
      name.remove_prefix(2);
    } else if (name.starts_with("-")) {
      name.remove_prefix(1);
    } else {
      kept.push_back(arg);
      continue;
    }
    if (std::find(std::begin(kToolkitFlags), std::end(kToolkitFlags), name) !=
        std::end(kToolkitFlags)) {
      continue;
    }
    // Without "=" the position is npos, and substr(0, npos) is the whole name, so one lookup
    // covers both forms.
    const std::size_t equals = name.find('=');
    if (std::find(std::begin(kToolkitWithValue), std::end(kToolkitWithValue),
                  name.substr(0, equals)) != std::end(kToolkitWithValue)) {
      // If the option is the last argument, the index merely passes the end and the loop stops.
      if (equals == std::string_view::npos) ++i;  // its value follows
      continue;
    }
    kept.push_back(arg);
  }
  return kept;
}

// The environment lookup is passed in as a function, so the result depends on the arguments of
// this call alone. A platform option settles it before any variable is read.
bool displayNamed(const std::vector<std::string>& arguments,
                  const char* (*environment)(const char*)) {
  for (const std::string& arg : arguments) {
    if (arg == "-platform" || arg == "--platform") return true;
  }
  for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* value = environment(name);
    // A variable that is set but empty counts as not set.
    if (value && *value) return true;
  }
  return false;
}

// Reads from left to right, and a repeated option overwrites its earlier value. Help and version
// do not end the loop, so "--help" followed by an unknown option is still an error.
std::variant<GuiOptions, GuiUsageError> parseGuiArguments(const std::vector<std::string>& args) {
  GuiOptions options;
  const auto unknown = [](const std::string& arg) {
    return GuiUsageError{"Unknown option \u201C" + arg + "\u201D. Try \u201Cveltrow --help\u201D."};
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The spelling and the value come from the option table, shared with veltrow-cli.
    const std::size_t equals = arg.find('=');
    // Without "=" this is the whole argument. With it, only the part in front is looked up, while
    // the message for an unknown option quotes the argument in full.
    const std::string name = arg.substr(0, equals);
    const cli::OptionInfo* option = cli::findOption(cli::kWindow, name);
    if (!option) return unknown(arg);
    std::optional<std::string> value;
    if (equals != std::string::npos) {
      // A value attached to an option that takes none is refused rather than ignored.
      if (option->takes == cli::Takes::nothing) return unknown(arg);
      // Only the first "=" separates, so "--incident-log=a=b.json" names the file "a=b.json".
      value = arg.substr(equals + 1);
    } else if (option->takes == cli::Takes::value && i + 1 < args.size()) {
      // The next argument is taken whatever it looks like, even with leading dashes. Only options
      // that require a value get here; one whose value is optional receives it through "=" alone,
      // and a required value missing at the end leaves `value` unset for the branches below to
      // report.
      value = args[++i];
    }
    const std::string_view spelled = option->name;
    if (spelled == "--help") {
      options.help = true;
    } else if (spelled == "--version") {
      options.version = true;
    } else if (spelled == "--start") {
      options.start = true;
    } else if (spelled == "--no-notify") {
      options.noNotify = true;
    } else if (spelled == "--no-mqtt") {
      options.noMqtt = true;
    } else if (spelled == "--simulate") {
      // No value at all means the built-in scenario, while "--simulate=" with nothing after it is
      // an error; hence the two separate tests.
      if (value && value->empty())
        return GuiUsageError{"The option \u201C--simulate=\u201D needs a file name."};
      options.simulate = true;
      if (value) options.scenario = *value;
    } else if (spelled == "--screenshot") {
      if (!value || value->empty())
        return GuiUsageError{"The option \u201C--screenshot\u201D needs a folder."};
      options.screenshot = *value;
    } else if (spelled == "--incident-log") {
      if (!value || value->empty())
        return GuiUsageError{"The option \u201C--incident-log\u201D needs a file name."};
      options.incidentLog = *value;
    } else if (spelled == "--signal-fall") {
      const std::optional<long long> db = plainInteger(value.value_or(""));
      // The range is checked on the wide integer, before the cast to int, so a huge number cannot
      // wrap into the accepted range. 1 and 100 are accepted, 0 and 101 are not.
      if (!db || *db < 1 || *db > 100)
        return GuiUsageError{"The signal fall must be a whole number of dB from 1 to 100, not \u201C" +
                             value.value_or("") + "\u201D."};
      options.signalFall = static_cast<int>(*db);
    } else {
      // What remains should be a broker option. One that the shared table knows but no branch here
      // handles ends as unknown instead of being silently dropped.
      const auto* broker = std::find_if(std::begin(kMqttOptions), std::end(kMqttOptions),
                                        [&](const auto& o) { return o.first == spelled; });
      if (broker == std::end(kMqttOptions)) return unknown(arg);
      if (!value || value->empty())
        return GuiUsageError{"The option \u201C" + name + "\u201D needs a value."};
      // The URL and the panel name are checked here so that a wrong one counts as a wrong call.
      // The parsed endpoint is discarded and the text itself is stored. The file options are only
      // checked for being non-empty.
      if (spelled == "--mqtt") {
        auto endpoint = mqtt::parseUrl(*value);
        if (auto* error = std::get_if<mqtt::SettingsError>(&endpoint))
          return GuiUsageError{error->message};
      } else if (spelled == "--panel") {
        if (auto error = mqtt::checkPanelName(*value)) return GuiUsageError{error->message};
      }
      // The table pairs each option with a pointer to its member, so this one assignment serves
      // all six options.
      options.mqtt.*(broker->second) = *value;
    }
  }
  // Combinations are checked after the loop, so the order in which the options were given makes no
  // difference.
  if (options.noMqtt && options.mqtt.url) {
    return GuiUsageError{"Give either \u201C--mqtt\u201D or \u201C--no-mqtt\u201D, not both."};
  }
  if (options.screenshot && !options.simulate) {
    return GuiUsageError{"Screenshots are taken of a simulated session: add \u201C--simulate\u201D."};
  }
  return options;
}

// The macro only marks the two literals for the translation tools and returns them unchanged. The
// option list between them comes from helpOf, with the same kWindow selector the parser uses for
// its lookups.
std::string guiUsage() {
  return cli::helpOf(
      QT_TRANSLATE_NOOP("Words", "Usage: veltrow [--simulate[=SCENARIO.json]] [--start] [--no-notify] [--screenshot DIR]\n"
      "               [--incident-log FILE] [--signal-fall DB]\n"
      "               [--mqtt URL [--panel NAME] [--mqtt-ca FILE] [--mqtt-cert FILE\n"
      "               --mqtt-key FILE] [--mqtt-password-file FILE]] [--no-mqtt]\n"
      "       veltrow --help | --version\n"
      "\n"
      "Watches the Bluetooth scoring keypads of a judging session in a desktop window.\n"
      "\n"
      "With --mqtt it publishes this panel to the broker and shows the “Venue” page of\n"
      "every panel there. The window keeps the broker options for the next start (of the\n"
      "password file only its name); --no-mqtt forgets them.\n"
      "\n"),
      cli::kWindow,
      QT_TRANSLATE_NOOP("Words", "\n"
      "One window runs per user and desktop session: a second launch hands its options to it\n"
      "(--start starts monitoring there) and brings it forward.\n"
      "\n"
      "Exit status: 0 when the window was closed, the pictures were written or the options\n"
      "were handed to the open window, 1 when the session could not be opened, no picture\n"
      "was written, there is no display or the open window refused the options, 2 for a\n"
      "wrong call.\n"));
}

}  // namespace veltrow::gui
