/*
 * Checks that SystemProfilerReport starts its tool with fixed arguments and a deadline, and gives
 * back either the whole output or nothing. The first tests answer through a mock runner, so the
 * different ways a run can end are tried without starting a process. The later ones run small
 * scripts through the real POSIX runner, which shows that arguments, output and the deadline hold
 * across both classes.
 */
#include "radio/system_profiler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/posix/posix_process_runner.h"

namespace veltrow {
namespace {

using ::testing::_;
using ::testing::DoubleEq;
using ::testing::ElementsAre;
using ::testing::Return;
using End = ProcessResult::End;

// The path is not checked, so a test can also ask for a tool that does not exist.
std::string tool(const std::string& name) {
  return std::string(VELTROW_FIXTURES) + "/tools/" + name;
}

class MockRunner : public ProcessRunner {
 public:
  MOCK_METHOD(ProcessResult, run,
              (const std::string& path, const std::vector<std::string>& arguments,
               double deadlineSeconds),
              (override));
};

// Passes runs on to the real runner and keeps what it was asked and what came back.
class RecordingRunner : public ProcessRunner {
 public:
  ProcessResult run(const std::string& path, const std::vector<std::string>& arguments,
                    double deadlineSeconds) override {
    deadline = deadlineSeconds;
    last = real.run(path, arguments, deadlineSeconds);
    return last;
  }
  PosixProcessRunner real;
  double deadline = 0;
  ProcessResult last;
};

TEST(SystemProfilerReport, RunsTheToolWithItsArgumentsAndAnEightSecondDeadline) {
  MockRunner runner;
  // The tool is told to give up after 5 seconds and the runner stops it at 8, which leaves three
  // seconds for it to end by itself.
  EXPECT_CALL(runner,
              run("/usr/sbin/system_profiler",
                  ElementsAre("-timeout", "5", "-json", "SPBluetoothDataType"), DoubleEq(8.0)))
      .WillOnce(Return(ProcessResult{.end = End::exited, .status = 0, .output = "{}"}));
  SystemProfilerReport report(runner);
  EXPECT_EQ(report.reportDocument(), std::optional<std::string>("{}"));
}

TEST(SystemProfilerReport, GivesADocumentOnlyForACompleteRun) {
  struct Case {
    ProcessResult result;
    std::optional<std::string> document;
  };
  // Only a normal exit with status 0 gives a document, and empty output then counts as an empty
  // document, not as none. The deadline and size rows carry status 0 and some output, so a check
  // of the status alone would let them through.
  const Case cases[] = {
      {{.end = End::exited, .status = 0, .output = "{\"a\": 1}"}, "{\"a\": 1}"},
      {{.end = End::exited, .status = 0, .output = ""}, ""},
      {{.end = End::exited, .status = 1, .output = "{\"a\": 1}"}, std::nullopt},
      {{.end = End::exited, .status = -1, .output = "{\"a\": 1}"}, std::nullopt},
      {{.end = End::signalled, .status = 15, .output = "{\"a\": 1}"}, std::nullopt},
      {{.end = End::deadline, .status = 0, .output = "{\"a\": 1}"}, std::nullopt},
      {{.end = End::outputTooLarge, .status = 0, .output = "{\"a\": 1}"}, std::nullopt},
      {{.end = End::failedToLaunch}, std::nullopt},
  };
  for (const Case& c : cases) {
    // A new mock for each case has its expectation verified at the end of that round, so a missing
    // call is tied to its case.
    MockRunner runner;
    EXPECT_CALL(runner, run("/opt/tool", _, DoubleEq(0.5))).WillOnce(Return(c.result));
    SystemProfilerReport report(runner, "/opt/tool", 0.5);
    EXPECT_EQ(report.reportDocument(), c.document)
        << static_cast<int>(c.result.end) << " " << c.result.status;
  }
}

TEST(SystemProfilerReport, ReadsTheStandInTool) {
  PosixProcessRunner runner;
  SystemProfilerReport report(runner, tool("fake_system_profiler.sh"));
  // Opened as binary so the bytes are compared without any newline conversion.
  std::ifstream in(std::string(VELTROW_FIXTURES) + "/bluetooth/two_controllers.json",
                   std::ios::binary);
  std::ostringstream saved;
  saved << in.rdbuf();
  EXPECT_EQ(report.reportDocument(), std::optional<std::string>(saved.str()));
}

TEST(SystemProfilerReport, GivesNoneWhenTheToolFailsOrIsMissing) {
  PosixProcessRunner runner;
  EXPECT_EQ(SystemProfilerReport(runner, tool("exit_1.sh")).reportDocument(), std::nullopt);
  EXPECT_EQ(SystemProfilerReport(runner, tool("no_such_tool")).reportDocument(), std::nullopt);
}

TEST(SystemProfilerReport, TheArgumentsReachTheToolAsFourWordsInOrder) {
  PosixProcessRunner runner;
  // The script puts each argument on its own line, so a joined, split or reordered argument would
  // change the text.
  EXPECT_EQ(SystemProfilerReport(runner, tool("print_arguments.sh")).reportDocument(),
            std::optional<std::string>("-timeout\n5\n-json\nSPBluetoothDataType\n"));
}

// Runs in real time and takes about eight seconds, because the deadline here is the class's
// default and not one passed in by the test.
TEST(SystemProfilerReport, AHangingToolIsKilledAfterEightSeconds) {
  RecordingRunner runner;
  SystemProfilerReport report(runner, tool("sleep_30s.sh"));
  EXPECT_EQ(report.reportDocument(), std::nullopt);
  EXPECT_EQ(runner.deadline, 8.0);
  EXPECT_EQ(runner.last.end, End::deadline);
  // It was still alive after six seconds, and the kill came before it ended by itself at 30.
  EXPECT_EQ(runner.last.output, "started\nafter six seconds\n");
}

}  // namespace
}  // namespace veltrow
