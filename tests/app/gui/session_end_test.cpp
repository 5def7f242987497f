// Runs the built window on a simulated world, as a service manager or a logout would stop it.
#include "app/gui/session_end.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTimer>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/monitor.h"
#include "radio/radio_seams.h"
#include "seams/manual_runtime.h"
#include "support/fake_central.h"
#include "support/fake_report.h"
#include "support/fake_session_files.h"
#include "support/fake_wifi.h"

// Checks that a recording closes with a "Session stopped" row, along two paths. The first starts
// the built program through env with the inherited environment, polls its CSV file for a sample
// row, sends a signal and reads the file after the child has ended. The second builds a Monitor on
// in-memory fakes inside this process and lets the Qt application quit. Both hand the log's text
// to lastRow, and both need the session running before the stop, or there would be nothing to end.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so the polling loop may call this at any
// moment.
std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<fs::path> csvFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  // With the error code, a folder that does not exist yet gives an empty list instead of an
  // exception; the first polls can come before the child has created it.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".csv") files.push_back(entry.path());
  }
  return files;
}

// Rows end in CRLF, and text after the last CRLF is left out. For "a\r\nb\r\n" the last CRLF is at
// 4 and the one before it at 1, so the row starts at 3 and is 4 - 1 - 2 = 1 character long: "b".
std::string lastRow(const std::string& text) {
  const std::size_t end = text.rfind("\r\n");
  if (end == std::string::npos || end == 0) return "";
  const std::size_t start = text.rfind("\r\n", end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 2, end - start - 2);
}

TEST(SessionEnd, StopSignalsEndTheRecordingWithItsStopRow) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "veltrow-session-end-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    // env takes the NAME=value words as variables and then replaces itself with the program, so
    // the pid from the spawn is the window's own and the signal reaches it directly.
    std::vector<std::string> words = {
        "env", "QT_QPA_PLATFORM=offscreen", "HOME=" + (root / "home").string(),
        "XDG_DATA_HOME=" + (root / "data").string(),
        "XDG_CONFIG_HOME=" + (root / "config").string(), VELTROW_GUI, "--simulate", "--start"};
    std::vector<char*> argv;
    // The pointers lead into the strings of `words`, which must not change or go away before the
    // spawn.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(::posix_spawnp(&child, "env", nullptr, nullptr, argv.data(), environ), 0);

    // The first sample row: the session is running and writing then.
    const fs::path sessions = root / "data" / "Veltrow" / "Simulated sessions";
    bool sampled = false;
    // At most 600 waits of 50 ms, about 30 seconds of sleeping, before the test gives up on a
    // sample.
    for (int i = 0; i < 600 && !sampled; ++i) {
      const auto files = csvFiles(sessions);
      sampled = !files.empty() && contents(files[0]).find("\"Sample\"") != std::string::npos;
      if (!sampled) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The child is signalled and reaped before `sampled` is asserted, so a session that never
    // sampled does not leave a process running.
    ASSERT_EQ(::kill(child, signal), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(sampled) << "signal " << signal;
    // A signal left to its default action would kill the process, and WIFEXITED would be false; a
    // handled one ends in a normal exit.
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal << " ended the window at once";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "signal " << signal;
    const auto files = csvFiles(sessions);
    ASSERT_EQ(files.size(), 1u) << "signal " << signal;
    EXPECT_NE(lastRow(contents(files[0])).find(",\"Session stopped\","), std::string::npos)
        << "signal " << signal << ": " << lastRow(contents(files[0]));
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
}

TEST(SessionEnd, TheApplicationQuittingStopsTheSession) {
  using namespace veltrow;
  int argc = 1;
  char name[] = "session_end_test";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  ManualRuntime runtime;
  MemoryPreferences preferences;
  FakeCentralFactory centrals(runtime);
  FakeSessionFiles files;
  FakeReport report;
  FakeWifi wifi;
  RadioSeams radio;
  radio.report = &report;
  radio.wifi = &wifi;
  Monitor monitor(MonitorServices{runtime, preferences, centrals, files, radio});
  const gui::SessionEnd end(monitor);
  monitor.start();
  runtime.drain();
  ASSERT_TRUE(monitor.running());

  // The quit is queued and takes effect once exec() runs the event loop; a direct call before
  // exec() would do nothing.
  QTimer::singleShot(0, &app, &QCoreApplication::quit);
  QGuiApplication::exec();
  // `end` and `monitor` are still alive here, so the stop must have come from the quit and not
  // from a destructor.
  EXPECT_FALSE(monitor.running());
  EXPECT_NE(lastRow(files.last().contents).find(",\"Session stopped\","), std::string::npos)
      << files.last().contents;
}

}  // namespace
