/*
 * Runs SessionLog over PosixSessionFiles on a real file system, in a fresh temporary folder for
 * each test. A log is opened from a start time and a tag, takes rows and is closed; a call that
 * succeeds returns nullopt and one that fails returns the full message for the user. The tests
 * compare the bytes on disk after each stage and force failures with existing files, links,
 * permissions and removed files. The last two run in a child process under a file-size limit,
 * because that limit holds for a whole process.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "model/wifi_reading.h"
#include "platform/posix/posix_session_files.h"
#include "sessionlog/internet_time.h"
#include "sessionlog/session_csv.h"
#include "sessionlog/session_log.h"

namespace veltrow {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const TimePoint kStart = parseInternetTime("2025-03-14T09:26:53Z").value();
const Uuid kTag = Uuid::parse("4F1C2A77-0000-4000-8000-000000000000").value();
// The name that kStart and kTag lead to: the time with hyphens for colons, which keeps it to the
// second, then the first six digits of the tag.
const std::string kName = "Keypads 2025-03-14T09-26-53Z 4F1C2A.csv";

std::string contents(const fs::path& file) {
  // Binary, so the CRLF line ends are compared as written. A file that cannot be opened reads as
  // an empty string, not as an error.
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PosixSessionFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so it needs a string it may change, and root is
    // taken from it only afterwards.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "veltrow-sessionlog-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    // Left uncreated along with its parents, so that opening a log has to make all three levels.
    // Tests that need the folder beforehand create it themselves.
    sessions = root / "Application Support" / "Veltrow" / "Sessions";
  }
  void TearDown() override {
    std::error_code ignored;
    // One test takes away write permission on the sessions folder, and without it the files inside
    // could not be removed. The error code keeps a failed cleanup from throwing.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
    if (fs::exists(sessions))
      fs::permissions(sessions, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
  }

  fs::path root;
  fs::path sessions;
};

TEST_F(PosixSessionFilesTest, CreatesTheFoldersAndAFileHoldingTheHeader) {
  PosixSessionFiles files(sessions.string());
  SessionLog log;
  ASSERT_EQ(log.open(files, kStart, kTag), std::nullopt);
  const fs::path file = sessions / kName;
  EXPECT_EQ(log.path(), file.string());
  EXPECT_TRUE(fs::is_directory(sessions));
  EXPECT_EQ(contents(file), SessionCSV::header());

  const std::string row =
      SessionCSV::row(kStart, "", "Session started", "Monitoring every three seconds.", nullptr,
                      nullptr, WiFiReading{}, std::nullopt);
  EXPECT_EQ(log.write(row), std::nullopt);
  EXPECT_EQ(contents(file), std::string(SessionCSV::header()) + row)
      << "appends reach the file without a flush";
  EXPECT_EQ(log.write(row), std::nullopt);
  EXPECT_EQ(log.close(), std::nullopt);
  EXPECT_EQ(contents(file), std::string(SessionCSV::header()) + row + row);

  // A second session in the same folder.
  SessionLog next;
  // The tag is the same, but one second more gives another file name; with an equal start the name
  // would be taken and the open would fail.
  ASSERT_EQ(next.open(files, kStart + 1s, kTag), std::nullopt);
  EXPECT_TRUE(fs::exists(sessions / "Keypads 2025-03-14T09-26-54Z 4F1C2A.csv"));
}

// Each write asks for a sync that runs beside the caller; closing waits for the last one, and
// nothing is lost or reordered on the way.
TEST_F(PosixSessionFilesTest, EverySampleSyncedBesideTheCallerAndWholeAtClose) {
  PosixSessionFiles files(sessions.string());
  SessionLog log;
  ASSERT_EQ(log.open(files, kStart, kTag), std::nullopt);
  std::string expected(SessionCSV::header());
  for (int i = 0; i < 300; ++i) {
    // Stamps lie three seconds apart without any waiting, and the index is in each row, so a lost
    // or swapped row would show in the comparison at the end.
    const std::string row = SessionCSV::row(kStart + std::chrono::seconds(3 * i), "", "Sample",
                                            std::to_string(i), nullptr, nullptr, WiFiReading{},
                                            std::nullopt);
    ASSERT_EQ(log.write(row), std::nullopt) << i;
    expected += row;
  }
  EXPECT_EQ(log.close(), std::nullopt);
  EXPECT_EQ(contents(sessions / kName), expected);
  EXPECT_EQ(log.write("late"), std::nullopt) << "a closed log writes nothing and says nothing";
  EXPECT_EQ(contents(sessions / kName), expected);
}

TEST_F(PosixSessionFilesTest, NeverOverwritesAnExistingFile) {
  fs::create_directories(sessions);
  // The temporary stream closes at the end of the statement, so the text is on disk before the log
  // tries the same name.
  std::ofstream(sessions / kName) << "earlier session";
  PosixSessionFiles files(sessions.string());
  SessionLog log;
  EXPECT_EQ(log.open(files, kStart, kTag),
            "Session log unavailable. Could not create the file \u201C" +
                (sessions / kName).string() + "\u201D: File exists.");
  EXPECT_FALSE(log.isOpen());
  EXPECT_EQ(contents(sessions / kName), "earlier session");
}

TEST_F(PosixSessionFilesTest, NeverFollowsAPlantedLink) {
  fs::create_directories(sessions);
  const fs::path target = root / "target.txt";
  std::ofstream(target) << "precious";
  // The first link leads to an existing file, the second to a missing one. A create that followed
  // links would write into the first target and bring the second into being; both must fail as if
  // a plain file held the name.
  fs::create_symlink(target, sessions / kName);
  const fs::path missing = root / "would-be-created.txt";
  fs::create_symlink(missing, sessions / "Keypads 2025-03-14T09-26-54Z 4F1C2A.csv");

  PosixSessionFiles files(sessions.string());
  SessionLog log;
  const auto error = log.open(files, kStart, kTag);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(*error, "Session log unavailable. Could not create the file \u201C" +
                        (sessions / kName).string() + "\u201D: File exists.");
  EXPECT_EQ(contents(target), "precious");

  EXPECT_TRUE(log.open(files, kStart + 1s, kTag).has_value()) << "a dangling link counts too";
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(PosixSessionFilesTest, FollowsAFolderLinkThatWasThereBefore) {
  // A user may keep the sessions on another disk behind a link; that is their choice.
  const fs::path elsewhere = root / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directories(sessions.parent_path());
  // Only the last folder is a link here. Links are refused for the log file itself, not for the
  // folder it goes into.
  fs::create_directory_symlink(elsewhere, sessions);
  PosixSessionFiles files(sessions.string());
  SessionLog log;
  ASSERT_EQ(log.open(files, kStart, kTag), std::nullopt);
  // Read by the real path, which shows that the file landed behind the link.
  EXPECT_EQ(contents(elsewhere / kName), SessionCSV::header());
}

TEST_F(PosixSessionFilesTest, ARemovedFileInterruptsTheLog) {
  // Writing on would succeed into a file nobody can open again.
  PosixSessionFiles files(sessions.string());
  SessionLog log;
  ASSERT_EQ(log.open(files, kStart, kTag), std::nullopt);
  fs::remove(sessions / kName);
  // An open descriptor would still accept the bytes after the name is gone, so the failure has to
  // come from noticing that the path no longer exists. The log closes and does not create the file
  // anew.
  EXPECT_EQ(log.write("\"row\"\r\n"),
            "Session log interrupted. Could not write to the file \u201C" +
                (sessions / kName).string() + "\u201D: No such file or directory.");
  EXPECT_FALSE(log.isOpen());
  EXPECT_FALSE(fs::exists(sessions / kName));
}

TEST_F(PosixSessionFilesTest, AFileInPlaceOfAFolderFails) {
  fs::create_directories(root / "Application Support");
  std::ofstream(root / "Application Support" / "Veltrow") << "not a folder";
  PosixSessionFiles files(sessions.string());
  SessionLog log;
  // The message names the whole folder that was asked for, not the component in the way.
  EXPECT_EQ(log.open(files, kStart, kTag),
            "Session log unavailable. Could not create the folder \u201C" + sessions.string() +
                "\u201D: Not a directory.");
}

TEST_F(PosixSessionFilesTest, AnUnwritableFolderFails) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  fs::create_directories(sessions);
  // Replaces the permissions: the folder can still be listed and entered, but no entry can be
  // added, so the failure comes at creating the file and not at the folder.
  fs::permissions(sessions, fs::perms::owner_read | fs::perms::owner_exec);
  PosixSessionFiles files(sessions.string());
  SessionLog log;
  EXPECT_EQ(log.open(files, kStart, kTag),
            "Session log unavailable. Could not create the file \u201C" +
                (sessions / kName).string() + "\u201D: Permission denied.");
}

TEST_F(PosixSessionFilesTest, RejectsNamesThatAreNotPlainFileNames) {
  PosixSessionFiles files(sessions.string());
  for (std::string_view name : {"", ".", "..", "../escape.csv", "a/b.csv"}) {
    // Calls create directly, since SessionLog builds its own names and would not produce these.
    // Each is refused with the text for EINVAL and no file object.
    const NewSessionFile result = files.create(name, "header\r\n");
    EXPECT_EQ(result.file, nullptr) << name;
    EXPECT_EQ(result.error,
              "Could not create the file \u201C" + std::string(name) + "\u201D: Invalid argument.");
  }
  EXPECT_FALSE(fs::exists(root / "escape.csv"));
}

// The file-size limit makes the kernel refuse writes past a few bytes, which stands in for a
// full disk. It runs in a child process so the limit binds nothing else.
void writeUnderSizeLimit(const fs::path& folder, rlim_t limit, bool appendRows) {
  // The default action of this signal ends the process. Ignored, it lets the write fail with
  // EFBIG, which the log can then report.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  // Each check leaves with its own code, so the status tells which one failed. _Exit also skips
  // destructors and the test framework's own shutdown in the child.
  if (::getrlimit(RLIMIT_FSIZE, &before) != 0) std::_Exit(2);
  // Lowers only the soft limit. With the hard limit kept, the process may raise it again before it
  // prints.
  const rlimit cap{limit, before.rlim_max};
  if (::setrlimit(RLIMIT_FSIZE, &cap) != 0) std::_Exit(3);
  PosixSessionFiles files(folder.string());
  SessionLog log;
  auto error = log.open(files, kStart, kTag);
  if (appendRows) {
    if (error) std::_Exit(4);
    const std::string rows(400, 'x');
    // With 100 bytes left after the header, these 400 can only go in part, so both the error and
    // the cutting back are exercised.
    error = log.write(rows);
    if (!error || log.isOpen()) std::_Exit(5);
    // The piece of the rows that got in is cut off again, so the file ends with a whole row.
    const auto size = fs::file_size(folder / kName);
    if (size != SessionCSV::header().size()) std::_Exit(9);
    // Nothing more is written after the failure.
    if (log.write("more") || fs::file_size(folder / kName) != size) std::_Exit(6);
  } else if (!error || fs::exists(folder / kName)) {
    // Reached when the header was expected to fail but the open succeeded, or when it failed and
    // left a file behind.
    std::_Exit(7);
  }
  // The captured output is a file too; lift the limit before reporting.
  if (::setrlimit(RLIMIT_FSIZE, &before) != 0) std::_Exit(8);
  // The parent matches its pattern against stderr. Both branches have exited if there was no
  // error, so the value is present.
  std::fputs(error->c_str(), stderr);
  std::_Exit(0);
}

TEST_F(PosixSessionFilesTest, AFailedAppendStopsTheLog) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style runs this test again in a new process, SetUp included, so the child has a
  // temporary folder of its own. The pattern therefore leaves open what comes before Sessions.
  EXPECT_EXIT(writeUnderSizeLimit(sessions, SessionCSV::header().size() + 100, true),
              ::testing::ExitedWithCode(0),
              "^Session log interrupted\\. Could not write to the file .*/Sessions/Keypads "
              "2025-03-14T09-26-53Z 4F1C2A\\.csv.*: File too large\\.$");
}

TEST_F(PosixSessionFilesTest, AHeaderThatCannotBeWrittenLeavesNoFile) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A limit of zero refuses even the first byte but not the creation of the empty file. Hence the
  // message speaks of writing, while the log counts as unavailable and not as interrupted.
  EXPECT_EXIT(writeUnderSizeLimit(sessions, 0, false), ::testing::ExitedWithCode(0),
              "^Session log unavailable\\. Could not write to the file .*: File too large\\.$");
}

}  // namespace
}  // namespace veltrow
