/*
 * Pins how the window's command line is read. parseGuiArguments() returns either the options or a
 * usage error, so the two tables check which one they got before they compare it. The toolkit's
 * own arguments are treated apart: withoutToolkitOptions() takes them out, and displayNamed()
 * decides from the arguments and a lookup function. No test here needs a QApplication or a
 * display.
 */
#include "app/gui/gui_options.h"

#include <gtest/gtest.h>

namespace veltrow::gui {
namespace {

// Fields a case does not name are expected to keep their defaults. A value may follow "=" or be
// the next argument, as "--signal-fall=20" and "--signal-fall", "1" show, and the order of options
// is free.
TEST(GuiOptions, Accepted) {
  struct Case {
    std::vector<std::string> args;
    GuiOptions expected;
  };
  const Case cases[] = {
      {{}, GuiOptions{}},
      {{"--simulate"}, GuiOptions{.simulate = true}},
      {{"--no-notify", "--start"}, GuiOptions{.start = true, .noNotify = true}},
      {{"--simulate=day.json"}, GuiOptions{.simulate = true, .scenario = "day.json"}},
      {{"--simulate", "--screenshot", "out"}, GuiOptions{.simulate = true, .screenshot = "out"}},
      {{"--screenshot=out", "--simulate"}, GuiOptions{.simulate = true, .screenshot = "out"}},
      {{"--help"}, GuiOptions{.help = true}},
      {{"--start"}, GuiOptions{.start = true}},
      {{"--start", "--simulate=day.json"},
       GuiOptions{.simulate = true, .scenario = "day.json", .start = true}},
      {{"--mqtt", "mqtts://hall@venue", "--panel=Hall A", "--mqtt-ca", "ca.crt",
        "--mqtt-password-file=pw"},
       GuiOptions{.mqtt = {.url = "mqtts://hall@venue", .panel = "Hall A", .caFile = "ca.crt",
                           .passwordFile = "pw"}}},
      {{"--no-mqtt"}, GuiOptions{.noMqtt = true}},
      {{"--incident-log", "incidents.jsonl", "--signal-fall=20"},
       GuiOptions{.incidentLog = "incidents.jsonl", .signalFall = 20}},
      {{"--incident-log=log", "--signal-fall", "1"}, GuiOptions{.incidentLog = "log", .signalFall = 1}},
  };
  for (const auto& c : cases) {
    const auto parsed = parseGuiArguments(c.args);
    // Stops before std::get, which would throw if the arguments had been refused.
    ASSERT_TRUE(std::holds_alternative<GuiOptions>(parsed)) << c.args.size();
    EXPECT_EQ(std::get<GuiOptions>(parsed), c.expected);
  }
}

TEST(GuiOptions, Refused) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Messages are compared whole. A switch given a value, "--start=now", is reported as unknown
  // with the full argument quoted. "--simulate" may stand alone, but with "=" it needs a name.
  // Numbers must be whole: "12dB" is not read as 12, and 0 lies just below the smallest accepted
  // fall, 1.
  const Case cases[] = {
      {{"--bogus"}, "Unknown option \u201C--bogus\u201D. Try \u201Cveltrow --help\u201D."},
      {{"--start=now"}, "Unknown option \u201C--start=now\u201D. Try \u201Cveltrow --help\u201D."},
      {{"--simulate="}, "The option \u201C--simulate=\u201D needs a file name."},
      {{"--simulate", "--screenshot"}, "The option \u201C--screenshot\u201D needs a folder."},
      {{"--screenshot", "out"},
       "Screenshots are taken of a simulated session: add \u201C--simulate\u201D."},
      {{"--mqtt"}, "The option \u201C--mqtt\u201D needs a value."},
      {{"--incident-log"}, "The option \u201C--incident-log\u201D needs a file name."},
      {{"--signal-fall", "0"},
       "The signal fall must be a whole number of dB from 1 to 100, not \u201C0\u201D."},
      {{"--signal-fall=12dB"},
       "The signal fall must be a whole number of dB from 1 to 100, not \u201C12dB\u201D."},
      {{"--mqtt-passwd", "x"}, "Unknown option \u201C--mqtt-passwd\u201D. Try \u201Cveltrow --help\u201D."},
      {{"--mqtt", "mqtt://venue", "--no-mqtt"},
       "Give either \u201C--mqtt\u201D or \u201C--no-mqtt\u201D, not both."},
      {{"--mqtt", "mqtt://hall:pw@venue"},
       "Leave the password out of the broker address: give it in a file with "
       "\u201C--mqtt-password-file\u201D or in the environment variable VELTROW_MQTT_PASSWORD."},
  };
  for (const auto& c : cases) {
    const auto parsed = parseGuiArguments(c.args);
    ASSERT_TRUE(std::holds_alternative<GuiUsageError>(parsed)) << c.message;
    EXPECT_EQ(std::get<GuiUsageError>(parsed).message, c.message);
  }
}

TEST(GuiOptions, TheToolkitsOptionsAndTheDisplayAreKnownBeforeItStarts) {
  // "-platform" and "-qwindowgeometry" take the argument after them along, and "--style=fusion"
  // carries its value itself. "-reverse" has none, so the "--start" behind it must survive.
  EXPECT_EQ(withoutToolkitOptions({"-platform", "offscreen", "--simulate", "--style=fusion",
                                   "-reverse", "--start", "-qwindowgeometry", "1280x720"}),
            (std::vector<std::string>{"--simulate", "--start"}));
  // Arguments the toolkit does not know stay in place, so that parseGuiArguments() can refuse
  // them.
  EXPECT_EQ(withoutToolkitOptions({"--bogus", "file"}),
            (std::vector<std::string>{"--bogus", "file"}));
  // These take the place of the real environment, so the result does not depend on the machine
  // that runs the test.
  const auto none = [](const char*) -> const char* { return nullptr; };
  const auto wayland = [](const char* name) -> const char* {
    return std::string_view(name) == "WAYLAND_DISPLAY" ? "wayland-0" : nullptr;
  };
  // Either source is enough: a platform argument with an empty environment, or WAYLAND_DISPLAY
  // without arguments.
  EXPECT_FALSE(displayNamed({}, none));
  EXPECT_TRUE(displayNamed({"-platform", "offscreen"}, none));
  EXPECT_TRUE(displayNamed({}, wayland));
  const auto parsed = parseGuiArguments({"--version"});
  ASSERT_TRUE(std::holds_alternative<GuiOptions>(parsed));
  EXPECT_TRUE(std::get<GuiOptions>(parsed).version);
}

TEST(GuiOptions, UsageNamesEveryOption) {
  const std::string usage = guiUsage();
  EXPECT_TRUE(usage.starts_with(
      "Usage: veltrow [--simulate[=SCENARIO.json]] [--start] [--no-notify] [--screenshot DIR]\n"));
  // The layout of veltrow-cli's help: an "Options:" block with aligned descriptions, then the
  // exit statuses.
  EXPECT_NE(usage.find("\nOptions:\n  --simulate[=FILE]     Watch a simulated radio world"),
            std::string::npos);
  // The spaces matter: here and in the --simulate line the description starts after 24 characters
  // (2 + 10 + 12 and 2 + 17 + 5).
  EXPECT_NE(usage.find("  -h, --help            Show this help.\n"), std::string::npos);
  EXPECT_NE(usage.find("\nExit status: 0 when"), std::string::npos);
}

}  // namespace
}  // namespace veltrow::gui
