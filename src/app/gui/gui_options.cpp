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
         "  -h, --help            Show this help.\n"
         "\n"
         "Exit status: 0 when the window was closed or the pictures were written, 1 when the\n"
         "session could not be opened or no picture was written, 2 for a wrong call.\n";
}

}  // namespace veltrow::gui
