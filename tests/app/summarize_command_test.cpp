/*
 * Checks the summarize command at three levels: the output, error text and exit status that
 * runCommand collects, the SessionSummary that summarize builds from a session in memory, and
 * summarizeBytes, which has to reach the same summary from raw bytes. Expected values are written
 * out from the fixture session or taken from a plain run of the command, so a change to
 * session.csv affects several tests at once. Tests that need other file contents write a temporary
 * CSV, run the command on it and remove it. In a summary the six keypads and the two Wi-Fi series
 * take the first eight places, and other series follow.
 */
#include "app/cli/summarize_command.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/cli_test_support.h"
#include "model/reading.h"
#include "model/slot.h"
#include "model/wifi_reading.h"
#include "sessionlog/internet_time.h"
#include "sessionlog/session_csv.h"

namespace veltrow::cli {
namespace {

// Binary mode keeps the line ends as stored. A path that can't be opened gives an empty string,
// not an error.
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The summary taken as the rows are read, in one or in parts, is the summary of the whole
// session read first, for every kind of file: the frames may come out of time order, a part may
// hold no frame of a series, a keypad's lowest battery may lie in any part.
TEST(Summarize, TakenWhileReadingIsTheSummaryOfTheWholeSession) {
  const std::string h(SessionCSV::header());
  // Builds one CSV row by hand, with the same time in both time columns. The last column follows
  // the second and stays between 40 and 89: second 130 gives 40 + 130 % 50 = 70. An event passes
  // an empty keypad and puts its text in the detail column.
  auto row = [](int second, std::string_view kind, std::string_view keypad, int signal,
                std::string_view detail = "") {
    const std::string time = internetTime(parseInternetTime("2025-03-14T09:26:53Z").value() +
                                          std::chrono::seconds(second));
    return time + ",Stage," + std::string(kind) + "," + std::string(detail) + "," +
           std::string(keypad) + ",,," + std::to_string(signal) + ",Bluetooth," + time +
           ",2.4 GHz,6,-55,-90,,,,,,,,,,," + std::to_string(40 + second % 50) + "\r\n";
  };
  std::string many = h;
  // Four rows in a row share a second, one for each of Keypad 1 to 4. Row 1999 is at second 499
  // and row 2000 at 500 - 300 = 200, so the later rows repeat times already seen and the last row
  // in the file isn't the latest in time.
  for (int i = 0; i < 3000; ++i) {
    // The clock goes back once, a series appears only late, and events are spread throughout.
    const int second = i < 2000 ? i / 4 : i / 4 - 300;
    many += row(second, "Sample", "Keypad " + std::to_string(i % 4 + 1), -40 - i % 37);
    // Keypad 12 first appears at row 2501, so an early part of the file has no point of it, and
    // the merge has to add a series that the parts before it lack.
    if (i > 2500) many += row(second, "Sample", "Keypad 12", -60 - i % 5);
    if (i % 97 == 0) many += row(second, "Missed press reported", "", 0, "Keypad 2 \u00B7 x");
    if (i % 331 == 0) many += row(second, "Disconnected", "", 0, "Keypad 3");
  }
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"the fixture", fileBytes(fixture("session.csv"))},
      {"only events", fileBytes(fixture("only_events.csv"))},
      {"not a session", fileBytes(fixture("not_a_session.csv"))},
      {"the recorded session",
       fileBytes(std::string(VELTROW_FIXTURES) + "/sessionlog/recorded_session.csv")},
      {"a clock that went back, late series, events", many},
      {"a torn last row", many + "\"2025-03-14T10:00:00Z\",\"Sta"},
      {"empty", ""},
  };
  // Each case is read whole once as the reference, then streamed six times, with three part counts
  // and two piece sizes. A new kind of input needs just a new entry in the table.
  for (const Case& c : cases) {
    const GraphReadResult whole = RecordedSession::readBytes(c.bytes);
    for (const std::size_t parts : {1, 2, 5}) {
      // A piece of 7 bytes is shorter than a single time stamp, so rows and fields are cut across
      // pieces; with 4096 a piece can hold many rows.
      for (const std::size_t piece : {7, 4096}) {
        const std::string label = std::string(c.name) + ", " + std::to_string(parts) +
                                  " parts, pieces of " + std::to_string(piece);
        const auto streamed = summarizeBytes(c.bytes, parts, piece);
        // When the whole read fails, streaming has to fail with an equal error. There is no
        // session to summarize then, so the loop moves on.
        if (const auto* error = std::get_if<GraphReadError>(&whole)) {
          ASSERT_TRUE(std::holds_alternative<GraphReadError>(streamed)) << label;
          EXPECT_EQ(std::get<GraphReadError>(streamed), *error) << label;
          continue;
        }
        // ASSERT comes first because std::get throws when the variant holds the error instead.
        ASSERT_TRUE(std::holds_alternative<SessionSummary>(streamed)) << label;
        EXPECT_EQ(std::get<SessionSummary>(streamed), summarize(std::get<RecordedSession>(whole)))
            << label;
      }
    }
  }
}

