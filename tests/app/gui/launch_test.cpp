// Launches of the built window as a desktop starts them: without a display, a second time on
// the same session bus, and beside a terminal monitor.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path freshFolder(const char* name) {
  const fs::path base = std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : testing::TempDir();
  std::string pattern = (base / (std::string(name) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

struct Ran {
  int status = -1;  // the exit status; 128 + N for signal N
  std::string output;  // standard output and error together
};

// Runs `words` through the shell-free `env -i`, so that only `environment` reaches it.
Ran run(const std::vector<std::string>& environment, const std::vector<std::string>& words) {
  std::string command = "env -i";
  for (const auto& w : environment) command += " '" + w + "'";
  for (const auto& w : words) command += " '" + w + "'";
  command += " 2>&1";
  Ran ran;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return ran;
  std::array<char, 512> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe)) ran.output += buffer.data();
  const int status = ::pclose(pipe);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return ran;
}

pid_t spawn(const std::vector<std::string>& environment, const std::vector<std::string>& words) {
  std::vector<std::string> all = {"env", "-i"};
  all.insert(all.end(), environment.begin(), environment.end());
  all.insert(all.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (std::string& w : all) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (::posix_spawnp(&child, "env", nullptr, nullptr, argv.data(), environ) != 0) return 0;
  return child;
}

// A private session bus for one test: started with the test, ended with it.
class PrivateBus {
 public:
  PrivateBus() {
    FILE* pipe = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
    if (!pipe) return;
    std::array<char, 512> line{};
    if (std::fgets(line.data(), line.size(), pipe)) address_ = line.data();
    if (std::fgets(line.data(), line.size(), pipe)) pid_ = std::atoi(line.data());
    ::pclose(pipe);
    while (!address_.empty() && (address_.back() == '\n')) address_.pop_back();
  }
  ~PrivateBus() {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
  }
  const std::string& address() const { return address_; }

  // Whether a program owns `name` on the bus now.
  bool owned(const std::string& name) const {
    const Ran ran = run({"DBUS_SESSION_BUS_ADDRESS=" + address_},
                        {"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                         "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                         "string:" + name});
    return ran.output.find("boolean true") != std::string::npos;
  }

 private:
  std::string address_;
  pid_t pid_ = 0;
};

std::vector<fs::path> csvFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".csv") files.push_back(entry.path());
  }
  return files;
}

