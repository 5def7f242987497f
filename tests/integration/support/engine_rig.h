#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/monitor.h"
#include "seams/bluetooth_report_source.h"
#include "seams/manual_runtime.h"
#include "seams/preferences.h"
#include "seams/process_runner.h"
#include "seams/session_files.h"
#include "support/fake_central.h"
#include "support/fake_wifi.h"

namespace veltrow::integration {

// A fresh folder under the system's temporary folder, removed with everything in it (write
// permission restored first) when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The address of keypad `n` (1…6) in SixPadReport.
std::string padAddress(int n);

// A report of six connected keypads, each with a signal, made in the process.
class SixPadReport final : public BluetoothReportSource {
 public:
  std::optional<std::string> reportDocument() override;
};

// Passes every run to another runner and keeps what each run gave.
class RecordingRunner final : public ProcessRunner {
 public:
  explicit RecordingRunner(ProcessRunner& inner) : inner_(inner) {}
  ProcessResult run(const std::string& path, const std::vector<std::string>& arguments,
                    double deadlineSeconds) override;
  const std::vector<ProcessResult>& results() const { return results_; }

 private:
  ProcessRunner& inner_;
  std::vector<ProcessResult> results_;
};

// The engine on virtual time with the scripted Bluetooth world and Wi-Fi, and the report and
// session files a test gives it. Bluetooth starts on.
class EngineRig {
 public:
  EngineRig(SessionFiles& files, BluetoothReportSource& report);

  // Slots 1 to 6 get keypads 1 to 6 of SixPadReport.
  void assignSixPads();
  // Starts the session and lets its first sample finish.
  void start();
  // Three seconds pass and the sample they bring is taken and processed.
  void sample();
  // The kinds of the events, oldest first.
  std::vector<std::string> kinds() const;

  ManualRuntime runtime;
  MemoryPreferences preferences;
  FakeCentralFactory centrals{runtime};
  FakeWifi wifi;
  Monitor monitor;
};

// What a child process run by runForked reported.
struct ChildRun {
  int exitCode = -1;   // -1 when it did not exit normally
  std::string output;  // what the body returned
};

// Runs `body` in a forked child, where process-wide limits and identities can be changed
// without touching the test process, and returns the text it produced. The child ends with
// _exit, so nothing of the parent's state is torn down twice. Single-threaded callers only.
ChildRun runForked(const std::function<std::string()>& body);

// The "nobody" user and group, which a test process becomes when it gives up root.
inline constexpr unsigned kUnprivilegedUser = 65534;

// In a child: gives up root (to kUnprivilegedUser), so that file permissions apply as they do
// to a user. True when the process is not root or gave it up.
bool dropRoot();

}  // namespace veltrow::integration