// Keypads 3 to 6 have no points but keep their rows, with dashes for the values. Means are shown
// to one decimal: the noise readings -91, -90 and -90 sum to -271, and -271 / 3 is printed as
// -90.3.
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

// Same session as the text test, with two differences in form: a series without points is absent
// instead of dashed, and the mean is not rounded to one decimal, so the noise mean reads
// -90.33333333333333.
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

// A power cut in the middle of a row: the rows before it are summarized, and the notice says
// a row was left out, in the text and in the JSON.
TEST(Summarize, TornLastRowGivesTheNoticeWithTheSummary) {
  std::ifstream in(fixture("session.csv"), std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), {});
  // The process ID in the name keeps test processes running at the same time from writing over
  // each other's file.
  const std::filesystem::path torn =
      std::filesystem::temp_directory_path() / ("veltrow-torn-" + std::to_string(::getpid()) + ".csv");
  // The added row stops inside an open quote and has no line end. The unnamed stream is destroyed
  // at the end of this statement, which flushes and closes the file before the command reads it.
  std::ofstream(torn, std::ios::binary)
      << whole << "\"2025-03-14T09:27:05Z\",\"Table 2\",\"Sam";
  const CliRun text = runCommand({"summarize", torn.string()});
  const CliRun json = runCommand({"summarize", "--json", torn.string()});
  // Removed before the checks, so a failing ASSERT below leaves no file behind.
  std::filesystem::remove(torn);
  const CliRun plainText = runCommand({"summarize", fixture("session.csv")});
  const CliRun plainJson = runCommand({"summarize", "--json", fixture("session.csv")});
  // A torn row is not a failure: the status stays 0 and the notice goes to standard output with
  // the summary.
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.err, "");
  EXPECT_EQ(text.out, plainText.out + "\nThe last row was incomplete and was skipped.\n");
  EXPECT_EQ(json.status, 0);
  // Guards the substr below: with output shorter than two characters, size() - 2 would wrap
  // around.
  ASSERT_TRUE(plainJson.out.ends_with("}\n"));
  // Takes the closing brace and line end off the plain output and puts the notice in as the last
  // member of the object.
  EXPECT_EQ(json.out, plainJson.out.substr(0, plainJson.out.size() - 2) +
                          ",\"notice\":\"The last row was incomplete and was skipped.\"}\n");
}

// One failing input and what the command answers: status 2 when the path can't be read, 1 when it
// is read but isn't a session with samples.
struct FailureCase {
  const char* name;
  std::string file;
  int status;
  std::string message;
};

// The message is plain text on standard error with and without --json, and standard output stays
// empty, so a program that parses the output gets no partial object.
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
      // The option comes after the file here, while other tests put it first; both orders have to
      // work.
      if (json) args.push_back("--json");
      const CliRun run = runCommand(args);
      EXPECT_EQ(run.status, c.status) << c.name;
      EXPECT_EQ(run.out, "") << c.name;
      EXPECT_EQ(run.err, c.message) << c.name;
    }
  }
}

