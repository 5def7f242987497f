/*
 * Supplies the integration tests with temporary folders on the real disk, a Monitor wired to
 * fakes, and forked children for limits and identities that bind a whole process. A rig is used in
 * order: assignSixPads() if pads are wanted, then start(), then sample() once per interval, all on
 * virtual time. The pads it assigns carry the same addresses and names as SixPadReport's document,
 * since both sides build them from the same number. Failures here are thrown, and runForked turns
 * a std::exception in the child into text and an exit code.
 */
#include "integration/support/engine_rig.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "model/slot.h"
#include "model/uuid.h"

namespace veltrow::integration {

TempFolder::TempFolder()
    : path_(std::filesystem::temp_directory_path() /
            ("veltrow-integration-" + Uuid::random().text().substr(0, 12))) {
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  // Every call below takes an error code, because an exception leaving a destructor would end the
  // test process.
  std::error_code ignored;
  // Folders a test made read-only must be writable again before their entries can go.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // Both is_directory and permissions follow links, so without the symlink check a link to an
    // outside folder would change that folder's mode.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  // The iterator visits only what is inside path_, so the top folder needs its own call.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string padAddress(int n) { return "C4:7C:8D:6A:11:0" + std::to_string(n); }

std::optional<std::string> SixPadReport::reportDocument() {
  nlohmann::json connected = nlohmann::json::array();
  for (int n = 1; n <= 6; ++n) {
    // Each device is an object with its name as the single key. The signal is text and differs per
    // pad: -51 for pad 1, -56 for pad 6.
    connected.push_back({{"Judge Pad " + std::to_string(n),
                          {{"device_address", padAddress(n)},
                           {"device_minorType", "Keypad"},
                           {"device_rssi", std::to_string(-50 - n)}}}});
  }
  const nlohmann::json controller = {
      {"controller_properties",
       {{"controller_address", "F0:18:98:2A:4C:7E"}, {"controller_state", "attrib_on"}}},
      {"device_connected", connected}};
  return nlohmann::json{{"SPBluetoothDataType", nlohmann::json::array({controller})}}.dump();
}

ProcessResult RecordingRunner::run(const std::string& path, const std::vector<std::string>& arguments,
                                   double deadlineSeconds) {
  ProcessResult result = inner_.run(path, arguments, deadlineSeconds);
  results_.push_back(result);
  return result;
}

namespace {
MonitorServices services(ManualRuntime& runtime, Preferences& preferences, BleCentralFactory& centrals,
                         SessionFiles& files, BluetoothReportSource& report, WifiInterface& wifi) {
  RadioSeams radio;
  radio.report = &report;
  radio.wifi = &wifi;
  return MonitorServices{runtime, preferences, centrals, files, radio};
}
}  // namespace

// This relies on monitor being declared last in the class: the members passed here are built
// before it and destroyed after it. The caller's files and report must outlive the rig.
EngineRig::EngineRig(SessionFiles& files, BluetoothReportSource& report)
    : monitor(services(runtime, preferences, centrals, files, report, wifi)) {}

void EngineRig::assignSixPads() {
  std::vector<Slot> slots = monitor.slots();
  for (int n = 1; n <= 6; ++n) {
    slots[static_cast<std::size_t>(n - 1)].device = padAddress(n);
    slots[static_cast<std::size_t>(n - 1)].deviceName = "Judge Pad " + std::to_string(n);
  }
  if (!monitor.assign(slots)) throw std::runtime_error("assignment refused");
}

void EngineRig::start() {
  monitor.start();
  runtime.drain();
  runtime.releaseAll();
}

// One interval brings one frame, and start() has already brought one, so start() and two samples
// leave three.
void EngineRig::sample() {
  runtime.advance(Monitor::kInterval);
  runtime.releaseAll();
}

std::vector<std::string> EngineRig::kinds() const {
  std::vector<std::string> out;
  // events() holds the newest first, hence the reverse walk.
  for (auto it = monitor.events().rbegin(); it != monitor.events().rend(); ++it) out.push_back(it->kind);
  return out;
}

ChildRun runForked(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::close(fds[0]);
    int code = 0;
    std::string output;
    try {
      output = body();
    } catch (const std::exception& e) {
      output = std::string("exception: ") + e.what();
      code = 3;
    }
    const char* p = output.data();
    std::size_t left = output.size();
    // A pipe may take only part of the text per write, so p and left advance by what was accepted.
    while (left > 0) {
      const ssize_t n = ::write(fds[1], p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    ::_exit(code);
  }
  ::close(fds[1]);
  ChildRun run;
  char buffer[4096];
  // Reading to the end comes before waitpid: a child with more output than the pipe holds would
  // otherwise block while the parent waits for it.
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

bool dropRoot() {
  if (::geteuid() != 0) return true;
  // The order matters: setgroups and setgid need root, which setuid gives away for good.
  return ::setgroups(0, nullptr) == 0 && ::setgid(kUnprivilegedUser) == 0 &&
         ::setuid(kUnprivilegedUser) == 0 && ::geteuid() == kUnprivilegedUser;
}

}  // namespace veltrow::integration
