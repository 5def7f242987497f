/*
 * Runs the monitor command end to end and checks what it leaves behind: exit status, screen
 * output, CSV session file, saved slots and incident log. The fixture points the environment at a
 * fresh temporary folder, so a test names its files under `root` and later reads them back through
 * RecordedSession, QtPreferences or a JSON parser. Most runs go through runCommand on virtual
 * time, which makes timestamps and sample counts exact. Two tests start the real program as a
 * child instead, since they need a monitor that is still recording while the test acts on it.
 * Plain tests at the end check how `--assign` values are laid over the slots and how a clash is
 * worded.
 */
#include "app/cli/monitor_command.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/session/incident_log.h"
#include "sessionlog/internet_time.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/cli_test_support.h"
#include "engine/slot_assignments.h"
#include "platform/qt/qt_preferences.h"
#include "sessionlog/recorded_session.h"

// POSIX defines this variable but leaves its declaration to the program.
extern char** environ;

#if defined(__SANITIZE_THREAD__)
// The live monitor opens the session bus through QtDBus: what happens inside Qt and libdbus is
// suppressed as in the Linux backend tests, here and in the veltrow-cli one test starts.
extern "C" const char* __tsan_default_options() {
  // The sanitizer runtime calls this by name at startup. The macro is a string literal, so the two
  // pieces join at compile time and nothing has to be built or freed.
  return "suppressions=" VELTROW_TSAN_SUPPRESSIONS;
}
#endif

namespace veltrow::cli {
namespace {

namespace fs = std::filesystem;

// This process's environment for a veltrow-cli it starts, under ThreadSanitizer with the same
// suppressions as this test program.
class ChildEnvironment {
 public:
  // Copies the environment rather than changing it, so the TSAN_OPTIONS entry can be replaced for
  // the child while this process keeps its own.
  ChildEnvironment() {
    for (char** e = environ; *e; ++e) entries_.emplace_back(*e);
#if defined(__SANITIZE_THREAD__)
    // The old entry goes first, because two entries of one name would leave it open which one the
    // child reads. Its value is still there for getenv, as only the copies were erased. A value of
    // `a=1` becomes `a=1:suppressions=...`, the colon separating the options.
    std::erase_if(entries_, [](const std::string& e) { return e.starts_with("TSAN_OPTIONS="); });
    const char* options = std::getenv("TSAN_OPTIONS");
    entries_.push_back(std::string("TSAN_OPTIONS=") + (options ? options : "") +
                       ":suppressions=" VELTROW_TSAN_SUPPRESSIONS);
#endif
    // Pointers are taken only once entries_ is complete: a later emplace_back could move the
    // strings and leave earlier pointers dangling.
    for (std::string& e : entries_) pointers_.push_back(e.data());
    // posix_spawn finds the end of the list by this null pointer.
    pointers_.push_back(nullptr);
  }
  // The array and its text belong to this object, so the result is good only while the object
  // lives.
  char** pointers() { return pointers_.data(); }

 private:
  std::vector<std::string> entries_;
  std::vector<char*> pointers_;
};

// Starts `veltrow-cli monitor --simulate --quiet` recording into `folder` in real time, until it
// is told to stop.
bool spawnMonitor(const std::string& folder, pid_t& child) {
  // Owns the text that argv points into, and so must outlive the posix_spawn call. The words are
  // not const because argv takes plain char pointers.
  std::vector<std::string> words = {VELTROW_CLI, "monitor",        "--simulate",
                                    "--quiet",   "--sessions-dir", folder};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  ChildEnvironment env;
  // posix_spawn returns an error number rather than setting errno, so 0 is the one success value.
  // The child has its own copy of the words and environment by then, and the locals may go. On
  // success the caller has to end the child and wait for it.
  return ::posix_spawn(&child, VELTROW_CLI, nullptr, nullptr, argv.data(), env.pointers()) == 0;
}

// Every run gets a home and data folder of its own, so nothing touches the user's files.
class MonitorCommandTest : public ::testing::Test {
 protected:
  // Runs before every test of the fixture. The command reads its folders from the environment, so
  // the variables have to be in place before runCommand is called or a child is spawned.
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "veltrow-cli-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X characters, which is why the pattern is a
    // writable string and becomes `root` only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    saveAndSet("HOME", (root / "home").string());
    saveAndSet("XDG_DATA_HOME", (root / "data").string());
    saveAndSet("XDG_CONFIG_HOME", (root / "config").string());
    // The expected screen times, such as 09:00:00, are UTC; with the machine's own zone they would
    // differ from place to place. The tzset call below makes the C library take up the change.
    saveAndSet("TZ", "UTC");
    // No notification of a test run reaches the desktop of the machine running it.
    saveAndSet("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (root / "no-bus").string());
    ::tzset();
  }

