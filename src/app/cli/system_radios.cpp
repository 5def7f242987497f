/*
 * Supplies the radio backends of this computer: a system_profiler report if the tool can be run,
 * and absent centrals. Null pointers stand for the services without a backend.
 */
#include "app/cli/system_radios.h"

#include <unistd.h>

#include <optional>

#include "platform/absent/absent_central.h"
#include "platform/posix/posix_process_runner.h"
#include "radio/system_profiler.h"

namespace veltrow::cli {
namespace {

class SystemRadios final : public RadioWorld {
 public:
  explicit SystemRadios(Runtime& runtime) : centrals_(runtime) {
    // Checked once, at construction; otherwise report_ stays empty and radio() hands out a null
    // report.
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
  PosixProcessRunner runner_;
  // Built on runner_, which is declared first and so destroyed after it.
  std::optional<SystemProfilerReport> report_;
  AbsentBleCentralFactory centrals_;
};

}  // namespace

std::unique_ptr<RadioWorld> makeSystemRadios(Runtime& runtime) {
  return std::make_unique<SystemRadios>(runtime);
}

}  // namespace veltrow::cli