// The environment of one user's desktop session in `root`, on `bus`.
std::vector<std::string> userSession(const fs::path& root, const std::string& bus) {
  return {"PATH=/usr/bin:/bin", "QT_QPA_PLATFORM=offscreen", "HOME=" + (root / "home").string(),
          "XDG_DATA_HOME=" + (root / "data").string(),
          "XDG_CONFIG_HOME=" + (root / "config").string(),
          "XDG_RUNTIME_DIR=" + root.string(), "DBUS_SESSION_BUS_ADDRESS=" + bus,
          // No system bus: a window on this computer's radios finds no BlueZ and says so.
          "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + (root / "no-system-bus").string()};
}

int waitFor(pid_t child) {
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(Launch, AWrongCallOrNoDisplayIsAMessageAndAStatusNeverTheToolkitsAbort) {
  struct Case {
    std::vector<std::string> environment;
    std::vector<std::string> words;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {{}, {"--bogus"}, 2, "Unknown option \u201C--bogus\u201D"},
      {{}, {"--screenshot"}, 2, "needs a folder"},
      {{}, {"--version"}, 0, "veltrow 0.1"},
      {{}, {"--help"}, 0, "Usage: veltrow"},
      {{}, {}, 1, "no display"},
      {{}, {"--simulate"}, 1, "no display"},
      // A display that is named but not there: the toolkit's fatal error, as a status.
      {{"DISPLAY=:97"}, {"--simulate"}, 1, "needs a desktop session"},
      {{"QT_QPA_PLATFORM=offscreen"}, {"-platform", "offscreen", "--bogus"}, 2, "--bogus"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {VELTROW_GUI};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const Ran got = run(c.environment, words);
    EXPECT_EQ(got.status, c.status) << got.output;
    EXPECT_NE(got.output.find(c.says), std::string::npos) << got.output;
  }
}

// Both programs' help in the language the environment asks for where it has a catalogue, and
// in English elsewhere: veltrow loads the catalogue itself, veltrow-cli hands the help to its
// live part, which has Qt's translation.
TEST(Launch, HelpSpeaksTheLanguageOfItsCatalogueElseEnglish) {
  struct Case {
    const char* program;
    std::vector<std::string> environment;
    std::vector<std::string> words;
    std::string says;
  };
  const Case cases[] = {
      {VELTROW_GUI, {"LANGUAGE=de"}, {"--help"}, "Aufruf: veltrow [--simulate"},
      {VELTROW_GUI, {"LANGUAGE=de"}, {"--help"}, "Optionen:\n  --simulate[=FILE]     Eine simulierte"},
      {VELTROW_GUI, {"LANG=de_DE.UTF-8"}, {"--help"}, "Rückgabewert: 0, wenn das Fenster"},
      {VELTROW_GUI, {"LANGUAGE=fr"}, {"--help"}, "Usage: veltrow [--simulate"},
      {VELTROW_GUI, {}, {"--help"}, "Options:\n  --simulate[=FILE]     Watch a simulated"},
      {VELTROW_CLI, {"LANGUAGE=de"}, {"--help"}, "Aufruf: veltrow-cli BEFEHL [OPTIONEN]"},
      {VELTROW_CLI, {"LANGUAGE=fr:de"}, {"help"}, "  summarize       Aufgezeichnete"},
      {VELTROW_CLI, {"LC_ALL=de_AT.UTF-8"}, {"summarize", "--help"}, "Rückgabewert: 0 bei Erfolg"},
      {VELTROW_CLI, {"LANGUAGE=de"}, {"monitor", "-h"}, "Vor einem schwachen Signal"},
      {VELTROW_CLI, {"LANGUAGE=de"}, {"session-report", "--help"}, "Aufruf: veltrow-cli session-report"},
      {VELTROW_CLI, {"LANGUAGE=en"}, {"--help"}, "Usage: veltrow-cli COMMAND [OPTIONS]"},
      {VELTROW_CLI, {}, {"report", "--help"}, "made on a Mac by macOS"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {c.program};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const Ran got = run(c.environment, words);
    EXPECT_EQ(got.status, 0) << got.output;
    EXPECT_NE(got.output.find(c.says), std::string::npos) << c.says << "\n" << got.output;
  }
}

TEST(Launch, ASecondLaunchHandsItsOptionsToTheFirstAndExits) {
  const PrivateBus bus;
  ASSERT_FALSE(bus.address().empty()) << "no dbus-daemon";
  const fs::path root = freshFolder("veltrow-launch");
  ASSERT_FALSE(root.empty());
  const auto environment = userSession(root, bus.address());
  const pid_t first = spawn(environment, {VELTROW_GUI, "--simulate"});
  ASSERT_GT(first, 0);
  bool up = false;
  for (int i = 0; i < 400 && !up; ++i) {
    up = bus.owned("org.veltrow.Veltrow");
    if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(up) << "the first window never took its name";

  // The second launch's --start starts monitoring in the first window, which records.
  const fs::path sessions = root / "data" / "Veltrow" / "Simulated sessions";
  EXPECT_TRUE(csvFiles(sessions).empty());
  const Ran second = run(environment, {VELTROW_GUI, "--simulate", "--start"});
  EXPECT_EQ(second.status, 0) << second.output;
  bool recording = false;
  for (int i = 0; i < 200 && !recording; ++i) {
    recording = !csvFiles(sessions).empty();
    if (!recording) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(recording) << "the first window did not start monitoring";

  // A terminal monitor on the same folder is refused and told who records there.
  const Ran terminal = run(environment, {VELTROW_CLI, "monitor", "--simulate", "--virtual-time",
                                         "--duration", "3", "--quiet"});
  EXPECT_EQ(terminal.status, 1) << terminal.output;
  EXPECT_NE(terminal.output.find("records into \u201C" + sessions.string() +
                                 "\u201D: veltrow (process " + std::to_string(first) + ")"),
            std::string::npos)
      << terminal.output;

  // This computer's radios cannot be watched beside a simulated window.
  const Ran real = run(environment, {VELTROW_GUI});
  EXPECT_EQ(real.status, 1) << real.output;
  EXPECT_NE(real.output.find("already runs a simulated session"), std::string::npos)
      << real.output;
  EXPECT_TRUE(bus.owned("org.veltrow.Veltrow"));

  ASSERT_EQ(::kill(first, SIGTERM), 0);
  EXPECT_EQ(waitFor(first), 0);
  EXPECT_EQ(csvFiles(sessions).size(), 1u) << "a second window recorded too";
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

TEST(Launch, ASimulatedLaunchBesideARealSessionIsRefusedWithAReason) {
  const PrivateBus bus;
  ASSERT_FALSE(bus.address().empty()) << "no dbus-daemon";
  const fs::path root = freshFolder("veltrow-launch-real");
  ASSERT_FALSE(root.empty());
  const auto environment = userSession(root, bus.address());
  const pid_t first = spawn(environment, {VELTROW_GUI});
  ASSERT_GT(first, 0);
  bool up = false;
  for (int i = 0; i < 400 && !up; ++i) {
    up = bus.owned("org.veltrow.Veltrow");
    if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(up) << "the first window never took its name";
  const Ran simulated = run(environment, {VELTROW_GUI, "--simulate"});
  EXPECT_EQ(simulated.status, 1) << simulated.output;
  EXPECT_NE(simulated.output.find("a simulated session cannot run beside it"), std::string::npos)
      << simulated.output;
  // The open window keeps the broker it started with.
  const Ran broker = run(environment, {VELTROW_GUI, "--mqtt", "mqtt://127.0.0.1:1"});
  EXPECT_EQ(broker.status, 1) << broker.output;
  EXPECT_NE(broker.output.find("with the broker settings it started with"), std::string::npos)
      << broker.output;
  // A plain second launch only brings the first forward.
  const Ran again = run(environment, {VELTROW_GUI});
  EXPECT_EQ(again.status, 0) << again.output;

  ASSERT_EQ(::kill(first, SIGTERM), 0);
  EXPECT_EQ(waitFor(first), 0);
  // Once the first has gone, a launch takes the name itself.
  EXPECT_FALSE(bus.owned("org.veltrow.Veltrow"));
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

}  // namespace