// With several files, each summary on standard output is headed by its path, and each failure on
// standard error starts with its path. A failing file doesn't stop the ones after it.
TEST(Summarize, SeveralFilesEachNamedWithTheWorstStatus) {
  const std::string good = fixture("session.csv");
  const std::string other = fixture("not_a_session.csv");
  const std::string missing = fixture("missing.csv");
  const CliRun one = runCommand({"summarize", good});
  const CliRun oneJson = runCommand({"summarize", "--json", good});

  const CliRun text = runCommand({"summarize", good, other, good});
  EXPECT_EQ(text.status, 1);
  // Exactly one blank line stands between the two summaries: the failed file between them leaves
  // no trace on standard output.
  EXPECT_EQ(text.out, good + "\n" + one.out + "\n" + good + "\n" + one.out);
  EXPECT_EQ(text.err, other + ": Choose a Veltrow session CSV containing signal samples.\n");

  const CliRun json = runCommand({"summarize", "--json", missing, good, other, good});
  EXPECT_EQ(json.status, 2) << "an unreadable file is worse than one of another kind";
  // Each JSON object is the one a single run prints, with the file name as its first member;
  // substr(1) drops the opening brace already written here. The line end of the single output is
  // kept, which gives one object per line.
  const std::string object = "{\"file\":\"" + good + "\"," + oneJson.out.substr(1);
  EXPECT_EQ(json.out, object + object);
  EXPECT_EQ(json.err, missing + ": Could not read the file \u201C" + missing +
                          "\u201D: No such file or directory.\n" + other +
                          ": Choose a Veltrow session CSV containing signal samples.\n");

  const CliRun fine = runCommand({"summarize", good, good});
  EXPECT_EQ(fine.status, 0);
  EXPECT_EQ(fine.err, "");
}

// Natural order compares the numbers as numbers: Keypad 9 comes before Keypad 10, though as plain
// text "10" sorts before "9". Ten series are expected: the eight fixed ones, with or without
// points, and these two at places 8 and 9.
TEST(Summarize, OtherSeriesFollowTheKnownOnesInNaturalOrder) {
  const TimePoint t = *parseInternetTime("2025-03-14T09:26:53Z");
  RecordedSession session;
  RadioFrame frame;
  frame.date = t;
  frame.traces.insert_or_assign("Keypad 10", TraceReading{.date = t, .value = -40});
  frame.traces.insert_or_assign("Keypad 9", TraceReading{.date = t, .value = -41});
  frame.traces.insert_or_assign("Keypad 6", TraceReading{.date = t, .value = -42});
  session.frames = {frame};
  const SessionSummary summary = summarize(session);
  ASSERT_EQ(summary.series.size(), 10u);
  // The fields are name, points, minimum, maximum and mean; the printed table has the mean between
  // the other two.
  EXPECT_EQ(summary.series[5], (SeriesSummary{"Keypad 6", 1, -42, -42, -42.0}));
  EXPECT_EQ(summary.series[8], (SeriesSummary{"Keypad 9", 1, -41, -41, -41.0}));
  EXPECT_EQ(summary.series[9], (SeriesSummary{"Keypad 10", 1, -40, -40, -40.0}));
  EXPECT_EQ(summary.first, t);
  EXPECT_EQ(summary.last, t);
}

