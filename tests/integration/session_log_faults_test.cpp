// The session log when the file system fails under it: the disk fills up, the file is
// removed, its folder becomes read-only, the sessions folder cannot be made, a name is taken.
// Real files in a temporary folder, the engine on virtual time.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>

#include "platform/posix/posix_session_files.h"
#include "sessionlog/recorded_session.h"
#include "sessionlog/session_csv.h"
#include "sessionlog/session_log.h"
#include "integration/support/engine_rig.h"

namespace veltrow::integration {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::size_t count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

const RecordedSession& session(const GraphReadResult& result) {
  if (const auto* error = std::get_if<GraphReadError>(&result)) {
    ADD_FAILURE() << "unreadable session: " << error->description;
    static const RecordedSession empty;
    return empty;
  }
  return std::get<RecordedSession>(result);
}

std::string interrupted(const std::string& path, const std::string& reason) {
  return "Session log interrupted. Could not write to the file \u201C" + path + "\u201D: " + reason + ".";
}

// Two sessions with the same samples, one under a file size limit, run in a child so that the
// limit binds nothing else. The child reports the paths and the log error on three lines.
struct LimitedRun {
  std::string limitedPath;
  std::string fullPath;
  std::string logError;
  std::size_t framesAfterFailure = 0;
};

constexpr rlim_t kFileLimit = 16 * 1024;
constexpr int kSamples = 40;

LimitedRun runUnderFileLimit(const fs::path& folder) {
  const ChildRun child = runForked([&folder] {
    // Past the limit a write fails with EFBIG instead of the process being killed.
    ::signal(SIGXFSZ, SIG_IGN);
    auto play = [](const fs::path& sessions, bool limited) {
      PosixSessionFiles files(sessions.string());
      SixPadReport report;
      EngineRig rig(files, report);
      rig.assignSixPads();
      if (limited) {
        // The soft limit only, so that it can be lifted again.
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = kFileLimit;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit failed");
      }
      rig.start();
      std::size_t framesAtFailure = 0;
      for (int i = 0; i < kSamples; ++i) {
        rig.sample();
        if (!rig.monitor.logError().empty() && framesAtFailure == 0) framesAtFailure = rig.monitor.frames().size();
      }
      const std::size_t after = rig.monitor.frames().size() - framesAtFailure;
      const std::string error = rig.monitor.logError();
      const bool running = rig.monitor.running();
      rig.monitor.stop();
      if (limited) {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      return *rig.monitor.logURL() + "\n" + error + "\n" + std::to_string(running ? after : 0) + "\n";
    };
    std::string report = play(folder / "full", false);
    report += play(folder / "limited", true);
    return report;
  });
  if (child.exitCode != 0) throw std::runtime_error("child failed: " + child.output);
  std::istringstream lines(child.output);
  LimitedRun run;
  std::string unused, frames;
  std::getline(lines, run.fullPath);
  std::getline(lines, unused);
  std::getline(lines, unused);
  std::getline(lines, run.limitedPath);
  std::getline(lines, run.logError);
  std::getline(lines, frames);
  run.framesAfterFailure = std::stoul(frames);
  return run;
}

TEST(SessionLogFaults, DiskFullInterruptsTheLogAndKeepsEveryCompleteRow) {
  TempFolder folder;
  const LimitedRun run = runUnderFileLimit(folder.path());

  EXPECT_EQ(run.logError, interrupted(run.limitedPath, "File too large"));
  // Monitoring went on after the failure.
  EXPECT_GT(run.framesAfterFailure, 10u);

  const std::string limited = contents(run.limitedPath);
  const std::string full = contents(run.fullPath);
  ASSERT_LE(limited.size(), kFileLimit) << full.size();
  ASSERT_GT(full.size(), limited.size());
  ASSERT_GT(limited.size(), SessionCSV::header().size());
  // What reached the disk is exactly the start of the complete log, ending at a row's end:
  // nothing torn, nothing lost before the failure.
  EXPECT_EQ(full.substr(0, limited.size()), limited);
  EXPECT_EQ(limited.substr(limited.size() - 2), "\r\n");
  EXPECT_EQ(full.substr(limited.size(), 1), "\"");

  const GraphReadResult result = RecordedSession::read(run.limitedPath);
  const RecordedSession& read = session(result);
  EXPECT_EQ(read.frames.size() * 6, count(limited, "\"Sample\""));
  ASSERT_FALSE(read.events.empty());
  EXPECT_EQ(read.events.front().kind, "Session started");
}

// A session log on real files for the tests below.
class SessionFolder : public ::testing::Test {
 protected:
  fs::path sessions() const { return folder.path() / "Veltrow" / "Sessions"; }

  TempFolder folder;
  SixPadReport report;
};

TEST_F(SessionFolder, RemovedFileInterruptsTheLogAndMonitoringGoesOn) {
  PosixSessionFiles files(sessions().string());
  EngineRig rig(files, report);
  rig.assignSixPads();
  rig.start();
  rig.sample();
  const std::string path = *rig.monitor.logURL();
  ASSERT_TRUE(fs::remove(path));

  rig.sample();
  // Rows appended to a file nobody can open any more would be lost without a word.
  EXPECT_EQ(rig.monitor.logError(), interrupted(path, "No such file or directory"));
  const std::size_t frames = rig.monitor.frames().size();
  rig.sample();
  rig.sample();
  EXPECT_TRUE(rig.monitor.running());
  EXPECT_EQ(rig.monitor.frames().size(), frames + 2);
  EXPECT_EQ(rig.monitor.logURL(), path);
  EXPECT_FALSE(fs::exists(path));
  rig.monitor.stop();
  // The first error stays; the stop row had nowhere to go.
  EXPECT_EQ(rig.monitor.logError(), interrupted(path, "No such file or directory"));
  EXPECT_EQ(rig.kinds().back(), "Session stopped");
}

TEST_F(SessionFolder, RemovedSessionsFolderInterruptsTheLog) {
  PosixSessionFiles files(sessions().string());
  EngineRig rig(files, report);
  rig.start();
  const std::string path = *rig.monitor.logURL();
  fs::remove_all(folder.path() / "Veltrow");
  rig.sample();
  EXPECT_EQ(rig.monitor.logError(), interrupted(path, "No such file or directory"));
  rig.sample();
  EXPECT_TRUE(rig.monitor.running());
  // The next session makes the folders again.
  rig.monitor.stop();
  rig.start();
  EXPECT_EQ(rig.monitor.logError(), "");
  EXPECT_TRUE(fs::exists(*rig.monitor.logURL()));
}

// Permissions only bind a user who is not root, so the engine runs in a child that gives up
// root first and reports on one line per check. Its folder is made and handed to it here: the
// temporary folder itself need not be open to that user.
TEST(SessionLogPermissions, ReadOnlyFolderMidSessionKeepsTheOpenLogAndRefusesTheNext) {
  TempFolder folder;
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(folder.path().c_str(), kUnprivilegedUser, kUnprivilegedUser), 0);
  }
  const ChildRun child = runForked([&folder] {
    if (!dropRoot()) return std::string("skip: cannot give up root");
    if (::access(folder.path().c_str(), W_OK | X_OK) != 0) {
      return std::string("skip: the temporary folder is closed to an unprivileged user");
    }
    const fs::path sessions = folder.path() / "Sessions";
    PosixSessionFiles files(sessions.string());
    SixPadReport report;
    EngineRig rig(files, report);
    rig.assignSixPads();
    rig.start();
    rig.sample();
    fs::permissions(sessions, fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(*rig.monitor.logURL(), fs::perms::owner_read);
    for (int i = 0; i < 5; ++i) rig.sample();
    std::string out = "error during: " + rig.monitor.logError() + "\n";
    const std::string first = *rig.monitor.logURL();
    rig.monitor.stop();
    const auto read = RecordedSession::read(first);
    out += "frames: " + std::to_string(std::holds_alternative<RecordedSession>(read)
                                           ? std::get<RecordedSession>(read).frames.size()
                                           : 0) + "\n";
    out += std::string("stopped last: ") +
           (contents(first).find("\"Session stopped\"") != std::string::npos ? "1" : "0") + "\n";
    rig.start();
    out += "error next: " + rig.monitor.logError() + "\n";
    out += "running next: " + std::to_string(rig.monitor.running()) + "\n";
    out += "folder: " + sessions.string() + "\n";
    return out;
  });
  ASSERT_EQ(child.exitCode, 0) << child.output;
  if (child.output.starts_with("skip:")) GTEST_SKIP() << child.output;
  std::istringstream lines(child.output);
  std::string during, frames, stopped, next, running, folderLine;
  std::getline(lines, during);
  std::getline(lines, frames);
  std::getline(lines, stopped);
  std::getline(lines, next);
  std::getline(lines, running);
  std::getline(lines, folderLine);
  // An open file keeps taking rows whatever happens to the permissions around it.
  EXPECT_EQ(during, "error during: ");
  EXPECT_EQ(frames, "frames: 7");
  EXPECT_EQ(stopped, "stopped last: 1");
  const std::string folderPath = folderLine.substr(std::string("folder: ").size());
  EXPECT_TRUE(next.starts_with("error next: Session log unavailable. Could not create the file \u201C" +
                               folderPath + "/Keypads "))
      << next;
  EXPECT_TRUE(next.ends_with(".csv\u201D: Permission denied.")) << next;
  EXPECT_EQ(running, "running next: 1");
}

TEST_F(SessionFolder, SessionsFolderThatCannotBeMadeLeavesTheSessionWithoutALog) {
  // A plain file where a folder should be.
  std::ofstream(folder.path() / "Veltrow") << "not a folder";
  PosixSessionFiles files(sessions().string());
  EngineRig rig(files, report);
  rig.assignSixPads();
  rig.start();
  EXPECT_EQ(rig.monitor.logError(), "Session log unavailable. Could not create the folder \u201C" +
                                        sessions().string() + "\u201D: Not a directory.");
  EXPECT_FALSE(rig.monitor.logURL().has_value());
  rig.sample();
  rig.sample();
  EXPECT_TRUE(rig.monitor.running());
  EXPECT_EQ(rig.monitor.frames().size(), 3u);
  EXPECT_EQ(rig.monitor.readings().size(), 6u);
  rig.monitor.stop();
  EXPECT_EQ(rig.kinds().front(), "Session started");
  EXPECT_EQ(rig.kinds().back(), "Session stopped");
}

TEST_F(SessionFolder, NameCollisionRefusesTheLogAndLeavesTheOtherFileAlone) {
  PosixSessionFiles files(sessions().string());
  const TimePoint start = TimePoint{std::chrono::seconds{1'741'944'413}};
  const Uuid tag = *Uuid::parse("4F1C2A00-0000-4000-8000-000000000001");
  SessionLog first;
  ASSERT_EQ(first.open(files, start, tag), std::nullopt);
  ASSERT_EQ(first.write("\"row\"\r\n"), std::nullopt);
  const std::string path = *first.path();
  EXPECT_EQ(fs::path(path).filename(), "Keypads 2025-03-14T09-26-53Z 4F1C2A.csv");

  SessionLog second;
  EXPECT_EQ(second.open(files, start, tag),
            "Session log unavailable. Could not create the file \u201C" + path + "\u201D: File exists.");
  EXPECT_FALSE(second.isOpen());
  EXPECT_EQ(second.write("\"other\"\r\n"), std::nullopt);
  EXPECT_EQ(contents(path), std::string(SessionCSV::header()) + "\"row\"\r\n");
}

TEST_F(SessionFolder, PlantedLinkUnderTheNextNameIsNotFollowed) {
  PosixSessionFiles files(sessions().string());
  const TimePoint start = TimePoint{std::chrono::seconds{1'741'944'413}};
  const Uuid tag = *Uuid::parse("4F1C2A00-0000-4000-8000-000000000001");
  fs::create_directories(sessions());
  const fs::path victim = folder.path() / "victim.txt";
  std::ofstream(victim) << "keep me";
  fs::create_symlink(victim, sessions() / SessionLog::fileName(start, tag));

  SessionLog log;
  const auto error = log.open(files, start, tag);
  ASSERT_TRUE(error.has_value());
  EXPECT_TRUE(error->starts_with("Session log unavailable. Could not create the file \u201C")) << *error;
  EXPECT_EQ(contents(victim), "keep me");
}

}  // namespace
}  // namespace veltrow::integration
