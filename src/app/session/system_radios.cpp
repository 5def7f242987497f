/*
 * Chooses the radio backends of this computer when the program runs. Whether the report tool is
 * executable decides: with it, or in a build without the Linux backends, SystemRadios serves;
 * otherwise LinuxRadios does. A service without a backend is passed on as a null pointer or an
 * absent factory.
 */
#include "app/session/system_radios.h"

#include <unistd.h>

#include <optional>

#include "platform/absent/absent_central.h"
#include "platform/posix/posix_process_runner.h"
#include "radio/system_profiler.h"
#if VELTROW_HAS_LINUX_BACKENDS
#include "platform/linux/linux_backends.h"
#endif

namespace veltrow::session {
namespace {

class SystemRadios final : public RadioWorld {
 public:
  explicit SystemRadios(Runtime& runtime) : centrals_(runtime) {
    // Tested once, at construction. Without an executable tool report_ stays empty and radio()
    // hands out a null report.
    if (::access(SystemProfilerReport::kDefaultToolPath, X_OK) == 0) report_.emplace(runner_);
  }

  RadioSeams radio() override {
    RadioSeams seams;
    seams.report = report_ ? &*report_ : nullptr;
    return seams;
  }
  BleCentralFactory& centrals() override { return centrals_; }
  HidInput* hid() override { return nullptr; }
  ActivityAssertion* activity() override { return nullptr; }

 private:
  // Must stay declared before report_, which is built on it: members are destroyed in reverse
  // order, so the runner outlives the report.
  PosixProcessRunner runner_;
  std::optional<SystemProfilerReport> report_;
  AbsentBleCentralFactory centrals_;
};

#if VELTROW_HAS_LINUX_BACKENDS
// BlueZ, evdev and nl80211, each where this machine has it.
class LinuxRadios final : public RadioWorld {
 public:
  explicit LinuxRadios(Runtime& runtime) : backends_(LinuxBackends::make(runtime)) {}

  RadioSeams radio() override { return backends_->radio(); }
  BleCentralFactory& centrals() override { return backends_->centrals(); }
  HidInput* hid() override { return backends_->hid(); }
  ActivityAssertion* activity() override { return nullptr; }
  // No note from the backends becomes an empty string.
  std::string radioNote() const override { return backends_->linkSignalNote().value_or(""); }

 private:
  std::unique_ptr<LinuxBackends> backends_;
};
#endif

}  // namespace

std::unique_ptr<RadioWorld> makeSystemRadios(Runtime& runtime) {
#if VELTROW_HAS_LINUX_BACKENDS
  // The report tool exists only on macOS; everywhere else the Linux backends serve.
  if (::access(SystemProfilerReport::kDefaultToolPath, X_OK) != 0) {
    return std::make_unique<LinuxRadios>(runtime);
  }
#endif
  // A build without the Linux backends comes here even where the tool is missing; the object then
  // has no report and its centrals are absent.
  return std::make_unique<SystemRadios>(runtime);
}

}  // namespace veltrow::session