TEST(Summarize, GivesEachKeypadsLowestBatteryAndMissedPresses) {
  const TimePoint t = *parseInternetTime("2025-03-14T09:26:53Z");
  const Slot one(1, "AA:BB:CC:DD:EE:01", "Pad", "", "");
  const Slot two(2, "AA:BB:CC:DD:EE:02", "Pad", "", "");
  std::string csv(SessionCSV::header());
  // Adds one sample row to csv through the real row writer, with the reading taken at the row's
  // own time.
  auto sample = [&](double seconds, const Slot& slot, std::optional<int> battery) {
    Reading reading{Link::connected, -60, "Mac report", addSeconds(t, seconds)};
    reading.battery = battery;
    csv += SessionCSV::row(addSeconds(t, seconds), "", "Sample", "", &slot, &reading, WiFiReading{},
                           std::nullopt);
  };
  sample(0, one, 40);
  sample(0, two, std::nullopt);
  // The lowest value is neither the first nor the last, so keeping either of those instead of the
  // minimum would fail.
  sample(3, one, 12);
  sample(6, one, 95);  // batteries changed
  // The press counts for the keypad named before the dot; the note after it doesn't make a series
  // of its own. With the next row this gives Keypad 2 two missed presses.
  csv += SessionCSV::row(addSeconds(t, 7), "", "Missed press reported", "Keypad 2 \u00B7 judge 3",
                         nullptr, nullptr, WiFiReading{}, std::nullopt);
  csv += SessionCSV::row(addSeconds(t, 8), "", "Missed press reported", "Keypad 2", nullptr,
                         nullptr, WiFiReading{}, std::nullopt);
  csv += SessionCSV::row(addSeconds(t, 9), "", "Missed press reported", "Unknown keypad", nullptr,
                         nullptr, WiFiReading{}, std::nullopt);
  const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) /
                                     ("veltrow_battery_" + Uuid::random().text() + ".csv");
  std::ofstream(file, std::ios::binary) << csv;

  const CliRun text = runCommand({"summarize", file.string()});
  EXPECT_EQ(text.status, 0) << text.err;
  // A row appears for a keypad that has a battery value or a missed press. A missing battery is a
  // dash, while no missed presses is a plain 0.
  EXPECT_NE(text.out.find("Keypad          Lowest battery %  Missed presses\n"
                          "Keypad 1                      12               0\n"
                          "Keypad 2                       \u2014               2\n"
                          "Unknown keypad                 \u2014               1\n"),
            std::string::npos)
      << text.out;
  const CliRun json = runCommand({"summarize", file.string(), "--json"});
  // The JSON leaves out what is not known or zero: Keypad 2 has no battery entry and Keypad 1 no
  // missed presses.
  EXPECT_NE(
      json.out.find(
          R"("lowestBattery":{"Keypad 1":12},"missedPresses":{"Keypad 2":2,"Unknown keypad":1})"),
      std::string::npos)
      << json.out;
  std::filesystem::remove(file);
}

// Series found by the place they held in the frame before: a series that moves, one that is
// new at a known place, one without a name, and equal names held in separate buffers (as the
// parts of a large file read on several threads hold them) all count where they belong.
TEST(Summarize, EachSeriesCountsWhereverItSitsInTheFrame) {
  const TimePoint t = *parseInternetTime("2025-03-14T09:26:53Z");
  const std::vector<std::vector<std::pair<std::string, int>>> frames = {
      {{"", -70}},                            // nameless, at a place not seen before
      {{"Keypad 1", -50}, {"Keypad 2", -60}},
      {{"Keypad 2", -61}},                    // Keypad 2 where Keypad 1 was
      {{"", -71}, {"Keypad 1", -51}, {"Keypad 2", -62}},
      {{"Keypad 1", -52}},
      {{"Keypad 1", -53}},
  };
  RecordedSession session;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    RadioFrame frame;
    frame.date = addSeconds(t, 3.0 * static_cast<double>(i));
    for (const auto& [name, value] : frames[i]) {
      // A new buffer for every name in every frame.
      frame.traces.insert_or_assign(SharedText(name), TraceReading{.date = frame.date, .value = value});
    }
    session.frames.push_back(std::move(frame));
  }
  const SessionSummary summary = summarize(session);
  // The eight fixed series and the nameless one, which comes last even though it stands first in
  // its frames.
  ASSERT_EQ(summary.series.size(), 9u);
  // Keypad 1 is found in four frames at two different places: -50, -51, -52 and -53, with a mean
  // of -206 / 4 = -51.5.
  EXPECT_EQ(summary.series[0], (SeriesSummary{"Keypad 1", 4, -53, -50, -51.5}));
  EXPECT_EQ(summary.series[1], (SeriesSummary{"Keypad 2", 3, -62, -60, -61.0}));
  EXPECT_EQ(summary.series[8], (SeriesSummary{"", 2, -71, -70, -70.5}));
}

TEST(Summarize, MeanIsTheExactSumOverTheCount) {
  // Sums past what a float adds exactly, as a day of samples gives.
  const TimePoint t = *parseInternetTime("2025-03-14T09:26:53Z");
  RecordedSession session;
  for (int i = 0; i < 30000; ++i) {
    RadioFrame frame;
    frame.date = addSeconds(t, 3.0 * i);
    // A third of the readings are -127 and the rest -1, so the sum is -1270000 - 20000 = -1290000
    // and the mean -43. The check below is for exact equality, so it leaves no room for rounding
    // that builds up.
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
