// The offline commands of the built program on files no session log wrote, each run in a child
// with its address space and its time bounded: any of them must end at once, in little memory,
// with its message and exit status.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// Feeds the command-line program input that is huge, random, endless, blocking or no file at all,
// and compares its exit status and error text exactly. The fixture gives the test a folder, the
// test fills it with the odd files, and a table pairs each command with its expected result.
// runLimited forks, sets the limits in the child, replaces the child with the program and turns
// its end into an Outcome. The cases run one after another because they share a single error file.
extern char** environ;

namespace {

// A status of -1 remains when the fork or the wait failed; no expected status equals it, so such a
// case cannot pass.
struct Outcome {
  int status = -1;  // the exit status, or 128 + the signal that ended the child
  std::string err;
};

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// The feature test stands in a nested #if because a compiler without __has_feature could not parse
// it in the same condition as the defined() check.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Runs veltrow-cli with `arguments` under a 1 GiB address space (none under the sanitizers,
// which reserve terabytes) and a 30-second alarm that outlives the exec.
Outcome runLimited(const std::vector<std::string>& arguments, const std::filesystem::path& err) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (!kSanitized) {
      const rlim_t bytes = rlim_t{1} << 30;
      // Soft and hard limit are equal, so the program cannot raise its own bound after the exec.
      const rlimit limit{bytes, bytes};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    ::alarm(30);
    // The error file is truncated on each run, so a message from an earlier case cannot satisfy a
    // later one.
    const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    std::vector<std::string> words{VELTROW_CLI};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execve(VELTROW_CLI, argv.data(), environ);
    ::_exit(127);
  }
  Outcome outcome;
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return outcome;
  // An ordinary exit with 2 gives 2, while an alarm that runs out ends the child by SIGALRM, 14 on
  // Linux, and gives 142.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::ifstream in(err);
  outcome.err.assign(std::istreambuf_iterator<char>(in), {});
  return outcome;
}

class HostileFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs out of each other's folder.
    folder = std::filesystem::temp_directory_path() /
             ("veltrow-hostile-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::filesystem::path folder;
};

TEST_F(HostileFilesTest, OfflineCommandsEndAtOnceInBoundedMemory) {
  const std::string sparse = (folder / "sparse.csv").string();
  std::ofstream(sparse) << "Time,Position,Record,Keypad,Signal dBm,Wi-Fi signal dBm,Wi-Fi noise "
                           "dBm\r\n";
  // The file reports 512 GiB behind a single header row, far above the 1 GiB address space, so
  // loading it whole would fail.
  std::filesystem::resize_file(sparse, std::uintmax_t{512} << 30);  // holes cost no disk
  const std::string nul = (folder / "nul.csv").string();
  // The braces matter: with parentheses this line would declare a stream named `nul` instead of
  // creating the file. The resize then fills it with 64 MiB of zero bytes, without one line end.
  std::ofstream{nul};
  std::filesystem::resize_file(nul, std::uintmax_t{64} << 20);
  const std::string noise = (folder / "noise.csv").string();
  {
    // The fixed seed gives the same 4 MiB on every run, so a failure can be repeated.
    std::mt19937 random(13);
    std::string bytes(4u << 20, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    std::ofstream(noise, std::ios::binary) << bytes;
  }
  const std::string fifo = (folder / "fifo.csv").string();
  // Nothing ever writes to this pipe, so a plain blocking open for reading would hang until the
  // alarm.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string loop = (folder / "loop.csv").string();
  // The link points to itself, so resolving it fails with the system's own loop error.
  std::filesystem::create_symlink(loop, loop);
  const std::string dir = folder.string();

  const std::string format = "Choose a Veltrow session CSV containing signal samples.\n";
  auto cannotRead = [](const std::string& file, const std::string& reason) {
    return "Could not read the file \u201C" + file + "\u201D: " + reason + ".\n";
  };
  auto noScenario = [](const std::string& file, const std::string& reason) {
    return "Could not read the scenario \u201C" + file + "\u201D: " + reason + ".\n";
  };
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string err;
  };
  // Status 1 goes with a file that could be read but holds no session samples, and status 2 with a
  // path that is refused or cannot be read.
  const Case cases[] = {
      {{"summarize", sparse}, 1, format},
      {{"summarize", nul}, 1, format},
      {{"summarize", noise}, 1, format},
      {{"summarize", "/dev/zero"}, 2, cannotRead("/dev/zero", "Not a regular file")},
      {{"summarize", fifo}, 2, cannotRead(fifo, "Not a regular file")},
      {{"summarize", dir}, 2, cannotRead(dir, "Is a directory")},
      {{"summarize", loop}, 2, cannotRead(loop, "Too many levels of symbolic links")},
      {{"summarize", "--json", fifo}, 2, cannotRead(fifo, "Not a regular file")},
      {{"report", "/dev/zero"}, 2, cannotRead("/dev/zero", "Not a regular file")},
      {{"report", fifo}, 2, cannotRead(fifo, "Not a regular file")},
      {{"report", loop}, 2, cannotRead(loop, "Too many levels of symbolic links")},
      {{"monitor", "--simulate=" + fifo}, 2, noScenario(fifo, "Not a regular file")},
      {{"monitor", "--simulate=/dev/zero"}, 2, noScenario("/dev/zero", "Not a regular file")},
      {{"monitor", "--simulate=" + dir}, 2, noScenario(dir, "Is a directory")},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& a : c.arguments) label += a + " ";
    const Outcome outcome = runLimited(c.arguments, folder / "err.txt");
    EXPECT_EQ(outcome.status, c.status) << label << outcome.err;
    // The whole text must match, so one extra line on the error stream fails the case too.
    EXPECT_EQ(outcome.err, c.err) << label;
  }
}

}  // namespace
