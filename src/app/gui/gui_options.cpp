#include "app/gui/gui_options.h"

namespace veltrow::gui {

std::variant<GuiOptions, GuiUsageError> parseGuiArguments(const std::vector<std::string>& args) {
  GuiOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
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
    } else {
      return GuiUsageError{"Unknown option \u201C" + arg + "\u201D. Try \u201Cveltrow --help\u201D."};
    }
  }
  if (options.screenshot && !options.simulate) {
    return GuiUsageError{"Screenshots are taken of a simulated session: add \u201C--simulate\u201D."};
  }
  return options;
}

std::string guiUsage() {
  return "Usage: veltrow [--simulate[=SCENARIO.json]] [--start] [--no-notify] [--screenshot DIR]\n"
         "\n"
         "Watches the Bluetooth scoring keypads of a judging session.\n"
         "\n"
         "  --simulate[=FILE]  run on the simulated radio world (the built-in scenario, or FILE)\n"
         "                     instead of this computer's radios; simulated runs keep their own\n"
         "                     assignments and write to \"Veltrow/Simulated sessions\"\n"
         "  --start            start monitoring as soon as the window opens, as \"Start\n"
         "                     monitoring\" does\n"
         "  --no-notify        send no desktop notifications this run, whatever the alert\n"
         "                     settings say\n"
         "  --screenshot DIR   run the scenario in virtual time with monitoring started, and after\n"
         "                     a simulated minute write one PNG per page and sheet into DIR, then\n"
         "                     exit\n"
         "  --help             show this text\n";
}

}  // namespace veltrow::gui