  // Puts the environment back before the folder goes, since later tests in this process share it.
  void TearDown() override {
    for (const auto& [name, value] : saved) {
      // A variable that was not set is removed again instead of being left as an empty string,
      // which programs may treat differently.
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    ::tzset();
    // With an error code remove_all reports a failure instead of throwing, so leftovers cannot
    // turn a passed test into a failed one.
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  // Remembers the old value for TearDown, then overwrites it. Each name should be passed once per
  // test: a second entry would record the test's own value and, being restored later, win over the
  // real one.
  void saveAndSet(const std::string& name, const std::string& value) {
    // The text getenv points to may change with the next setenv, so it is copied into `saved`
    // first.
    const char* old = std::getenv(name.c_str());
    saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name.c_str(), value.c_str(), 1);
  }

  // Gives an empty list for a folder that does not exist, which lets the polling loops call it
  // before the monitor has created anything. The order is whatever the file system yields, so
  // files[0] is a definite file only when there is just one.
  static std::vector<fs::path> csvFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      if (entry.path().extension() == ".csv") files.push_back(entry.path());
    }
    return files;
  }

  // Binary mode keeps the line ends as they are in the file; lastLine searches for them as \r\n.
  static std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Returns the text between the last two line ends, without either. For `a\r\nb\r\n` the end is 4
  // and the start is 1, so it takes one character from position 3, `b`. The text needs at least
  // two lines, each ended by \r\n.
  static std::string lastLine(const std::string& text) {
    const std::size_t end = text.rfind("\r\n");
    const std::size_t start = text.rfind("\r\n", end - 1);
    return text.substr(start + 2, end - start - 2);
  }

  // Each search resumes one character after the last match, so overlapping matches count: `aa` is
  // found twice in `aaa`. The strings searched for here do not overlap themselves.
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
      ++n;
    return n;
  }

  // SetUp does not create this folder. That lets tests of refused calls take its absence as proof
  // that the command wrote nothing there.
  fs::path sessions() const { return root / "sessions"; }

