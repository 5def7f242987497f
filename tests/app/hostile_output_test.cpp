// The built veltrow-cli on hostile files and on output that cannot be written, as a user's
// shell would run it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli_test_support.h"

namespace veltrow::cli {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

bool holdsControls(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return true;
  }
  return text.find("\xc2\x9b") != std::string::npos;
}

class HostileOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "veltrow-hostile-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  struct Run {
    int status = -1;
    std::string out;
    std::string err;
  };

  // `arguments` are shell words, already quoted where needed; `out` "" captures stdout.
  Run run(const std::string& arguments, const std::string& out = "") const {
    const fs::path outFile = root / "out.txt";
    const fs::path errFile = root / "err.txt";
    const std::string command = "HOME='" + root.string() + "' XDG_DATA_HOME='" +
                                (root / "data").string() + "' XDG_CONFIG_HOME='" +
                                (root / "config").string() + "' '" + VELTROW_CLI + "' " +
                                arguments + " > " + (out.empty() ? outFile.string() : out) +
                                " 2> '" + errFile.string() + "'";
    const int raw = std::system(command.c_str());
    Run r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (out.empty()) r.out = read(outFile);
    r.err = read(errFile);
    return r;
  }

  fs::path root;
};

TEST_F(HostileOutputTest, ControlCharactersFromFilesReachTheTerminalEscaped) {
  // A "Keypad" cell and a device name holding a screen erase, a window title (OSC ended by
  // BEL), a C1 CSI and a line feed; the CSV quotes the line feed as the format allows.
  const std::string hostile = "\x1b[2J\x1b]0;owned\x07\xc2\x9b\n";
  const fs::path csv = root / "hostile.csv";
  write(csv, replaced(read(fixture("session.csv")), "\"Keypad 2\"",
                      "\"Keypad 2" + hostile + "\""));
  const fs::path json = root / "hostile.json";
  write(json, replaced(read(fixture("report.json")), "\"Judge Pad 1\"",
                       "\"Judge \\u001b[2J\\u001b]0;owned\\u0007\\u009b\\n Pad 1\""));
  const std::string shown = "\\x1b[2J\\x1b]0;owned\\x07\\u009b\\x0a";

  struct Case {
    const char* name;
    std::string arguments;
    std::string expected;  // the escaped text, on one row
  };
  const std::vector<Case> cases = {
      {"summarize", "summarize '" + csv.string() + "'", "Keypad 2" + shown},
      {"summarize, several files",
       "summarize '" + fixture("session.csv") + "' '" + csv.string() + "'", "Keypad 2" + shown},
      {"report", "report '" + json.string() + "'", "Judge " + shown + " Pad 1"},
  };
  for (const Case& c : cases) {
    const Run r = run(c.arguments);
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
    EXPECT_FALSE(holdsControls(r.out)) << c.name << ": " << r.out;
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.name << ": " << r.out;
    // The escaped row is still one row of the table.
    std::istringstream lines(r.out);
    std::string line;
    bool whole = false;
    while (std::getline(lines, line)) {
      if (line.find(c.expected) != std::string::npos) whole = true;
    }
    EXPECT_TRUE(whole) << c.name;
  }
  // JSON carries the exact characters, escaped by the JSON writer.
  const Run j = run("summarize --json '" + csv.string() + "'");
  EXPECT_EQ(j.status, 0) << j.err;
  EXPECT_NE(j.out.find("\"Keypad 2\\u001b[2J\\u001b]0;owned\\u0007\xc2\x9b\\n\""),
            std::string::npos)
      << j.out;
}

TEST_F(HostileOutputTest, OutputThatCannotBeWrittenIsAFailure) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const std::string session = "'" + fixture("session.csv") + "'";
  const std::string sessions = "'" + (root / "sessions").string() + "'";
  struct Case {
    const char* name;
    std::string arguments;
    std::string message = "veltrow-cli: Could not write the output: No space left on device.\n";
  };
  const std::vector<Case> cases = {
      {"summarize", "summarize " + session},
      {"summarize --json", "summarize --json " + session},
      {"summarize, several files", "summarize " + session + " " + session},
      {"report", "report '" + fixture("report.json") + "'"},
      {"report --json", "report --json '" + fixture("report.json") + "'"},
      {"help", "--help"},
      // The live view flushes every sample, so the reason is long gone by the end.
      {"monitor", "monitor --simulate --virtual-time --duration 6 --sessions-dir " + sessions,
       "veltrow-cli: Could not write the output.\n"},
  };
  for (const Case& c : cases) {
    const Run r = run(c.arguments, "/dev/full");
    EXPECT_EQ(r.status, 1) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos)
        << c.name << ": " << r.err;
  }
  // The session itself was kept, whatever happened to the view of it.
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(root / "sessions")) {
    if (entry.path().extension() == ".csv") ++files;
  }
  EXPECT_EQ(files, 1u);
}

// A stream that refuses every byte, as a full disk does.
class FullBuffer final : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(OutputCheck, AFailedStreamTurnsSuccessIntoFailureAndKeepsWorse) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
  };
  const std::vector<Case> cases = {
      {{"summarize", fixture("session.csv")}, 1},
      {{"report", fixture("report.json")}, 1},
      {{"summarize", fixture("session.csv"), fixture("missing.csv")}, 2},
  };
  for (const Case& c : cases) {
    FullBuffer full;
    std::ostream out(&full);
    std::ostringstream err;
    EXPECT_EQ(runCli(c.arguments, out, err, false, runLiveCommand), c.status)
        << c.arguments.front();
    EXPECT_NE(err.str().find("veltrow-cli: Could not write the output"), std::string::npos)
        << c.arguments.front() << ": " << err.str();
  }
}

}  // namespace
}  // namespace veltrow::cli
