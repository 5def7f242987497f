#include "app/cli/session_report_command.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>

#include <filesystem>
#include <iterator>
#include <memory>
#include <thread>

#include <QGuiApplication>
#include <sstream>

#include "app/cli_test_support.h"
#include "app/report_test_support.h"
#include "report/pdf_report.h"
#include "report/session_text.h"
#include "sessionlog/recorded_session.h"

namespace veltrow::cli {
namespace {

namespace fs = std::filesystem;

// Every test runs with a paper locale of its choosing and a data folder of its own.
class SessionReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch.path().empty());
    set("LC_ALL", "de_DE.UTF-8");
    set("XDG_DATA_HOME", (scratch.path() / "data").string());
    csv = scratch.path() / "Keypads 2025-03-14.csv";
    fs::copy_file(fixture("session.csv"), csv);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  void set(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  std::vector<fs::path> files() const {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(scratch.path())) {
      if (entry.is_regular_file()) out.push_back(entry.path().filename());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  ScratchFolder scratch;
  fs::path csv;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(SessionReportTest, FiguresIncidentsAndHashOfTheFixture) {
  const CliRun run = runCommand({"session-report", csv.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  const fs::path pdf = scratch.path() / "Keypads 2025-03-14.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  const std::string text = pdfText(pdf);

  EXPECT_NE(text.find("Keypad session report"), std::string::npos) << text;
  EXPECT_EQ(countMatches(text, R"(File\s+Keypads 2025-03-14\.csv)"), 1u) << text;
  EXPECT_EQ(countMatches(text, R"(First sample\s+2025-03-14 09:26:53 UTC)"), 1u);
  EXPECT_EQ(countMatches(text, R"(Last sample\s+2025-03-14 09:27:02 UTC)"), 1u);
  EXPECT_EQ(countMatches(text, R"(Duration\s+9 s)"), 1u);
  // Keypad 1: 2 of its 3 samples read "Connected", one outage of 3 s, −60 / −59 / −58 dBm.
  EXPECT_EQ(countMatches(text, R"(Keypad 1\s+66\.7 %\s+1\s+3 s\s+-60 dBm\s+-59 dBm\s+-58 dBm)"), 1u)
      << text;
  // Keypad 2 is an advertisement only: never connected, yet no keypad that failed.
  EXPECT_EQ(countMatches(text, R"(Keypad 2\s+0 %\s+0\s+—\s+-71 dBm\s+-70 dBm\s+-69 dBm)"), 1u);
  EXPECT_EQ(countMatches(text, R"(Tag · 1096E0; Signal only 100 %)"), 1u);
  EXPECT_EQ(countMatches(text, "Never connected"), 0u);
  EXPECT_NE(text.find("C4:7C:8D:6A:11:01 · Judge Pad 1"), std::string::npos);
  EXPECT_EQ(countMatches(text, R"(Incidents \(2\))"), 1u);
  EXPECT_EQ(countMatches(text, R"(2025-03-14 09:26:56\s+Disconnected\s+Keypad 1 · C4:7C:8D:6A:11:01 · Judge Pad 1\s+Table 2)"), 1u)
      << text;
  // The return is told in the drop's row.
  EXPECT_EQ(countMatches(text, R"(Reconnected 09:26:59, after 3 s\. Before the drop: signal -58 dBm; Wi-Fi noise -90 dBm \(session median -90 dBm\); 3)"), 1u)
      << text;

  // The hash is the one sha256sum prints, on the first page and in every footer.
  const ProgramRun sum = runProgram("sha256sum " + quoted(csv));
  ASSERT_EQ(sum.status, 0);
  const std::string hash = sum.out.substr(0, 64);
  // The timeline fills the first page; the incidents start the second.
  EXPECT_EQ(countMatches(text, "SHA-256 " + hash), 2u) << text;  // the footers
  EXPECT_EQ(countMatches(text, R"(SHA-256 of the file\s+)" + hash), 1u);
  EXPECT_EQ(countMatches(text, "Page 1 of 2"), 1u);
  EXPECT_EQ(countMatches(text, "Page 2 of 2"), 1u);

  // Every font embedded, the paper of the locale.
  const ProgramRun fonts = runProgram("pdffonts " + quoted(pdf));
  ASSERT_EQ(fonts.status, 0);
  std::istringstream lines(fonts.out);
  std::string line;
  int listed = 0;
  while (std::getline(lines, line)) {
    if (++listed <= 2) continue;  // the heading and its rule
    std::istringstream columns(line);
    std::vector<std::string> cells{std::istream_iterator<std::string>(columns), {}};
    ASSERT_GE(cells.size(), 7u) << line;
    EXPECT_EQ(cells[cells.size() - 5], "yes") << line;  // emb
    EXPECT_EQ(cells[cells.size() - 3], "yes") << line;  // uni: the text can be copied
  }
  EXPECT_GE(listed, 4) << fonts.out;
  const ProgramRun info = runProgram("pdfinfo " + quoted(pdf));
  EXPECT_EQ(countMatches(info.out, R"(Page size:\s+595 x 842 pts \(A4\))"), 1u)
      << info.out;

  // The charts are drawn, after the summary page: the Wi-Fi signal (blue) and noise (orange)
  // traces, far more of them than the legend's two names and dots.
  const QImage page = pdfPage(pdf, 2, 50, scratch.path());
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(pixelsNear(page, page.rect(), qRgb(0x1D, 0x7B, 0xF2)), 150);
  EXPECT_GT(pixelsNear(page, page.rect(), qRgb(0xF0, 0x8C, 0x00)), 100);
}

TEST_F(SessionReportTest, LetterWhereTheLocaleUsesIt) {
  set("LC_ALL", "en_US.UTF-8");
  const fs::path pdf = scratch.path() / "out.pdf";
  ASSERT_EQ(runCommand({"session-report", csv.string(), "-o", pdf.string()}).status, 0);
  const ProgramRun info = runProgram("pdfinfo " + quoted(pdf));
  EXPECT_EQ(countMatches(info.out, R"(Page size:\s+612 x 792 pts \(letter\))"), 1u) << info.out;
}

TEST_F(SessionReportTest, SessionWithoutIncidentsSaysSo) {
  report::SessionText session;
  session.sample(0, "Keypad 1", "-60").sample(3, "Keypad 1", "-61");
  {
    std::ofstream(csv, std::ios::binary | std::ios::trunc) << session.text();
  }
  const fs::path pdf = scratch.path() / "quiet.pdf";
  ASSERT_EQ(runCommand({"session-report", csv.string(), "--output=" + pdf.string()}).status, 0);
  const std::string text = pdfText(pdf);
  EXPECT_EQ(countMatches(text, "No incidents were recorded in this session\\."), 1u) << text;
  EXPECT_EQ(countMatches(text, R"(Keypad 1\s+100 %\s+0\s+—\s+-61 dBm\s+-61 dBm\s+-60 dBm)"), 1u)
      << text;
}

// A keypad that never connected is in the table, the legend and the facts; a swap gives the
// slot a second row and an entry among the incidents; status rows are listed apart, in the
// window's words.
TEST_F(SessionReportTest, NeverConnectedKeypadsAndSwapsAreShown) {
  report::SessionText session;
  session.event(0, "Bluetooth status", "Bluetooth on");
  session.event(0, "Connection report", "Mac connection readings available.");
  for (int t = 0; t <= 600; t += 3) {
    session.pad(t, "Keypad 1", t < 300 ? "C4:01 · Pad A" : "C4:02 · Pad B", "Connected", "-60");
    session.pad(t, "Keypad 2", "C4:03 · Pad C", "Disconnected", "");
  }
  {
    std::ofstream(csv, std::ios::binary | std::ios::trunc) << session.text();
  }
  const fs::path pdf = scratch.path() / "swap.pdf";
  ASSERT_EQ(runCommand({"session-report", csv.string(), "-o", pdf.string()}).status, 0);
  const std::string text = pdfText(pdf);
  EXPECT_EQ(countMatches(text, R"(Never connected\s+Keypad 2 \(C4:03 · Pad C\))"), 1u) << text;
  EXPECT_EQ(countMatches(text, R"(Keypad 2\s+0 %\s+0\s+10 min 00 s\*)"), 1u) << text;
  EXPECT_EQ(countMatches(text, R"(C4:03 · Pad C; never connected)"), 1u) << text;
  EXPECT_EQ(countMatches(text, R"(● Keypad 2)"), 1u) << text;
  EXPECT_EQ(countMatches(text, R"(Keypad 1\s+100 %\s+0\s+—)"), 2u) << text;
  EXPECT_EQ(countMatches(text, R"(C4:02 · Pad B, from 09:25:00)"), 1u) << text;
  EXPECT_EQ(countMatches(text, R"(09:25:00\s+Keypad swapped\s+Keypad 1 · C4:01 · Pad A → C4:02 · Pad B)"), 1u)
      << text;
  EXPECT_EQ(countMatches(text, R"(Incidents \(1\))"), 1u) << text;
  EXPECT_EQ(countMatches(text, R"(Status \(2\))"), 1u) << text;
  EXPECT_EQ(countMatches(text, "Connection readings of this computer available\\."), 1u) << text;
  EXPECT_EQ(countMatches(text, "Mac"), 0u) << text;
}

// Emoji and symbols come from a fallback font embedded with the rest; a line break in a name
// starts a line.
TEST_F(SessionReportTest, EmojiRightToLeftAndLineBreaksAreDrawn) {
  report::SessionText session;
  const std::string rtl = "\u05E9\u05D5\u05DC\u05D7\u05DF";
  session.pad(0, "Keypad 1", "C4:01 · Pad \U0001F3AF", "Connected", "-60", "", rtl);
  session.event(1, "Position marked", "", rtl);
  session.event(2, "Missed press reported", "Keypad 1 · judge\nthree", rtl);
  session.pad(3, "Keypad 1", "C4:01 · Pad \U0001F3AF", "Connected", "-60", "", rtl);
  {
    std::ofstream(csv, std::ios::binary | std::ios::trunc) << session.text();
  }
  const fs::path pdf = scratch.path() / "texts.pdf";
  ASSERT_EQ(runCommand({"session-report", csv.string(), "-o", pdf.string()}).status, 0);
  const std::string text = pdfText(pdf);
  // Two lines, not one word.
  EXPECT_EQ(countMatches(text, "judge ?three"), 0u) << text;
  EXPECT_EQ(countMatches(text, "three"), 1u) << text;
  // The target is drawn, from the fallback font (poppler gives no text for it).
  const ProgramRun fonts = runProgram("pdffonts " + quoted(pdf));
  EXPECT_NE(fonts.out.find("Symbola"), std::string::npos) << fonts.out;
}

TEST_F(SessionReportTest, ReplacesAnExistingReportOnSuccess) {
  const fs::path pdf = scratch.path() / "out.pdf";
  std::ofstream(pdf) << "old";
  ASSERT_EQ(runCommand({"session-report", csv.string(), "-o", pdf.string()}).status, 0);
  EXPECT_EQ(fileText(pdf).substr(0, 5), "%PDF-");
  EXPECT_EQ(files(), (std::vector<fs::path>{"Keypads 2025-03-14.csv", "out.pdf"}));
  EXPECT_EQ(fs::status(pdf).permissions() & fs::perms::others_read, fs::perms::others_read);
}

// A file that is no session, a torn one and a missing one: the same message as summarize,
// no file left behind and an existing report untouched.
TEST_F(SessionReportTest, BadInputLeavesNoOutput) {
  const std::string whole = fileText(csv);
  struct Case {
    std::string name;
    std::optional<std::string> content;  // none: no such file
    int status;
  };
  const std::vector<Case> cases = {
      {"not a session", fileText(fixture("not_a_session.csv")), 1},
      {"only a torn row", whole.substr(0, whole.find('\n') + 12), 1},
      {"header only", std::string(whole.substr(0, whole.find('\n') + 1)), 1},
      {"empty", "", 1},
      {"missing", std::nullopt, 2},
  };
  const fs::path input = scratch.path() / "input.csv";
  const fs::path pdf = scratch.path() / "kept.pdf";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(input);
    if (c.content) std::ofstream(input, std::ios::binary) << *c.content;
    std::ofstream(pdf, std::ios::trunc) << "kept";
    const CliRun summary = runCommand({"summarize", input.string()});
    const CliRun run = runCommand({"session-report", input.string(), "-o", pdf.string()});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.status, summary.status);
    EXPECT_EQ(run.err, summary.err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(fileText(pdf), "kept");
    std::vector<fs::path> expected = {"Keypads 2025-03-14.csv", "kept.pdf"};
    if (c.content) expected.insert(expected.begin() + 1, "input.csv");
    EXPECT_EQ(files(), expected);
  }
  const CliRun format = runCommand({"session-report", fixture("not_a_session.csv"), "-o",
                                    pdf.string()});
  EXPECT_EQ(format.err, std::string(kGraphFormatDescription) + "\n");
}

// A torn last row costs that row only: the report is written from every complete row before it
// and says what was skipped.
TEST_F(SessionReportTest, ATornLastRowIsSkippedAndNoted) {
  const std::string whole = fileText(csv);
  const fs::path torn = scratch.path() / "torn.csv";
  std::ofstream(torn, std::ios::binary) << whole.substr(0, whole.find("Table 2") + 3);
  const fs::path pdf = scratch.path() / "torn.pdf";
  const CliRun run = runCommand({"session-report", torn.string(), "-o", pdf.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = pdfText(pdf);
  EXPECT_EQ(countMatches(text, "The last row was incomplete and was skipped\\."), 1u) << text;
}

// Input that is not a session file of rows is refused before it is held: a folder, a FIFO, a
// stretch of bytes with no line end.
TEST_F(SessionReportTest, HostileInputIsRefusedInBoundedMemory) {
  const fs::path fifo = scratch.path() / "pipe.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path zeros = scratch.path() / "zeros.csv";
  std::ofstream(zeros, std::ios::binary) << std::string(3 * 1024 * 1024, '\0');
  const fs::path pdf = scratch.path() / "never.pdf";
  for (const fs::path& input : {fifo, zeros, scratch.path()}) {
    SCOPED_TRACE(input.string());
    const CliRun summary = runCommand({"summarize", input.string()});
    const CliRun run = runCommand({"session-report", input.string(), "-o", pdf.string()});
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.status, summary.status);
    EXPECT_EQ(run.err, summary.err);
    EXPECT_FALSE(fs::exists(pdf));
  }
}

TEST_F(SessionReportTest, UnwritableTargetAndTheInputItself) {
  const fs::path missingFolder = scratch.path() / "no such folder" / "out.pdf";
  const CliRun run = runCommand({"session-report", csv.string(), "-o", missingFolder.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("Could not write the report \u201C" + missingFolder.string() + "\u201D: ",
                          0),
            0u)
      << run.err;
  EXPECT_FALSE(fs::exists(missingFolder.parent_path()));

  const CliRun self = runCommand({"session-report", csv.string(), "-o", csv.string()});
  EXPECT_EQ(self.status, 2);
  EXPECT_NE(self.err.find("would replace the session file itself"), std::string::npos);
  EXPECT_EQ(fileText(csv), fileText(fixture("session.csv")));
}

// `-o` naming something that is no regular file is a wrong call: the device, FIFO or folder
// stays what it was, nothing is left beside it.
TEST_F(SessionReportTest, ATargetThatIsNoRegularFileIsRefused) {
  const fs::path fifo = scratch.path() / "pipe.pdf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path folder = scratch.path() / "folder.pdf";
  fs::create_directory(folder);
  const fs::path link = scratch.path() / "link.pdf";
  fs::create_symlink(fifo, link);
  struct Case {
    fs::path target;
    std::string reason;
  };
  std::vector<Case> cases = {{fifo, "Not a regular file"},
                             {folder, "Is a directory"},
                             {link, "Not a regular file"}};
  if (fs::is_character_file("/dev/full")) cases.push_back({"/dev/full", "Not a regular file"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.string());
    const CliRun run = runCommand({"session-report", csv.string(), "-o", c.target.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "Could not write the report \u201C" + c.target.string() + "\u201D: " +
                           c.reason + ".\n");
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_directory(folder) && fs::is_empty(folder));
  EXPECT_TRUE(fs::is_symlink(link));
  if (fs::exists("/dev/full")) {
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
  }
  EXPECT_EQ(files(), (std::vector<fs::path>{"Keypads 2025-03-14.csv"}));
}

// Every write, the sync and the close are checked: whichever fails, the old report stays, no
// temporary file is left and the reason is given.
int gWritesBeforeFailure = 0;
ssize_t failingWrite(int fd, const void* bytes, std::size_t n) {
  if (gWritesBeforeFailure-- <= 0) {
    errno = ENOSPC;
    return -1;
  }
  return ::write(fd, bytes, std::min<std::size_t>(n, 4096));  // short writes on the way
}
ssize_t writeNothing(int, const void*, std::size_t) { return 0; }
int failingSync(int) {
  errno = EIO;
  return -1;
}
int failingClose(int fd) {
  ::close(fd);
  errno = EDQUOT;
  return -1;
}

TEST_F(SessionReportTest, AFailedWriteLeavesTheOldReport) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  std::unique_ptr<QGuiApplication> app;
  if (QCoreApplication::instance() == nullptr) app = std::make_unique<QGuiApplication>(argc, argv);
  struct Case {
    std::string name;
    report::ReportFileCalls calls;
    int writes;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"first write", {failingWrite, ::fsync, ::close}, 0, "No space left on device"},
      {"a later write", {failingWrite, ::fsync, ::close}, 3, "No space left on device"},
      {"a write of nothing", {writeNothing, ::fsync, ::close}, 0, "No space left on device"},
      {"sync", {::write, failingSync, ::close}, 0, "Input/output error"},
      {"close", {::write, ::fsync, failingClose}, 0, "Disk quota exceeded"},
  };
  const fs::path pdf = scratch.path() / "out.pdf";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(pdf, std::ios::trunc) << "old";
    gWritesBeforeFailure = c.writes;
    const auto error = report::writeSessionReport(csv, pdf, report::localReportSettings(), c.calls);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, report::kReportDomain);
    EXPECT_EQ(error->description,
              "Could not write the report \u201C" + pdf.string() + "\u201D: " + c.reason + ".");
    EXPECT_EQ(fileText(pdf), "old");
    EXPECT_EQ(files(), (std::vector<fs::path>{"Keypads 2025-03-14.csv", "out.pdf"}));
  }
}

// A disk that fills during the write, for real: a small tmpfs in a mount namespace of the
// program's own, which only root can make.
TEST_F(SessionReportTest, AFullDiskLeavesTheOldReportAndFails) {
  if (::geteuid() != 0 || runProgram("unshare -m true 2>/dev/null").status != 0) {
    GTEST_SKIP() << "needs root to mount a tmpfs";
  }
  const fs::path disk = scratch.path() / "disk";
  fs::create_directory(disk);
  // Room for the old report and part of a new one.
  const std::string script =
      std::string("mount -t tmpfs -o size=64k tmpfs ") + cli::quoted(disk) + " || exit 99; cd " + cli::quoted(disk) +
      " && printf old > out.pdf && head -c 45000 /dev/zero > filler && " +
      cli::quoted(VELTROW_CLI) + " session-report " + cli::quoted(csv) +
      " -o out.pdf 2>err; echo \"status $?\"; cat out.pdf; echo; grep -v QStandardPaths err; ls -A";
  const ProgramRun run = runProgram("unshare -m sh -c " + cli::quoted(script));
  ASSERT_NE(run.out.find("status"), std::string::npos) << run.out;
  EXPECT_EQ(run.out, "status 1\nold\nCould not write the report \u201Cout.pdf\u201D: No space "
                     "left on device.\nerr\nfiller\nout.pdf\n");
}

// The same file gives the same bytes, run after run, dated by its last sample or by
// SOURCE_DATE_EPOCH.
TEST_F(SessionReportTest, TheSameFileGivesTheSameBytes) {
  const fs::path first = scratch.path() / "first.pdf";
  const fs::path second = scratch.path() / "second.pdf";
  ASSERT_EQ(runCommand({"session-report", csv.string(), "-o", first.string()}).status, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  ASSERT_EQ(runProgram(cli::quoted(VELTROW_CLI) + " session-report " + cli::quoted(csv) + " -o " +
                       cli::quoted(second) + " 2>/dev/null")
                .status,
            0);
  EXPECT_EQ(fileText(first), fileText(second));
  const ProgramRun info = runProgram("pdfinfo -isodates " + quoted(first));
  EXPECT_EQ(countMatches(info.out, R"(CreationDate:\s+2025-03-14T09:27:02(Z|\+00))"), 1u)
      << info.out;
  set("SOURCE_DATE_EPOCH", "1700000000");
  ASSERT_EQ(runCommand({"session-report", csv.string(), "-o", second.string()}).status, 0);
  EXPECT_EQ(countMatches(runProgram("pdfinfo -isodates " + quoted(second)).out,
                         R"(CreationDate:\s+2023-11-14T22:13:20(Z|\+00))"),
            1u);
}

// The window writes its reports on a pool thread while the application runs on the main one.
TEST_F(SessionReportTest, WritesOnAWorkerThread) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  std::unique_ptr<QGuiApplication> app;
  if (QCoreApplication::instance() == nullptr) app = std::make_unique<QGuiApplication>(argc, argv);
  const fs::path pdf = scratch.path() / "threaded.pdf";
  std::optional<GraphReadError> failure = RecordedSession::formatError();
  std::thread worker(
      [&] { failure = report::writeSessionReport(csv, pdf, report::localReportSettings()); });
  worker.join();
  EXPECT_FALSE(failure) << failure->description;
  EXPECT_EQ(countMatches(pdfText(pdf), R"(Keypad 1 66\.7 % 1 3 s)"), 1u);
}

TEST(SessionReportArguments, Table) {
  struct Case {
    std::vector<std::string> arguments;
    std::variant<SessionReportOptions, UsageError> expected;
  };
  const std::vector<Case> cases = {
      {{"a.csv"}, SessionReportOptions{false, "a.csv", ""}},
      {{"a.csv", "-o", "b.pdf"}, SessionReportOptions{false, "a.csv", "b.pdf"}},
      {{"-o", "b.pdf", "a.csv"}, SessionReportOptions{false, "a.csv", "b.pdf"}},
      {{"--output=b.pdf", "a.csv"}, SessionReportOptions{false, "a.csv", "b.pdf"}},
      {{"--", "-o"}, SessionReportOptions{false, "-o", ""}},
      {{"--help"}, SessionReportOptions{true, "", ""}},
      {{}, UsageError{"Name one session CSV file."}},
      {{"a.csv", "-o"}, UsageError{"The option \u201C--output\u201D needs a value."}},
      {{"a.csv", "--output="}, UsageError{"The option \u201C--output\u201D needs a file name."}},
      {{"a.csv", "-o", "b", "-o", "c"}, UsageError{"The option \u201C--output\u201D is given twice."}},
      {{"a.csv", "b.csv"}, UsageError{"Unexpected argument \u201Cb.csv\u201D."}},
      {{"a.csv", "--json"}, UsageError{"Unknown option \u201C--json\u201D."}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseSessionReportArguments(c.arguments), c.expected) << ::testing::PrintToString(c.arguments);
  }
  EXPECT_EQ(sessionReportOutput({false, "/x/Keypads 1.csv", ""}), "/x/Keypads 1.pdf");
  EXPECT_EQ(sessionReportOutput({false, "/x/session", ""}), "/x/session.pdf");
  EXPECT_EQ(sessionReportOutput({false, "/x/a.csv", "b.pdf"}), "b.pdf");
  const CliRun help = runCommand({"session-report", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, sessionReportHelp());
  EXPECT_EQ(runCommand({"session-report"}).status, 2);
}

}  // namespace
}  // namespace veltrow::cli