  fs::path root;
  // The old value of each changed variable, or nullopt where it was not set.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// The widest check of one run: file name, raw rows, the file as read back, and where the
// preferences went. Virtual time starts at 09:00:00, so the 60 seconds end with a row stamped
// 09:01:00.
TEST_F(MonitorCommandTest, VirtualMinuteWritesACompleteSession) {
  const CliRun run = runCommand({"monitor", "--simulate", "--virtual-time", "--duration", "60",
                                 "--quiet", "--sessions-dir", sessions().string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");

  const auto files = csvFiles(sessions());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].filename().string().starts_with("Keypads 2027-03-14T09-00-00Z "))
      << files[0];
  const std::string text = contents(files[0]);
  // Within its first minute the built-in scenario marks a position and runs a survey itself.
  EXPECT_TRUE(lastLine(text).starts_with(
      "\"2027-03-14T09:01:00Z\",\"Head table\",\"Session stopped\",\"\","))
      << lastLine(text);
  EXPECT_NE(
      text.find("\"2027-03-14T09:00:20Z\",\"Head table\",\"Position marked\",\"Head table\""),
      std::string::npos);
  EXPECT_NE(text.find("\"Wi-Fi survey completed\""), std::string::npos);

  // Reading the file back with the application's own reader shows that it is well formed as a
  // whole, which the text searches above cannot.
  const GraphReadResult read = RecordedSession::read(files[0]);
  ASSERT_TRUE(std::holds_alternative<RecordedSession>(read));
  const RecordedSession& session = std::get<RecordedSession>(read);
  EXPECT_EQ(session.frames.size(), 21u);  // a sample every three seconds, 0 s to 60 s
  ASSERT_FALSE(session.events.empty());
  EXPECT_EQ(session.events.front().kind, "Session started");
  EXPECT_EQ(session.events.back().kind, "Session stopped");
  EXPECT_EQ(session.frames.back().traces.size(), 7u);  // five keypads and the two Wi-Fi series

  // The scenario's assignment went to the simulated store, never to the operator's.
  EXPECT_TRUE(fs::exists(root / "data/Veltrow/Simulated preferences.ini"));
  // These are the places XDG_CONFIG_HOME and HOME would lead to, so even an empty folder here
  // would show that ordinary preferences had been opened for writing.
  EXPECT_FALSE(fs::exists(root / "config"));
  EXPECT_FALSE(fs::exists(root / "home/.config"));
}

TEST_F(MonitorCommandTest, LiveViewShowsIncidentsSamplesAndTheFile) {
  // Without `--quiet` the view goes to the output: incidents first, then a block per sample, and
  // the file's path last.
  const CliRun run = runCommand({"monitor", "--simulate", "--virtual-time", "--duration", "6",
                                 "--sessions-dir", sessions().string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const auto files = csvFiles(sessions());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(
      run.out.starts_with("09:00:00  Session started \u00B7 Monitoring every three seconds.\n"
                          "09:00:00  Bluetooth status \u00B7 Bluetooth on\n"
                          "09:00:00  Connection report \u00B7 Connection readings of this computer "
                          "available.\n"
                          "Sample 09:00:00 \u00B7 Bluetooth on \u00B7 0 advertisers nearby\n"
                          "  Keypad 1  D4:3A:2C:10:00:01 \u00B7 Scoring Keypad A  Connected  "))
      << run.out;
  // The leading line break ties the match to the start of a line. The first block is counted too,
  // because incident lines come before it.
  EXPECT_EQ(count(run.out, "\nSample "), 3);  // 0, 3 and 6 seconds
  EXPECT_EQ(count(run.out, "  Wi-Fi  2.4 GHz \u00B7 Ch 6  noise -92 dBm\n"), 3);
  EXPECT_TRUE(
      run.out.ends_with("09:00:06  Session stopped\nSession file: " + files[0].string() + "\n"))
      << run.out;
  // The file keeps the stored words, whatever the screen says.
  EXPECT_NE(contents(files[0]).find("Mac connection readings available."), std::string::npos);
}

// Runs one scenario three ways, and only the loud run on a terminal may ring.
TEST_F(MonitorCommandTest, ADropRingsTheTerminalBellOfTheLiveView) {
  const fs::path file = root / "drop.json";
  // Samples fall at 0, 3, 6, 9 and 12 seconds. The gap from 4.5 to 8.5 therefore holds just the
  // one at 6, and the keypad is back by 9: one drop and one return. The unnamed stream closes at
  // the end of the statement, so the file is complete before the command reads it.
  std::ofstream(file) << R"({"keypads": [{"name": "Pad", "address": "D4:3A:2C:10:00:01",
      "kind": "classic", "connected": [{"from": 0, "to": 4.5}, {"from": 8.5}]}],
      "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01"}]})";
  const std::vector<std::string> args{"monitor",
                                      "--simulate=" + file.string(),
                                      "--virtual-time",
                                      "--duration",
                                      "12",
                                      "--sessions-dir",
                                      sessions().string()};
  const CliRun live = runCommand(args, /*terminal=*/true);
  EXPECT_EQ(live.status, 0) << live.err;
  EXPECT_EQ(count(live.out, "\a"), 1) << "one bell for the drop, none for the return";

  std::vector<std::string> quiet = args;
  quiet.push_back("--quiet");
  EXPECT_EQ(count(runCommand(quiet, true).out, "\a"), 0);
  EXPECT_EQ(count(runCommand(args, false).out, "\a"), 0) << "no bell into a file";
}

