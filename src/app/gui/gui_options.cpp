#include "app/gui/gui_options.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "mqtt/endpoint.h"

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
constexpr std::string_view kToolkitFlags[] = {"reverse", "nograb", "dograb", "sync", "widgetcount"};

}  // namespace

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
    if (std::find(std::begin(kToolkitWithValue), std::end(kToolkitWithValue), name) !=
        std::end(kToolkitWithValue)) {
      ++i;  // its value
      continue;
    }
    kept.push_back(arg);
  }
  return kept;
}

bool displayNamed(const std::vector<std::string>& arguments,
                  const char* (*environment)(const char*)) {
  for (const std::string& arg : arguments) {
    if (arg == "-platform" || arg == "--platform") return true;
  }
  for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* value = environment(name);
    if (value && *value) return true;
  }
  return false;
}

std::variant<GuiOptions, GuiUsageError> parseGuiArguments(const std::vector<std::string>& args) {
  GuiOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--start") {
      options.start = true;
    } else if (arg == "--no-notify") {
      options.noNotify = true;
    } else if (arg == "--simulate") {
      options.simulate = true;
    } else if (arg.starts_with("--simulate=")) {
      const std::string file = arg.substr(11);
      if (file.empty()) return GuiUsageError{"The option \u201C--simulate=\u201D needs a file name."};
      options.simulate = true;
      options.scenario = file;
    } else if (arg == "--screenshot" || arg.starts_with("--screenshot=")) {
      std::string dir;
      if (arg == "--screenshot") {
        if (i + 1 >= args.size()) {
          return GuiUsageError{"The option \u201C--screenshot\u201D needs a folder."};
        }
        dir = args[++i];
      } else {
        dir = arg.substr(13);
      }
      if (dir.empty()) return GuiUsageError{"The option \u201C--screenshot\u201D needs a folder."};
      options.screenshot = dir;
    } else if (arg == "--no-mqtt") {
      options.noMqtt = true;
    } else if (arg.starts_with("--mqtt") || arg.starts_with("--panel")) {
      const std::size_t equals = arg.find('=');
      const std::string name = arg.substr(0, equals);
      const auto* option = std::find_if(std::begin(kMqttOptions), std::end(kMqttOptions),
                                        [&](const auto& o) { return o.first == name; });
      if (option == std::end(kMqttOptions))
        return GuiUsageError{"Unknown option \u201C" + arg + "\u201D. Try \u201Cveltrow --help\u201D."};
      std::string value;
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      }
      if (value.empty()) return GuiUsageError{"The option \u201C" + name + "\u201D needs a value."};
      if (name == "--mqtt") {
        auto endpoint = mqtt::parseUrl(value);
        if (auto* error = std::get_if<mqtt::SettingsError>(&endpoint))
          return GuiUsageError{error->message};
      } else if (name == "--panel") {
        if (auto error = mqtt::checkPanelName(value)) return GuiUsageError{error->message};
      }
      options.mqtt.*(option->second) = value;
    } else {
      return GuiUsageError{"Unknown option \u201C" + arg + "\u201D. Try \u201Cveltrow --help\u201D."};
    }
  }
  if (options.noMqtt && options.mqtt.url) {
    return GuiUsageError{"Give either \u201C--mqtt\u201D or \u201C--no-mqtt\u201D, not both."};
  }
  if (options.screenshot && !options.simulate) {
    return GuiUsageError{"Screenshots are taken of a simulated session: add \u201C--simulate\u201D."};
  }
  return options;
}

std::string guiUsage() {
  return "Usage: veltrow [--simulate[=SCENARIO.json]] [--start] [--no-notify] [--screenshot DIR]\n"
         "               [--mqtt URL [--panel NAME] [--mqtt-ca FILE] [--mqtt-cert FILE\n"
         "               --mqtt-key FILE] [--mqtt-password-file FILE]] [--no-mqtt]\n"
         "\n"
         "Watches the Bluetooth scoring keypads of a judging session in a desktop window.\n"
         "\n"
         "Options:\n"
         "  --simulate[=FILE]     Watch a simulated radio world instead of this computer\u2019s\n"
         "                        radios: the built-in scenario, or the one in FILE. Simulated\n"
         "                        runs keep assignments of their own and write to\n"
         "                        \u201CVeltrow/Simulated sessions\u201D.\n"
         "  --start               Start monitoring as soon as the window opens, as \u201CStart\n"
         "                        monitoring\u201D does.\n"
         "  --no-notify           Send no desktop notifications this run, whatever the alert\n"
         "                        settings say.\n"
         "  --screenshot DIR      Run the scenario in virtual time with monitoring started and,\n"
         "                        after a simulated minute, write one PNG per page and sheet\n"
         "                        into DIR, then exit (needs --simulate).\n"
         "  --mqtt URL            Publish this panel to the MQTT broker at URL\n"
         "                        (mqtt://host[:port] or mqtts://[user@]host[:port]) and show the\n"
         "                        \u201CVenue\u201D page of every panel there; kept for the next start.\n"
         "  --panel NAME          The panel\u2019s name in the venue (default: the host name); kept.\n"
         "  --mqtt-ca FILE        The CA certificate that signed the broker\u2019s (mqtts); kept.\n"
         "  --mqtt-cert FILE, --mqtt-key FILE\n"
         "                        A client certificate and its key (mqtts); kept.\n"
         "  --mqtt-password-file FILE\n"
         "                        The password of the URL\u2019s user, on the file\u2019s first line;\n"
         "                        else it is taken from VELTROW_MQTT_PASSWORD. Only the file name\n"
         "                        is kept.\n"
         "  --no-mqtt             Forget the kept broker settings and publish nothing.\n"
         "  --version             Show the release.\n"
         "  -h, --help            Show this help.\n"
         "\n"
         "One window runs per user and desktop session: a second launch hands its options to it\n"
         "(--start starts monitoring there) and brings it forward.\n"
         "\n"
         "Exit status: 0 when the window was closed, the pictures were written or the options\n"
         "were handed to the open window, 1 when the session could not be opened, no picture\n"
         "was written, there is no display or the open window refused the options, 2 for a\n"
         "wrong call.\n";
}

}  // namespace veltrow::gui
