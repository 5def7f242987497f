#include "app/cli/arguments.h"

#include <gtest/gtest.h>

namespace veltrow::cli {
namespace {

using Args = std::vector<std::string>;

template <typename T>
std::string errorOf(const Parsed<T>& parsed) {
  if (const auto* e = std::get_if<UsageError>(&parsed)) return e->message;
  return "";
}

struct FileCase {
  const char* name;
  Args args;
  SummarizeOptions expected;
};

TEST(SummarizeArguments, Accepted) {
  const std::vector<FileCase> cases = {
      {"file", {"a.csv"}, {.files = {"a.csv"}}},
      {"json after", {"a.csv", "--json"}, {.files = {"a.csv"}, .json = true}},
      {"json before", {"--json", "a.csv"}, {.files = {"a.csv"}, .json = true}},
      {"dash file after --", {"--", "-odd.csv"}, {.files = {"-odd.csv"}}},
      {"--json after -- is a file", {"--", "--json"}, {.files = {"--json"}}},
      {"help after -- is a file", {"a.csv", "--", "--help"}, {.files = {"a.csv", "--help"}}},
      {"several files in order",
       {"b.csv", "--json", "a.csv", "--", "-c.csv"},
       {.files = {"b.csv", "a.csv", "-c.csv"}, .json = true}},
      {"help wins over errors", {"--bogus", "--help"}, {.help = true}},
      {"short help", {"-h"}, {.help = true}},
  };
  for (const auto& c : cases) {
    const auto parsed = parseSummarizeArguments(c.args);
    ASSERT_TRUE(std::holds_alternative<SummarizeOptions>(parsed))
        << c.name << ": " << errorOf(parsed);
    EXPECT_EQ(std::get<SummarizeOptions>(parsed), c.expected) << c.name;
  }
}

struct ErrorCase {
  const char* name;
  Args args;
  std::string message;
};

TEST(SummarizeArguments, Refused) {
  const std::vector<ErrorCase> cases = {
      {"no file", {}, "Name one or more session CSV files."},
      {"only json", {"--json"}, "Name one or more session CSV files."},
      {"unknown long", {"a.csv", "--jsn"}, "Unknown option \u201C--jsn\u201D."},
      {"unknown short", {"-j", "a.csv"}, "Unknown option \u201C-j\u201D."},
      {"value for a flag",
       {"a.csv", "--json=yes"},
       "The option \u201C--json\u201D takes no value."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorOf(parseSummarizeArguments(c.args)), c.message) << c.name;
  }
}

TEST(ReportArguments, NamesItsOwnFile) {
  EXPECT_EQ(errorOf(parseReportArguments({})), "Name one saved Bluetooth report file.");
  const auto parsed = parseReportArguments({"--json", "r.json"});
  ASSERT_TRUE(std::holds_alternative<ReportOptions>(parsed));
  EXPECT_EQ(std::get<ReportOptions>(parsed), (ReportOptions{.file = "r.json", .json = true}));
}

struct MonitorCase {
  const char* name;
  Args args;
  MonitorOptions expected;
};

TEST(MonitorArguments, Accepted) {
  const std::vector<MonitorCase> cases = {
      {"nothing", {}, {}},
      {"simulate", {"--simulate"}, {.simulate = true}},
      {"scenario", {"--simulate=room.json"}, {.simulate = true, .scenario = "room.json"}},
      {"virtual time",
       {"--simulate", "--virtual-time", "--duration", "86400"},
       {.simulate = true, .virtualTime = true, .duration = 86400.0}},
      {"duration with =", {"--duration=0.5"}, {.duration = 0.5}},
      {"sessions dir", {"--sessions-dir", "/tmp/s"}, {.sessionsDir = "/tmp/s"}},
      {"sessions dir with =", {"--sessions-dir=/tmp/s"}, {.sessionsDir = "/tmp/s"}},
      {"quiet", {"--quiet"}, {.quiet = true}},
      {"no notifications", {"--no-notify"}, {.noNotify = true}},
      {"weak signal", {"--weak-signal", "-90"}, {.weakSignal = -90}},
      {"weak signal with =", {"--weak-signal=0"}, {.weakSignal = 0}},
      {"weakest weak signal", {"--weak-signal", "-127"}, {.weakSignal = -127}},
      {"signal fall", {"--signal-fall", "20"}, {.signalFall = 20}},
      {"the smallest fall", {"--signal-fall=1"}, {.signalFall = 1}},
      {"incident log", {"--incident-log", "incidents.jsonl"}, {.incidentLog = "incidents.jsonl"}},
      {"two assignments in order",
       {"--assign", "2=c4-7c-8d-6a-11-02", "--assign=1=,e2c56db5-dffb-48d2-b060-d0f5a71096e0"},
       {.assignments = {{2, "C4:7C:8D:6A:11:02", ""},
                        {1, "", "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0"}}}},
      {"later duration wins", {"--duration", "5", "--duration", "7"}, {.duration = 7.0}},
      {"help", {"--duration", "x", "--help"}, {.help = true}},
      {"broker",
       {"--mqtt", "mqtts://hall@venue:8884", "--panel=Hall A", "--mqtt-ca", "ca.crt",
        "--mqtt-cert", "c.crt", "--mqtt-key", "c.key", "--mqtt-password-file", "pw"},
       {.mqtt = {"mqtts://hall@venue:8884", "Hall A", "ca.crt", "c.crt", "c.key", "pw"}}},
  };
  for (const auto& c : cases) {
    const auto parsed = parseMonitorArguments(c.args);
    ASSERT_TRUE(std::holds_alternative<MonitorOptions>(parsed))
        << c.name << ": " << errorOf(parsed);
    EXPECT_EQ(std::get<MonitorOptions>(parsed), c.expected) << c.name;
  }
}

TEST(MonitorArguments, Refused) {
  const std::string durationRule =
      "The duration must be a number of seconds, more than 0 and at most 31622400 (366 days), not ";
  const std::string weakRule =
      "The weak-signal threshold must be a whole number of dBm from -127 to 0, not ";
  const std::vector<ErrorCase> cases = {
      {"positional", {"now"}, "Unexpected argument \u201Cnow\u201D."},
      {"unknown", {"--simulated"}, "Unknown option \u201C--simulated\u201D."},
      {"missing duration value",
       {"--duration"},
       "The option \u201C--duration\u201D needs a value."},
      {"missing assign value",
       {"--quiet", "--assign"},
       "The option \u201C--assign\u201D needs a value."},
      {"word duration", {"--duration", "soon"}, durationRule + "\u201Csoon\u201D."},
      {"zero duration", {"--duration", "0"}, durationRule + "\u201C0\u201D."},
      {"negative duration", {"--duration=-3"}, durationRule + "\u201C-3\u201D."},
      {"too long", {"--duration", "31622401"}, durationRule + "\u201C31622401\u201D."},
      {"infinite", {"--duration", "inf"}, durationRule + "\u201Cinf\u201D."},
      {"unit", {"--duration", "60s"}, durationRule + "\u201C60s\u201D."},
      {"empty scenario", {"--simulate="}, "Name the scenario file after \u201C--simulate=\u201D."},
      {"empty folder",
       {"--sessions-dir="},
       "The option \u201C--sessions-dir\u201D needs a folder."},
      {"quiet with value", {"--quiet=1"}, "The option \u201C--quiet\u201D takes no value."},
      {"no-notify with value",
       {"--no-notify=yes"},
       "The option \u201C--no-notify\u201D takes no value."},
      {"weak signal too low", {"--weak-signal", "-128"}, weakRule + "\u201C-128\u201D."},
      {"weak signal positive", {"--weak-signal", "5"}, weakRule + "\u201C5\u201D."},
      {"weak signal with unit", {"--weak-signal", "-85dBm"}, weakRule + "\u201C-85dBm\u201D."},
      {"weak signal fraction", {"--weak-signal=-85.5"}, weakRule + "\u201C-85.5\u201D."},
      {"no fall", {"--signal-fall", "0"},
       "The signal fall must be a whole number of dB from 1 to 100, not \u201C0\u201D."},
      {"fall too large", {"--signal-fall", "101"},
       "The signal fall must be a whole number of dB from 1 to 100, not \u201C101\u201D."},
      {"incident log without a name", {"--incident-log="},
       "The option \u201C--incident-log\u201D needs a file name."},
      {"weak signal missing",
       {"--weak-signal"},
       "The option \u201C--weak-signal\u201D needs a value."},
      {"virtual time alone",
       {"--virtual-time", "--duration", "60"},
       "\u201C--virtual-time\u201D needs \u201C--simulate\u201D: the system\u2019s radios only run "
       "in "
       "real time."},
      {"virtual time without end",
       {"--simulate", "--virtual-time"},
       "\u201C--virtual-time\u201D needs \u201C--duration\u201D: a session in virtual time would "
       "otherwise fill the disk as fast as it can."},
      {"slot twice",
       {"--assign", "1=C4:7C:8D:6A:11:01", "--assign", "1="},
       "Slot 1 is assigned twice."},
      {"bad assignment",
       {"--assign", "7=C4:7C:8D:6A:11:01"},
       "The slot of \u201C--assign\u201D must be 1 to 6, not \u201C7\u201D."},
      {"broker options without a broker",
       {"--panel", "Hall A"},
       "The broker options need \u201C--mqtt URL\u201D."},
      {"password on the command line",
       {"--mqtt", "mqtt://hall:secret@venue"},
       "Leave the password out of the broker address: give it in a file with "
       "\u201C--mqtt-password-file\u201D or in the environment variable VELTROW_MQTT_PASSWORD."},
      {"no such option", {"--mqtt-password", "secret"}, "Unknown option \u201C--mqtt-password\u201D."},
      {"panel with a slash",
       {"--mqtt", "mqtt://venue", "--panel", "Hall/A"},
       "The panel name \u201CHall/A\u201D cannot hold \u201C/\u201D, \u201C+\u201D, \u201C#\u201D "
       "or control characters."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorOf(parseMonitorArguments(c.args)), c.message) << c.name;
  }
}

TEST(VenueArguments, NeedABrokerAndTakeNoPanel) {
  const auto parsed = parseVenueArguments({"--json", "--mqtt=mqtt://venue", "--duration", "30"});
  ASSERT_TRUE(std::holds_alternative<VenueOptions>(parsed)) << errorOf(parsed);
  EXPECT_EQ(std::get<VenueOptions>(parsed),
            (VenueOptions{.mqtt = {.url = "mqtt://venue"}, .json = true, .duration = 30.0}));
  EXPECT_EQ(errorOf(parseVenueArguments({"--json"})), "Name the broker with \u201C--mqtt URL\u201D.");
  EXPECT_EQ(errorOf(parseVenueArguments({"--mqtt", "mqtt://venue", "--panel", "A"})),
            "Unknown option \u201C--panel\u201D.");
  EXPECT_TRUE(std::get<VenueOptions>(parseVenueArguments({"-h"})).help);
  const auto limited = parseVenueArguments({"--mqtt", "mqtt://venue", "--record", "venue.csv",
                                            "--max-panels", "1000", "--max-message-bytes=4096"});
  ASSERT_TRUE(std::holds_alternative<VenueOptions>(limited)) << errorOf(limited);
  EXPECT_EQ(std::get<VenueOptions>(limited),
            (VenueOptions{.mqtt = {.url = "mqtt://venue"}, .maxPanels = 1000, .maxBytes = 4096,
                          .record = "venue.csv"}));
  for (const char* bad : {"0", "-1", "100001", "2.5", "x"}) {
    EXPECT_EQ(errorOf(parseVenueArguments({"--mqtt", "mqtt://venue", "--max-panels", bad})),
              std::string("The number of panels must be a whole number from 1 to 100000, not "
                          "\u201C") + bad + "\u201D.");
  }
  EXPECT_EQ(errorOf(parseVenueArguments({"--mqtt", "mqtt://venue", "--max-message-bytes", "0"})),
            "The message size must be a whole number from 1 to 268435456, not \u201C0\u201D.");
  EXPECT_EQ(errorOf(parseVenueArguments({"--mqtt", "mqtt://venue", "--record="})),
            "Name the file to record to.");
}

struct AssignmentCase {
  const char* text;
  SlotAssignment expected;
};

TEST(Assignment, Accepted) {
  const std::vector<AssignmentCase> cases = {
      {"1=C4:7C:8D:6A:11:01", {1, "C4:7C:8D:6A:11:01", ""}},
      {"6= c4-7c-8d-6a-11-0f ", {6, "C4:7C:8D:6A:11:0F", ""}},
      {"3=,e2c56db5-dffb-48d2-b060-d0f5a71096e0", {3, "", "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0"}},
      {"2=C4:7C:8D:6A:11:02, E2C56DB5-DFFB-48D2-B060-D0F5A71096E0",
       {2, "C4:7C:8D:6A:11:02", "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0"}},
      {"4=", {4, "", ""}},
      {"5=,", {5, "", ""}},
  };
  for (const auto& c : cases) {
    const auto parsed = parseAssignment(c.text);
    ASSERT_TRUE(std::holds_alternative<SlotAssignment>(parsed))
        << c.text << ": " << errorOf(parsed);
    EXPECT_EQ(std::get<SlotAssignment>(parsed), c.expected) << c.text;
  }
}

TEST(Assignment, Refused) {
  const std::string address = " is not a Bluetooth address such as C4:7C:8D:6A:11:01.";
  const std::string beacon =
      " is not an advertiser identifier such as E2C56DB5-DFFB-48D2-B060-D0F5A71096E0.";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C4:7C:8D:6A:11:01",
       "The option \u201C--assign\u201D takes N=ADDRESS[,BEACON], not "
       "\u201CC4:7C:8D:6A:11:01\u201D."},
      {"0=C4:7C:8D:6A:11:01",
       "The slot of \u201C--assign\u201D must be 1 to 6, not \u201C0\u201D."},
      {"10=C4:7C:8D:6A:11:01",
       "The slot of \u201C--assign\u201D must be 1 to 6, not \u201C10\u201D."},
      {"=C4:7C:8D:6A:11:01", "The slot of \u201C--assign\u201D must be 1 to 6, not \u201C\u201D."},
      {"1=pad", "\u201Cpad\u201D" + address},
      {"1=C4:7C:8D:6A:11", "\u201CC4:7C:8D:6A:11\u201D" + address},
      {"1=C4:7C:8D:6A:11:0G", "\u201CC4:7C:8D:6A:11:0G\u201D" + address},
      {"1=C47C8D6A1101", "\u201CC47C8D6A1101\u201D" + address},
      {"1=C4:7C:8D:6A:11:01,tag", "\u201Ctag\u201D" + beacon},
      {"1=C4:7C:8D:6A:11:01,E2C56DB5,X", "\u201CE2C56DB5,X\u201D" + beacon},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(errorOf(parseAssignment(text)), message) << text;
  }
}

TEST(Duration, Bounds) {
  EXPECT_EQ(parseDuration("60"), 60.0);
  EXPECT_EQ(parseDuration("0.25"), 0.25);
  EXPECT_EQ(parseDuration("31622400"), kLongestDuration);
  for (const char* bad : {"", "0", "-1", "1e3", "nan", " 5", "5 ", "+5", "31622400.5"}) {
    EXPECT_EQ(parseDuration(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace veltrow::cli