TEST_F(MonitorCommandTest, SimulatedSessionsHaveAFolderOfTheirOwn) {
  // The one virtual run here without `--sessions-dir`, so the command picks its default folder
  // under XDG_DATA_HOME.
  const CliRun run =
      runCommand({"monitor", "--simulate", "--virtual-time", "--duration", "3", "--quiet"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(csvFiles(root / "data/Veltrow/Simulated sessions").size(), 1u);
  EXPECT_FALSE(fs::exists(root / "data/Veltrow/Sessions"));
}

// `1=` empties slot 1, which in the built-in scenario holds the very keypad that slot 5 is given.
// Without it the call would be refused as a clash, as in RefusedCallsWriteNoSession.
TEST_F(MonitorCommandTest, AssignmentsTakeEffectAndAreSavedApart) {
  const CliRun run = runCommand({"monitor", "--simulate", "--virtual-time", "--duration", "3",
                                 "--quiet", "--sessions-dir", sessions().string(), "--assign",
                                 "1=", "--assign", "5=d4-3a-2c-10-00-01"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const auto files = csvFiles(sessions());
  ASSERT_EQ(files.size(), 1u);
  const std::string text = contents(files[0]);
  EXPECT_EQ(count(text, "\"Sample\",\"\",\"Keypad 1\""), 0);
  // Two rows for three seconds, the samples at 0 and 3. The address was given in lower case with
  // dashes and comes out in upper case with colons.
  EXPECT_EQ(count(text, "\"Sample\",\"\",\"Keypad 5\",\"D4:3A:2C:10:00:01 \u00B7 \",\"Connected\""),
            2);

  // Opens the saved file the way the application does and decodes the slots, so the check does not
  // depend on how they are stored.
  QtPreferences store(root / "data/Veltrow/Simulated preferences.ini");
  const auto bytes = store.data(std::string(kAssignmentsKey));
  ASSERT_TRUE(bytes);
  const auto slots = decodeSlots(*bytes);
  ASSERT_TRUE(slots);
  // Empty slots are saved as well, which keeps slot n at index n - 1 for the two checks below.
  ASSERT_EQ(slots->size(), 6u);
  EXPECT_EQ((*slots)[0], Slot(1));
  EXPECT_EQ((*slots)[4], Slot(5, "D4:3A:2C:10:00:01", "", "", ""));
  EXPECT_FALSE(fs::exists(root / "config"));
}

TEST_F(MonitorCommandTest, AScenarioFileCanStopTheSessionItself) {
  // The duration of 600 seconds is only an upper bound. Four samples end at 9 seconds, so it was
  // the scenario that ended the session, and an early end still counts as success.
  const CliRun run =
      runCommand({"monitor", "--simulate=" + fixture("short_scenario.json"), "--virtual-time",
                  "--duration", "600", "--quiet", "--sessions-dir", sessions().string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  // Its reassignment at 3 s gives one keypad to two slots; the engine refuses it.
  EXPECT_EQ(run.err,
            "The scenario\u2019s assignment at 3 s was refused: it gives one keypad or advertising "
            "signal to two slots.\n");
  const auto files = csvFiles(sessions());
  ASSERT_EQ(files.size(), 1u);
  const GraphReadResult read = RecordedSession::read(files[0]);
  ASSERT_TRUE(std::holds_alternative<RecordedSession>(read));
  const RecordedSession& session = std::get<RecordedSession>(read);
  EXPECT_EQ(session.frames.size(), 4u);  // 0, 3, 6 and 9 seconds
  EXPECT_EQ(session.events.back().kind, "Session stopped");
  // The refused assignment changed nothing: slot 1 keeps its keypad in the last sample and slot 2
  // has no trace.
  EXPECT_TRUE(session.frames.back().traces.contains("Keypad 1"));
  EXPECT_FALSE(session.frames.back().traces.contains("Keypad 2"));
}

// Every incident of the CSV is a line of the incident log, in order, with its fields.
TEST_F(MonitorCommandTest, TheIncidentLogHoldsEveryIncidentAsOneLineOfJson) {
  // The log gets a line before the run, so that a command that truncated the file would be
  // noticed.
  const fs::path log = root / "incidents.jsonl";
  std::ofstream(log) << "{\"earlier\":true}\n";
  const fs::path scenario = root / "drop.json";
  // The mark at 4 seconds comes before the drop at 10.5, so the later incidents have a position to
  // compare. The keypad is away until 20.5, well over one sampling interval, and returns before
  // the end at 30.
  std::ofstream(scenario) << R"({
    "keypads": [{"name": "Pad", "address": "D4:3A:2C:10:00:01", "kind": "classic",
                 "connected": [{"from": 0, "to": 10.5}, {"from": 20.5}]}],
    "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01"}],
    "actions": [{"at": 4, "markPosition": "Stage"}]
  })";
  const CliRun run = runCommand({"monitor", "--simulate=" + scenario.string(), "--virtual-time", "--duration", "30",
                                 "--quiet", "--sessions-dir", sessions().string(),
                                 "--incident-log", log.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const auto files = csvFiles(sessions());
  ASSERT_EQ(files.size(), 1u);
  const GraphReadResult read = RecordedSession::read(files[0]);
  ASSERT_TRUE(std::holds_alternative<RecordedSession>(read));
  const auto& events = std::get<RecordedSession>(read).events;

  std::ifstream in(log);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "{\"earlier\":true}") << "appended to what was there";
  // The ordered JSON type keeps the keys as they stand in the line. The plain type sorts them, and
  // the check of the key order below would then say nothing about the file.
  std::vector<nlohmann::ordered_json> lines;
  while (std::getline(in, line)) lines.push_back(nlohmann::ordered_json::parse(line));
  // Has to stop the test on a mismatch, because the loop uses one index for both lists.
  ASSERT_EQ(lines.size(), events.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const nlohmann::ordered_json& j = lines[i];
    EXPECT_EQ(j.at("kind"), events[i].kind);
    EXPECT_EQ(j.at("detail"), events[i].detail);
    EXPECT_EQ(j.at("position"), events[i].location);
    EXPECT_EQ(j.at("time"), internetTime(events[i].date));
    // The CSV events are not compared by a level of their own; the expected one is worked out from
    // the kind.
    EXPECT_EQ(j.at("level"),
              std::string(alertLevelText(incidentKindInfo(events[i].knownKind).alert)));
    EXPECT_EQ(j.at("id").get<std::string>().size(), 36u);
    // Not every incident concerns one slot. The key is present even so, since at() throws on a
    // missing one.
    EXPECT_TRUE(j.at("slot").is_null() || j.at("slot").is_number_integer());
  }
  EXPECT_EQ(lines.front().at("kind"), "Session started");
  EXPECT_EQ(lines.back().at("kind"), "Session stopped");
  const auto drop = std::find_if(lines.begin(), lines.end(),
                                 [](const auto& j) { return j.at("kind") == "Disconnected"; });
  // Stops here if there was no disconnection, as the end iterator must not be dereferenced below.
  ASSERT_NE(drop, lines.end());
  EXPECT_TRUE(drop->at("slot").is_number_integer());
  EXPECT_EQ(drop->at("level"), "critical");
  std::vector<std::string> keys;
  for (const auto& [key, value] : drop->items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "time", "kind", "detail", "position", "slot",
                                            "level"}));
}

// The folder `none` is never created, so opening the log fails. Status 2 and the absent sessions
// folder show that the call was refused before any session file was made.
TEST_F(MonitorCommandTest, AnIncidentLogThatCannotBeOpenedRefusesTheSession) {
  const CliRun run = runCommand({"monitor", "--simulate", "--virtual-time", "--duration", "3",
                                 "--quiet", "--sessions-dir", sessions().string(),
                                 "--incident-log", (root / "none" / "log.jsonl").string()});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "Incident log " + (root / "none" / "log.jsonl").string() +
                         ": No such file or directory.\n");
  EXPECT_FALSE(fs::exists(sessions()));
}

