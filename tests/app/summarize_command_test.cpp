#include "app/cli/summarize_command.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/cli_test_support.h"
#include "sessionlog/internet_time.h"

namespace veltrow::cli {
namespace {

TEST(Summarize, PrintsCountsDatesAndEverySeries) {
  const CliRun run = runCommand({"summarize", fixture("session.csv")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "Frames: 4\n"
            "First frame: 2025-03-14T09:26:53Z\n"
            "Last frame: 2025-03-14T09:27:02Z\n"
            "Events: 4\n"
            "Disconnects: 1\n"
            "\n"
            "Series        Points  Min dBm  Mean dBm  Max dBm\n"
            "Keypad 1           2      -60     -59.0      -58\n"
            "Keypad 2           2      -71     -70.0      -69\n"
            "Keypad 3           0        \u2014         \u2014        \u2014\n"
            "Keypad 4           0        \u2014         \u2014        \u2014\n"
            "Keypad 5           0        \u2014         \u2014        \u2014\n"
            "Keypad 6           0        \u2014         \u2014        \u2014\n"
            "Wi-Fi signal       4      -57     -55.5      -54\n"
            "Wi-Fi noise        3      -91     -90.3      -90\n");
}

TEST(Summarize, JsonLeavesOutSeriesWithoutPoints) {
  const CliRun run = runCommand({"summarize", "--json", fixture("session.csv")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(
      run.out,
      "{\"frames\":4,\"events\":4,\"disconnects\":1,\"first\":\"2025-03-14T09:26:53Z\","
      "\"last\":\"2025-03-14T09:27:02Z\",\"series\":{"
      "\"Keypad 1\":{\"points\":2,\"min\":-60,\"mean\":-59.0,\"max\":-58},"
      "\"Keypad 2\":{\"points\":2,\"min\":-71,\"mean\":-70.0,\"max\":-69},"
      "\"Wi-Fi signal\":{\"points\":4,\"min\":-57,\"mean\":-55.5,\"max\":-54},"
      "\"Wi-Fi noise\":{\"points\":3,\"min\":-91,\"mean\":-90.33333333333333,\"max\":-90}}}\n");
}

struct FailureCase {
  const char* name;
  std::string file;
  int status;
  std::string message;
};

TEST(Summarize, FailuresPrintTheReadersDescriptionOnly) {
  const std::string missing = fixture("missing.csv");
  const std::string folder = std::string(VELTROW_FIXTURES) + "/cli";
  const std::string format = "Choose a Veltrow session CSV containing signal samples.\n";
  const std::vector<FailureCase> cases = {
      {"missing file", missing, 2,
       "Could not read the file \u201C" + missing + "\u201D: No such file or directory.\n"},
      {"a folder", folder, 2,
       "Could not read the file \u201C" + folder + "\u201D: Is a directory.\n"},
      {"another CSV", fixture("not_a_session.csv"), 1, format},
      {"events only", fixture("only_events.csv"), 1, format},
      {"a report", fixture("report.json"), 1, format},
  };
  for (const auto& c : cases) {
    for (const bool json : {false, true}) {
      std::vector<std::string> args = {"summarize", c.file};
      if (json) args.push_back("--json");
      const CliRun run = runCommand(args);
      EXPECT_EQ(run.status, c.status) << c.name;
      EXPECT_EQ(run.out, "") << c.name;
      EXPECT_EQ(run.err, c.message) << c.name;
    }
  }
}

TEST(Summarize, SeveralFilesEachNamedWithTheWorstStatus) {
  const std::string good = fixture("session.csv");
  const std::string other = fixture("not_a_session.csv");
  const std::string missing = fixture("missing.csv");
  const CliRun one = runCommand({"summarize", good});
  const CliRun oneJson = runCommand({"summarize", "--json", good});

  const CliRun text = runCommand({"summarize", good, other, good});
  EXPECT_EQ(text.status, 1);
  EXPECT_EQ(text.out, good + "\n" + one.out + "\n" + good + "\n" + one.out);
  EXPECT_EQ(text.err, other + ": Choose a Veltrow session CSV containing signal samples.\n");

  const CliRun json = runCommand({"summarize", "--json", missing, good, other, good});
  EXPECT_EQ(json.status, 2) << "an unreadable file is worse than one of another kind";
  const std::string object = "{\"file\":\"" + good + "\"," + oneJson.out.substr(1);
  EXPECT_EQ(json.out, object + object);
  EXPECT_EQ(json.err, missing + ": Could not read the file \u201C" + missing +
                          "\u201D: No such file or directory.\n" + other +
                          ": Choose a Veltrow session CSV containing signal samples.\n");

  const CliRun fine = runCommand({"summarize", good, good});
  EXPECT_EQ(fine.status, 0);
  EXPECT_EQ(fine.err, "");
}

TEST(Summarize, OtherSeriesFollowTheKnownOnesInNaturalOrder) {
  const TimePoint t = *parseInternetTime("2025-03-14T09:26:53Z");
  GraphSession session;
  RadioFrame frame;
  frame.date = t;
  frame.traces.insert_or_assign("Keypad 10", TraceReading{.date = t, .value = -40});
  frame.traces.insert_or_assign("Keypad 9", TraceReading{.date = t, .value = -41});
  frame.traces.insert_or_assign("Keypad 6", TraceReading{.date = t, .value = -42});
  session.frames = {frame};
  const SessionSummary summary = summarize(session);
  ASSERT_EQ(summary.series.size(), 10u);
  EXPECT_EQ(summary.series[5], (SeriesSummary{"Keypad 6", 1, -42, -42, -42.0}));
  EXPECT_EQ(summary.series[8], (SeriesSummary{"Keypad 9", 1, -41, -41, -41.0}));
  EXPECT_EQ(summary.series[9], (SeriesSummary{"Keypad 10", 1, -40, -40, -40.0}));
  EXPECT_EQ(summary.first, t);
  EXPECT_EQ(summary.last, t);
}

TEST(Summarize, MeanIsTheExactSumOverTheCount) {
  // Sums past what a float adds exactly, as a day of samples gives.
  const TimePoint t = *parseInternetTime("2025-03-14T09:26:53Z");
  GraphSession session;
  for (int i = 0; i < 30000; ++i) {
    RadioFrame frame;
    frame.date = addSeconds(t, 3.0 * i);
    frame.traces.insert_or_assign(
        "Keypad 1", TraceReading{.date = frame.date, .value = i % 3 == 0 ? -127 : -1});
    session.frames.push_back(std::move(frame));
  }
  const SeriesSummary keypad = summarize(session).series[0];
  EXPECT_EQ(keypad.points, 30000);
  EXPECT_EQ(keypad.minimum, -127);
  EXPECT_EQ(keypad.maximum, -1);
  EXPECT_EQ(keypad.mean, static_cast<double>(-127 * 10000 - 1 * 20000) / 30000.0);
}

}  // namespace
}  // namespace veltrow::cli
