/*
 * Runs real fixture scripts through PosixProcessRunner and checks how each run ended, its status
 * and the output it collected. The cases cover normal exits, signals, launch failures, deadlines,
 * an output limit and parallel use. Many tests finish by asking the kernel whether a child process
 * remains, because a run must also reap what it started. That check looks at the whole test
 * process, so it only means something once every run has returned.
 */
#include "platform/posix/posix_process_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace veltrow {
namespace {

using End = ProcessResult::End;

std::string tool(const std::string& name) {
  return std::string(VELTROW_FIXTURES) + "/tools/" + name;
}

// A file that cannot be opened gives an empty string. diesSoon and the /proc check below rely on
// that to mean that the entry is absent.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// True when this process has no child left, reaped or not.
bool noChildLeft() {
  // waitpid returns 0 while a child still runs and a pid when it has just reaped a zombie. Only -1
  // with ECHILD proves there was none, so both other results count as a leftover.
  errno = 0;
  return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

// Waits (bounded) until process `pid`, not a child of ours, has died: it is gone or a zombie
// awaiting its new parent. False when it is still alive after a generous wait.
bool diesSoon(pid_t pid) {
  // 1000 rounds of 10 ms give the process about ten seconds.
  for (int i = 0; i < 1000; ++i) {
    const std::string stat = fileText("/proc/" + std::to_string(pid) + "/stat");
    if (stat.empty()) return true;
    // The state letter follows the program name in parentheses, and that name may itself contain
    // spaces or parentheses, so the search starts from the end. In "42 (a) b) Z" the last ')' is
    // at index 8 and the state at index 10.
    const auto close = stat.rfind(')');
    if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z')
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Points one of this process's standard streams at a pipe for the length of a test.
class StreamSwap {
 public:
  // For standard input the text goes into the pipe and the stream becomes its read end. For any
  // other stream the stream becomes the write end, and the read end is kept for received().
  StreamSwap(int stream, const std::string& input) : stream_(stream) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    saved_ = ::dup(stream_);
    if (stream_ == STDIN_FILENO) {
      // Nobody reads yet, so the input must fit in the pipe's buffer or this write would block.
      // Closing the write end afterwards makes a reader see the end of input after the text.
      EXPECT_EQ(::write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
      ::close(fds[1]);
      ::dup2(fds[0], stream_);
      ::close(fds[0]);
    } else {
      ::dup2(fds[1], stream_);
      ::close(fds[1]);
      reader_ = fds[0];
    }
  }
  // Restores the stream even when the test returns early, then closes the read end kept for an
  // output stream.
  ~StreamSwap() {
    restore();
    if (reader_ >= 0) ::close(reader_);
  }
  // May be called more than once: saved_ turns to -1 after the first call, so the one from the
  // destructor does nothing. Putting the old stream back also closes this process's last copy of
  // the swapped pipe end.
  void restore() {
    if (saved_ < 0) return;
    ::dup2(saved_, stream_);
    ::close(saved_);
    saved_ = -1;
  }
  // What arrived on a swapped output stream; call after restore().
  std::string received() {
    // The read end is made non-blocking below, so an empty pipe ends the loop even if some process
    // still holds the write end open.
    std::string text;
    ::fcntl(reader_, F_SETFL, O_NONBLOCK);
    char buffer[256];
    ssize_t n;
    while ((n = ::read(reader_, buffer, sizeof buffer)) > 0) text.append(buffer, n);
    return text;
  }

 private:
  int stream_;
  // Duplicate of the real stream, or -1 once it has been put back.
  int saved_ = -1;
  // Stays -1 when standard input is swapped, since there is nothing to collect then.
  int reader_ = -1;
};

TEST(PosixProcessRunner, PassesArgumentsAsTheyAreWithoutAShell) {
  PosixProcessRunner runner;
  // Each argument would change under a shell: split at the space, stripped of quotes, expanded or
  // dropped. The empty one must arrive too, and shows as the blank line at the end of the expected
  // output.
  const std::vector<std::string> arguments{"-timeout", "two words", "'quoted'",
                                           "$HOME;ls", "*",         ""};
  const ProcessResult result = runner.run(tool("print_arguments.sh"), arguments, 10);
  EXPECT_EQ(result, (ProcessResult{.end = End::exited,
                                   .status = 0,
                                   .output = "-timeout\ntwo words\n'quoted'\n$HOME;ls\n*\n\n"}));
  EXPECT_TRUE(result.succeeded());
  EXPECT_TRUE(noChildLeft());
}

TEST(PosixProcessRunner, ReadsAReportToItsEnd) {
  PosixProcessRunner runner;
  const ProcessResult result = runner.run(tool("fake_system_profiler.sh"),
                                          {"-timeout", "5", "-json", "SPBluetoothDataType"}, 10);
  EXPECT_TRUE(result.succeeded());
  EXPECT_EQ(result.output,
            fileText(std::string(VELTROW_FIXTURES) + "/bluetooth/two_controllers.json"));
}

TEST(PosixProcessRunner, ReportsTheExitStatusAndKeepsTheOutput) {
  PosixProcessRunner runner;
  const ProcessResult result = runner.run(tool("exit_1.sh"), {}, 10);
  EXPECT_EQ(
      result,
      (ProcessResult{.end = End::exited, .status = 1, .output = "{\"SPBluetoothDataType\" : ["}));
  EXPECT_FALSE(result.succeeded());
  EXPECT_TRUE(noChildLeft());
}

TEST(PosixProcessRunner, ReportsASignalTheToolGotElsewhere) {
  PosixProcessRunner runner;
  const ProcessResult result = runner.run(tool("kill_itself.sh"), {}, 10);
  // For a signalled end the status holds the signal number, not an exit code.
  EXPECT_EQ(result, (ProcessResult{.end = End::signalled, .status = SIGTERM, .output = "going\n"}));
  EXPECT_FALSE(result.succeeded());
}

TEST(PosixProcessRunner, ToolsThatCannotStartFailToLaunch) {
  PosixProcessRunner runner;
  const std::string notExecutable =
      std::string(VELTROW_FIXTURES) + "/bluetooth/two_controllers.json";
  // Four ways to fail: a missing file, a data file, a folder and an empty path. None may look like
  // a tool that ran and exited with an error.
  for (const std::string& path :
       {tool("no_such_tool"), notExecutable, std::string(VELTROW_FIXTURES), std::string()}) {
    SCOPED_TRACE(path);
    const ProcessResult result = runner.run(path, {}, 10);
    EXPECT_EQ(result.end, End::failedToLaunch);
    EXPECT_EQ(result.output, "");
    EXPECT_FALSE(result.succeeded());
  }
  EXPECT_TRUE(noChildLeft());
}

TEST(PosixProcessRunner, KillsAHangingToolAtTheDeadline) {
  PosixProcessRunner runner;
  const ProcessResult result = runner.run(tool("sleep_30s.sh"), {}, 1.0);
  EXPECT_EQ(result.end, End::deadline);
  // Output that arrived before the kill is kept.
  EXPECT_EQ(result.output, "started\n");
  EXPECT_FALSE(result.succeeded());
  EXPECT_TRUE(noChildLeft());
}

TEST(PosixProcessRunner, KillsAToolThatClosedItsOutputButKeepsRunning) {
  PosixProcessRunner runner;
  // The end of the output is not the end of the tool, so the deadline must also cover the wait for
  // its exit.
  const ProcessResult result = runner.run(tool("close_output_and_sleep.sh"), {}, 1.0);
  EXPECT_EQ(result.end, End::deadline);
  EXPECT_EQ(result.output, "closing\n");
  EXPECT_TRUE(noChildLeft());
}

TEST(PosixProcessRunner, EndsAHelperThatHoldsTheOutputOpen) {
  // Without /proc, diesSoon would read an empty stat and report any process as dead, so the check
  // would prove nothing.
  if (fileText("/proc/self/stat").empty()) GTEST_SKIP() << "needs /proc to watch the helper";
  PosixProcessRunner runner;
  const ProcessResult result = runner.run(tool("helper_holds_output.sh"), {}, 1.0);
  // The tool itself exited 0, but its output never ended: not a complete run.
  EXPECT_EQ(result.end, End::deadline);
  EXPECT_FALSE(result.succeeded());
  ASSERT_FALSE(result.output.empty());
  // The script prints its helper's pid, and stol would throw on empty output, hence the assertion
  // before it.
  const pid_t helper = static_cast<pid_t>(std::stol(result.output));
  // The helper is a grandchild, which waitpid cannot see, so noChildLeft alone would not notice it
  // surviving.
  EXPECT_TRUE(diesSoon(helper));
  EXPECT_TRUE(noChildLeft());
}

TEST(PosixProcessRunner, AZeroOrNegativeDeadlineKillsAtOnce) {
  PosixProcessRunner runner;
  for (double deadline : {0.0, -5.0}) {
    const ProcessResult result = runner.run(tool("sleep_30s.sh"), {}, deadline);
    EXPECT_EQ(result.end, End::deadline);
  }
  EXPECT_TRUE(noChildLeft());
}

TEST(PosixProcessRunner, ReadsFiftyMegabytesWithoutStalling) {
  PosixProcessRunner runner;
  const ProcessResult result = runner.run(tool("print_50_megabytes.sh"), {}, 120);
  // The size is 50 * 1024 * 1024 = 52428800 bytes. Counting as many 'x' characters shows that no
  // byte was lost or altered.
  ASSERT_EQ(result.end, End::exited);
  EXPECT_EQ(result.status, 0);
  ASSERT_EQ(result.output.size(), 52428800u);
  EXPECT_EQ(std::count(result.output.begin(), result.output.end(), 'x'), 52428800);
}

TEST(PosixProcessRunner, KillsAToolWhoseOutputPassesTheLimit) {
  // The limit is 1 MiB against 50 MiB of output. The long deadline leaves the limit as the
  // expected reason for the end.
  PosixProcessRunner runner(1024 * 1024);
  const ProcessResult result = runner.run(tool("print_50_megabytes.sh"), {}, 120);
  EXPECT_EQ(result.end, End::outputTooLarge);
  EXPECT_LE(result.output.size(), 1024u * 1024u);
  EXPECT_FALSE(result.succeeded());
  EXPECT_TRUE(noChildLeft());
}

TEST(PosixProcessRunner, KeepsStandardErrorAndInputAwayFromTheTool) {
  PosixProcessRunner runner;
  // If the tool inherited these streams, it would find a line waiting on its input and its error
  // text would land in the second pipe.
  StreamSwap input(STDIN_FILENO, "leaked line\n");
  StreamSwap errors(STDERR_FILENO, "");
  const ProcessResult result = runner.run(tool("write_to_stderr.sh"), {}, 10);
  // The streams go back before the checks, as received() expects.
  errors.restore();
  input.restore();
  EXPECT_EQ(result.output, "output text\n");
  EXPECT_EQ(errors.received(), "");
  EXPECT_TRUE(result.succeeded());
}

TEST(PosixProcessRunner, RunsFromSeveralThreadsAtOnce) {
  PosixProcessRunner runner;
  constexpr int kThreads = 8;
  std::vector<ProcessResult> results(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // Each thread writes only its own element of a vector sized beforehand, so the results need no
    // lock. They are read after all the joins.
    threads.emplace_back([&, i] {
      results[i] = runner.run(tool("print_arguments.sh"), {"run", std::to_string(i)}, 20);
    });
  }
  for (auto& thread : threads) thread.join();
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(results[i],
              (ProcessResult{
                  .end = End::exited, .status = 0, .output = "run\n" + std::to_string(i) + "\n"}));
  }
  EXPECT_TRUE(noChildLeft());
}

}  // namespace
}  // namespace veltrow