// A scenario whose one keypad drops and returns every ten seconds for ten minutes: far more
// incident lines than a shrunk pipe holds.
std::string flappingScenario() {
  // Builds 60 connected spans: 0 to 5.5, 10 to 15.5 and so on up to 590 to 595.5. Each gap lasts
  // 4.5 seconds, longer than the three between samples, so at least one sample falls into every
  // gap. The doubled braces in the format are literal ones.
  std::string connected;
  for (int t = 0; t < 600; t += 10)
    connected += (connected.empty() ? "" : ",") + fmt::format(R"({{"from": {}, "to": {}.5}})", t, t + 5);
  return R"({"keypads": [{"name": "Pad", "address": "D4:3A:2C:10:00:01", "kind": "classic",
                          "connected": [)" + connected + R"(]}],
             "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01"}]})";
}

// The incident log as a pipe another tool reads: one that nothing reads refuses the session; a
// reader that stops reading costs the log its lines, never the session or its end, and one that
// goes away does not end the program (no SIGPIPE).
TEST_F(MonitorCommandTest, AnIncidentLogPipeNeverHoldsTheSession) {
  const fs::path pipe = root / "incidents.pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const fs::path scenario = root / "flapping.json";
  std::ofstream(scenario) << flappingScenario();
  const std::vector<std::string> args = {"monitor", "--simulate=" + scenario.string(), "--virtual-time",
                                         "--duration", "600", "--quiet", "--sessions-dir",
                                         sessions().string(), "--incident-log", pipe.string()};
  // Nobody has the pipe open yet. An ordinary open for writing would wait for a reader without
  // end, so getting any answer here shows that the command does not wait.
  const CliRun unread = runCommand(args);
  EXPECT_EQ(unread.status, 2);
  EXPECT_EQ(unread.err, "Incident log " + pipe.string() + ": nothing is reading from it.\n");

  // Both rounds use the same pipe and sessions folder, first with a reader that holds its end open
  // but never reads, then with one that closes it during the run.
  for (const bool readerLeaves : {false, true}) {
    SCOPED_TRACE(readerLeaves ? "the reader goes away" : "the reader stops reading");
    // Non-blocking, because the writer comes later on this same thread and a plain open would wait
    // for it. The capacity is then cut to 4096 bytes, so that the flapping incidents fill the
    // pipe.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ::fcntl(reader, F_SETPIPE_SZ, 4096);
    std::thread leaving;
    if (readerLeaves) {
      // Waits up to ten seconds for the first bytes, takes some and closes the read end, so the
      // monitor loses its reader in mid-session. The thread owns the descriptor from here on,
      // which is why the main thread closes it only in the other round.
      leaving = std::thread([reader] {
        pollfd in{reader, POLLIN, 0};
        ::poll(&in, 1, 10'000);
        char first[64];
        (void)!::read(reader, first, sizeof first);
        ::close(reader);
      });
    }
    const CliRun run = runCommand(args);
    // A joinable thread must be joined before its destructor runs, or the program terminates. The
    // join also makes sure the descriptor is closed before the round ends.
    if (leaving.joinable()) leaving.join();
    if (!readerLeaves) ::close(reader);
    EXPECT_EQ(run.status, 0) << run.err;
    // The lost lines are reported on the error stream, yet the status stays 0.
    EXPECT_NE(run.err.find("Incident log " + pipe.string() + ": "), std::string::npos) << run.err;
    const auto files = csvFiles(sessions());
    // Files add up over the rounds, one and then two. The refused call before the loop left none.
    ASSERT_EQ(files.size(), readerLeaves ? 2u : 1u);
    for (const fs::path& file : files) {
      const GraphReadResult read = RecordedSession::read(file);
      ASSERT_TRUE(std::holds_alternative<RecordedSession>(read));
      EXPECT_EQ(std::get<RecordedSession>(read).events.back().kind, "Session stopped");
    }
  }
}

TEST(IncidentLog, ALineIsOneJsonObjectWhateverTheText) {
  // The detail holds what could break a line of JSON: a line break, an escape byte and 0xff, which
  // is not valid UTF-8. The position adds quotation marks.
  Incident incident(TimePoint{} + std::chrono::seconds(1742000000), IncidentKind::missedPressReported,
                    "Keypad 2 \u00B7 judge\n3\x1b[2J \xff", "Stage \"left\"");
  incident.slot = 2;
  const std::string line = session::IncidentLog::line(incident);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_EQ(line.find('\x1b'), std::string::npos);
  const nlohmann::json j = nlohmann::json::parse(line);
  // Parsing gives the line break and escape byte back, so they were escaped rather than dropped.
  // Only the invalid byte is replaced, by U+FFFD.
  EXPECT_EQ(j.at("detail"), "Keypad 2 \u00B7 judge\n3\x1b[2J \uFFFD");
  EXPECT_EQ(j.at("position"), "Stage \"left\"");
  EXPECT_EQ(j.at("slot"), 2);
  EXPECT_EQ(j.at("level"), "none");
  EXPECT_EQ(j.at("time"), "2025-03-15T00:53:20Z");
  incident.slot.reset();
  EXPECT_TRUE(nlohmann::json::parse(session::IncidentLog::line(incident)).at("slot").is_null());
}

TEST_F(MonitorCommandTest, RefusedCallsWriteNoSession) {
  const std::string badScenario = (root / "bad.json").string();
  std::ofstream(badScenario) << R"({"keypads": 3})";
  struct Case {
    std::vector<std::string> extra;
    std::string err;
  };
  // Three refusals: a keypad that the built-in scenario already has in slot 2, a scenario of the
  // wrong shape, and a scenario file that does not exist.
  const std::vector<Case> cases = {
      {{"--simulate", "--assign", "5=D4:3A:2C:10:00:02"},
       "Slot 2 already holds D4:3A:2C:10:00:02; give it another keypad or clear it with "
       "\u201C--assign 2=\u201D.\n"},
      {{"--simulate=" + badScenario}, "keypads: must be a list.\n"},
      {{"--simulate=" + (root / "none.json").string()},
       "Could not read the scenario \u201C" + (root / "none.json").string() +
           "\u201D: No such file or directory.\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"monitor", "--virtual-time", "--duration",       "3",
                                     "--quiet", "--sessions-dir", sessions().string()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const CliRun run = runCommand(args);
    EXPECT_EQ(run.status, 2) << c.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    // Checked in every round, which works because no earlier case may have created the folder
    // either.
    EXPECT_FALSE(fs::exists(sessions()));
  }
}

TEST_F(MonitorCommandTest, ALostLogIsAFailure) {
  // The sessions folder is a file: the log cannot open, the session runs without it.
  std::ofstream(root / "taken") << "x";
  const CliRun run = runCommand({"monitor", "--simulate", "--virtual-time", "--duration", "3",
                                 "--sessions-dir", (root / "taken").string()});
  // Status 1 rather than the 2 of a refused call: the session did run, but its record is missing.
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.starts_with("Session log unavailable. ")) << run.err;
  // The failure is told once on the error stream, however many samples follow it.
  EXPECT_EQ(count(run.err, "\n"), 1);
  EXPECT_EQ(run.out.find("Session file:"), std::string::npos);
  EXPECT_NE(run.out.find("  Session log unavailable. "), std::string::npos);
}

TEST_F(MonitorCommandTest, RealTimeRunEndsCleanlyAfterItsDuration) {
  // Without `--virtual-time` this takes a real second. That is shorter than the sampling interval,
  // so the end has to come from the duration and not from a next sample.
  const CliRun run = runCommand({"monitor", "--simulate", "--duration", "1", "--quiet",
                                 "--sessions-dir", sessions().string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const auto files = csvFiles(sessions());
  ASSERT_EQ(files.size(), 1u);
  const GraphReadResult read = RecordedSession::read(files[0]);
  ASSERT_TRUE(std::holds_alternative<RecordedSession>(read));
  EXPECT_EQ(std::get<RecordedSession>(read).events.back().kind, "Session stopped");
}

// Uses a real child process, because the signal has to reach a running program and its exit status
// has to be seen.
TEST_F(MonitorCommandTest, TerminationSignalStopsTheSessionCleanly) {
  const std::string folder = sessions().string();
  pid_t child = 0;
  ASSERT_TRUE(spawnMonitor(folder, child));

  // Wait for the first sample row: the session is running then.
  bool sampled = false;
  // At most 600 waits of 50 milliseconds, about 30 seconds. Polling ends as soon as the row is
  // there, so a fast machine loses little time.
  for (int i = 0; i < 600 && !sampled; ++i) {
    const auto files = csvFiles(sessions());
    sampled = !files.empty() && contents(files[0]).find("\"Sample\"") != std::string::npos;
    if (!sampled) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The child is stopped before `sampled` is asserted. A failed assertion leaves the test at once
  // and would otherwise leave the monitor running.
  ASSERT_EQ(::kill(child, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(sampled);
  // Tells a program that ended by itself from one killed by the signal, which is what SIGTERM does
  // by default.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const auto files = csvFiles(sessions());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_NE(lastLine(contents(files[0])).find(",\"Session stopped\","), std::string::npos);
}

// A child records in real time while further runs in this process try the same folder and another
// one.
TEST_F(MonitorCommandTest, ASecondMonitorOnTheSameFolderIsRefusedAndNamesTheFirst) {
  const std::string folder = sessions().string();
  pid_t child = 0;
  ASSERT_TRUE(spawnMonitor(folder, child));
  bool recording = false;
  for (int i = 0; i < 600 && !recording; ++i) {
    // The CSV file appearing is the sign that the first monitor has started recording, so the
    // second comes after it.
    recording = !csvFiles(sessions()).empty();
    if (!recording) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const std::vector<std::string> second = {"monitor", "--simulate", "--virtual-time", "--duration",
                                           "3", "--quiet", "--sessions-dir", folder};
  const CliRun refused = runCommand(second);
  // Another folder is no trouble.
  const CliRun elsewhere = runCommand({"monitor", "--simulate", "--virtual-time", "--duration",
                                       "3", "--quiet", "--sessions-dir", folder + "-other"});
  // Results are only collected up to here and judged after the child has ended, so no failed check
  // can leave it running.
  ASSERT_EQ(::kill(child, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(recording);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "Another monitor already records into \u201C" + folder +
                             "\u201D: veltrow-cli monitor (process " + std::to_string(child) +
                             "). Stop it first. Or record into another folder with "
                             "\u201C--sessions-dir\u201D.\n");
  // Still the child's single file: the refused run added none.
  EXPECT_EQ(csvFiles(sessions()).size(), 1u);
  EXPECT_EQ(elsewhere.status, 0) << elsewhere.err;
  // Once the first has ended, the folder is free again.
  const CliRun after = runCommand(second);
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(csvFiles(sessions()).size(), 2u);
}

TEST(Assignments, LaidOverTheCurrentSlots) {
  std::vector<Slot> current = defaultSlots();
  current[0] = Slot(1, "C4:7C:8D:6A:11:01", "Pad A", "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", "Tag");
  current[1] = Slot(2, "C4:7C:8D:6A:11:02", "Pad B", "", "");
  // Each change gives a slot, a keypad address and a signal. Slot 1 keeps its name but loses its
  // signal, as the change has none; slot 2 gets another keypad, so the name `Pad B` goes; slot 4
  // is emptied; slot 3 is not mentioned and stays as it was.
  const std::vector<Slot> slots = assignedSlots(
      current, {{1, "C4:7C:8D:6A:11:01", ""}, {2, "C4:7C:8D:6A:11:03", ""}, {4, "", ""}});
  EXPECT_EQ(slots[0], Slot(1, "C4:7C:8D:6A:11:01", "Pad A", "", ""));  // same keypad keeps its name
  EXPECT_EQ(slots[1], Slot(2, "C4:7C:8D:6A:11:03", "", "", ""));
  EXPECT_EQ(slots[3], Slot(4));
  EXPECT_EQ(slots[2], current[2]);
}

TEST(Assignments, ConflictsNameTheSlotThatHoldsTheAddress) {
  // The slots already contain the new assignments, so a shared address stands in two of them. The
  // changes passed along tell which one is new, and the message names the other: slot 1, not 3 or
  // 4.
  std::vector<Slot> slots = defaultSlots();
  slots[0] = Slot(1, "C4:7C:8D:6A:11:01", "", "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", "");
  slots[2] = Slot(3, "C4:7C:8D:6A:11:01", "", "", "");
  slots[3] = Slot(4, "", "", "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", "");
  EXPECT_EQ(assignmentConflict(slots, {{3, "C4:7C:8D:6A:11:01", ""}}),
            "Slot 1 already holds C4:7C:8D:6A:11:01; give it another keypad or clear it with "
            "\u201C--assign 1=\u201D.");
  EXPECT_EQ(
      assignmentConflict(slots, {{4, "", "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0"}}),
      "Slot 1 already holds E2C56DB5-DFFB-48D2-B060-D0F5A71096E0; give it another advertising "
      "signal or clear it with \u201C--assign 1=\u201D.");
  // Only the changed slot is looked at. Slots 1 and 3 still share a keypad here, but that is no
  // conflict for slot 2.
  EXPECT_EQ(assignmentConflict(slots, {{2, "C4:7C:8D:6A:11:09", ""}}), std::nullopt);
}

}  // namespace
}  // namespace veltrow::cli
