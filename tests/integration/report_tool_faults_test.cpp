// The Bluetooth report tool misbehaving under a running session: hanging, printing garbage or
// 100 MB, failing after a good report, killing itself. The real process runner and report
// source run a stand-in tool; the engine runs on virtual time, its probe job synchronously
// when released. Every bad run costs one sample its report, and the next sample recovers.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/posix/posix_process_runner.h"
#include "radio/system_profiler.h"
#include "integration/support/engine_rig.h"
#include "sessionlog/recorded_session.h"
#include "support/fake_session_files.h"

namespace veltrow::integration {
namespace {

namespace fs = std::filesystem;
using End = ProcessResult::End;

const std::string kTools = std::string(VELTROW_FIXTURES) + "/tools/";
const std::string kFaults = std::string(VELTROW_FIXTURES) + "/integration/";
const std::string kGoodTool = kTools + "fake_system_profiler.sh";

// The tool's path stays the same; what it runs changes between samples. Each run writes its
// process id beside it.
class StandInTool {
 public:
  StandInTool() { use(kGoodTool); }
  const std::string& path() const { return path_; }
  fs::path pidFile() const { return folder_.path() / "tool.pid"; }

  void use(const std::string& script) {
    {
      std::ofstream out(path_, std::ios::trunc);
      out << "#!/bin/sh\necho $$ > '" << pidFile().string() << "'\nexec '" << script << "' \"$@\"\n";
    }
    fs::permissions(path_, fs::perms::owner_all);
  }

  pid_t lastPid() const {
    std::ifstream in(pidFile());
    pid_t pid = 0;
    in >> pid;
    return pid;
  }

 private:
  TempFolder folder_;
  std::string path_ = (folder_.path() / "system_profiler").string();
};

class ReportToolFaults : public ::testing::Test {
 protected:
  ReportToolFaults() : recorder(runner), report(recorder, tool.path()), rig(files, report) {
    rig.assignSixPads();
  }

  std::size_t count(const std::string& kind, const std::string& detail) const {
    return static_cast<std::size_t>(std::count_if(rig.monitor.events().begin(), rig.monitor.events().end(),
                                                  [&](const Incident& i) { return i.kind == kind && i.detail == detail; }));
  }

  // A sample with the good tool: the devices of its report.
  void expectReport() {
    EXPECT_TRUE(rig.monitor.reportAvailable());
    EXPECT_TRUE(rig.monitor.devices().contains(padAddress(1)));
    EXPECT_EQ(rig.monitor.readings().size(), 6u);
  }

  StandInTool tool;
  PosixProcessRunner runner;
  RecordingRunner recorder;
  SystemProfilerReport report;
  FakeSessionFiles files;
  EngineRig rig;
};

struct Fault {
  const char* name;
  std::string script;
  End end;
  int status;
  std::size_t outputAtLeast;
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class ReportToolFault : public ReportToolFaults, public ::testing::WithParamInterface<Fault> {};

TEST_P(ReportToolFault, CostsOneSampleItsReportAndTheNextRecovers) {
  const Fault& fault = GetParam();
  rig.start();
  expectReport();
  const std::size_t runs = recorder.results().size();

  tool.use(fault.script);
  rig.sample();
  ASSERT_EQ(recorder.results().size(), runs + 1);
  const ProcessResult& bad = recorder.results().back();
  EXPECT_EQ(bad.end, fault.end);
  EXPECT_EQ(bad.status, fault.status);
  EXPECT_GE(bad.output.size(), fault.outputAtLeast);
  EXPECT_FALSE(rig.monitor.reportAvailable());
  EXPECT_TRUE(rig.monitor.devices().empty());
  EXPECT_EQ(rig.monitor.readings().size(), 6u);
  EXPECT_EQ(count("Connection report", "Mac connection readings unavailable."), 1u);
  // The tool is gone: reaped, or killed and reaped.
  const pid_t pid = tool.lastPid();
  ASSERT_GT(pid, 0);
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);

  tool.use(kGoodTool);
  rig.sample();
  expectReport();
  // The first sample of the session logged it once already.
  EXPECT_EQ(count("Connection report", "Mac connection readings available."), 2u);
  EXPECT_EQ(rig.monitor.frames().size(), 3u);
  EXPECT_TRUE(rig.monitor.running());
}

INSTANTIATE_TEST_SUITE_P(
    Tools, ReportToolFault,
    ::testing::Values(Fault{"Garbage", kFaults + "print_garbage.sh", End::exited, 0, 100},
                      Fault{"HundredMegabytes", kFaults + "print_100_megabytes.sh", End::exited, 0,
                            100u * 1024 * 1024},
                      Fault{"ExitsNonZero", kTools + "exit_1.sh", End::exited, 1, 1},
                      Fault{"GoodReportThenNonZero", kFaults + "report_then_exit_3.sh", End::exited, 3, 1000},
                      Fault{"KillsItself", kTools + "kill_itself.sh", End::signalled, SIGTERM, 1},
                      // Killed at the report's deadline, eight seconds after launch.
                      Fault{"Hangs", kTools + "sleep_30s.sh", End::deadline, SIGKILL, 8}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

TEST_F(ReportToolFaults, BluetoothToggledEverySampleForAnHour) {
  rig.start();
  const std::size_t runsAtStart = recorder.results().size();
  constexpr int kSamples = 1200;  // an hour of samples
  std::size_t offSamples = 0;
  for (int i = 0; i < kSamples; ++i) {
    const bool on = i % 2 == 1;
    rig.centrals.setState(on ? BleState::poweredOn : BleState::poweredOff);
    rig.sample();
    // Every tick brings a processed sample, whatever the radio did meanwhile.
    ASSERT_EQ(rig.monitor.updated(), rig.runtime.now()) << i;
    ASSERT_EQ(rig.monitor.reportAvailable(), on) << i;
    ASSERT_EQ(rig.monitor.scanning(), on) << i;
    offSamples += on ? 0 : 1;
  }
  EXPECT_TRUE(rig.monitor.running());
  EXPECT_EQ(offSamples, kSamples / 2u);
  // The report ran only while Bluetooth was on, once per sample.
  EXPECT_EQ(recorder.results().size(), runsAtStart + kSamples / 2u);
  EXPECT_TRUE(std::all_of(recorder.results().begin(), recorder.results().end(),
                          [](const ProcessResult& r) { return r.succeeded(); }));
  // Bounded however long it runs.
  EXPECT_EQ(rig.monitor.events().size(), Monitor::kEventLimit);
  EXPECT_LE(rig.monitor.frames().size(), 602u);
  for (const auto& [id, points] : rig.monitor.history()) EXPECT_LE(points.size(), 41u) << id;

  rig.monitor.stop();
  const auto read = RecordedSession::readBytes(files.last().contents);
  ASSERT_TRUE(std::holds_alternative<RecordedSession>(read));
  EXPECT_EQ(std::get<RecordedSession>(read).frames.size(), 1u + kSamples);
}

}  // namespace
}  // namespace veltrow::integration
