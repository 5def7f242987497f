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

}  // namespace

std::variant<GuiOptions, GuiUsageError> parseGuiArguments(const std::vector<std::string>& args) {
  GuiOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--start") {
      options.start = true;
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
  return "Usage: veltrow [--simulate[=SCENARIO.json]] [--start] [--screenshot DIR]\n"
         "               [--mqtt URL [--panel NAME] [--mqtt-ca FILE] [--mqtt-cert FILE\n"
         "               --mqtt-key FILE] [--mqtt-password-file FILE]] [--no-mqtt]\n"
         "\n"
         "Watches the Bluetooth scoring keypads of a judging session.\n"
         "\n"
         "  --simulate[=FILE]  run on the simulated radio world (the built-in scenario, or FILE)\n"
         "                     instead of this computer's radios; simulated runs keep their own\n"
         "                     assignments and write to \"Veltrow/Simulated sessions\"\n"
         "  --start            start monitoring as soon as the window opens, as \"Start\n"
         "                     monitoring\" does\n"
         "  --screenshot DIR   run the scenario in virtual time with monitoring started, and after\n"
         "                     a simulated minute write one PNG per page and sheet into DIR, then\n"
         "                     exit\n"
         "  --mqtt URL         publish this panel to the MQTT broker at URL (mqtt://host[:port]\n"
         "                     or mqtts://[user@]host[:port]) and show the \"Venue\" page of\n"
         "                     every panel there; kept for the next start\n"
         "  --panel NAME       the panel's name in the venue (default: the host name); kept\n"
         "  --mqtt-ca FILE     the CA certificate that signed the broker's (mqtts); kept\n"
         "  --mqtt-cert FILE, --mqtt-key FILE\n"
         "                     a client certificate and its key (mqtts); kept\n"
         "  --mqtt-password-file FILE\n"
         "                     the password of the URL's user, on the file's first line; else\n"
         "                     it is taken from VELTROW_MQTT_PASSWORD; only the file name is kept\n"
         "  --no-mqtt          forget the kept broker settings and publish nothing\n"
         "  --help             show this text\n";
}

}  // namespace veltrow::gui
