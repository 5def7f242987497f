#include "app/cli/cli.h"

#include <gtest/gtest.h>

#include "app/cli_test_support.h"

namespace veltrow::cli {
namespace {

TEST(Cli, HelpGoesToStandardOutput) {
  struct Case {
    std::vector<std::string> args;
    std::string_view text;
  };
  const std::vector<Case> cases = {
      {{"--help"}, usageText()},
      {{"-h"}, usageText()},
      {{"help"}, usageText()},
      {{"monitor", "--help"}, monitorHelp()},
      {{"summarize", "-h"}, summarizeHelp()},
      {{"report", "x.json", "--help"}, reportHelp()},
  };
  for (const auto& c : cases) {
    const CliRun run = runCommand(c.args);
    EXPECT_EQ(run.status, 0) << c.args.front();
    EXPECT_EQ(run.out, c.text) << c.args.front();
    EXPECT_EQ(run.err, "") << c.args.front();
  }
  EXPECT_TRUE(usageText().starts_with("Usage: veltrow-cli COMMAND [OPTIONS]\n"));
  EXPECT_TRUE(summarizeHelp().starts_with("Usage: veltrow-cli summarize FILE.csv... [--json]\n"));
  EXPECT_TRUE(reportHelp().starts_with("Usage: veltrow-cli report FILE.json [--json]\n"));
  EXPECT_TRUE(monitorHelp().starts_with("Usage: veltrow-cli monitor [--simulate[=FILE]]"));
}

TEST(Cli, VersionNamesTheRelease) {
  const CliRun run = runCommand({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "veltrow-cli 0.1.0\n");
  EXPECT_EQ(run.err, "");
  // A command's options are its own: --version is not one of monitor's.
  EXPECT_EQ(runCommand({"summarize", "--version"}).status, 2);
}

TEST(Cli, UsageListsTheCommandsWithTheirSummariesInOneColumn) {
  const std::string usage(usageText());
  const std::string lines =
      "  monitor         Run one monitoring session and write its session CSV\n"
      "  summarize       Summarize recorded session CSVs\n"
      "  report          Show what Veltrow reads from a saved Bluetooth report\n"
      "  session-report  Write the PDF report of a recorded session CSV\n"
      "  venue           Watch every panel that publishes to an MQTT broker\n";
  EXPECT_NE(usage.find("Commands:\n" + lines + "\n"), std::string::npos) << usage;
}

TEST(Cli, WrongCallsExplainThemselvesWithStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{}, std::string(usageText())},
      {{"watch"},
       "veltrow-cli: unknown command \u201Cwatch\u201D.\nTry \u201Cveltrow-cli --help\u201D.\n"},
      {{"--json"},
       "veltrow-cli: unknown command \u201C--json\u201D.\nTry \u201Cveltrow-cli --help\u201D.\n"},
      {{"summarize"},
       "veltrow-cli summarize: Name one or more session CSV files.\nTry \u201Cveltrow-cli summarize "
       "--help\u201D.\n"},
      {{"report", "a.json", "--pretty"},
       "veltrow-cli report: Unknown option \u201C--pretty\u201D.\nTry \u201Cveltrow-cli report "
       "--help\u201D.\n"},
      {{"monitor", "--duration", "forever"},
       "veltrow-cli monitor: The duration must be a number of seconds, more than 0 and at most "
       "31622400 (366 days), not \u201Cforever\u201D.\nTry \u201Cveltrow-cli monitor "
       "--help\u201D.\n"},
  };
  for (const auto& c : cases) {
    const CliRun run = runCommand(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
}

}  // namespace
}  // namespace veltrow::cli
