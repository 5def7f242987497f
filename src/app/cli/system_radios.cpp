#include "app/cli/system_radios.h"

#include <optional>
#include <unistd.h>

#include "platform/absent/absent_central.h"
#include "platform/posix/posix_process_runner.h"
#include "radio/system_profiler.h"

namespace veltrow::cli {
namespace {

class PosixRadios final : public SystemRadios {
 public:
  explicit PosixRadios(Runtime& runtime) : centrals_(runtime) {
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
  std::optional<SystemProfilerReport> report_;
  AbsentBleCentralFactory centrals_;
};

}  // namespace

std::unique_ptr<SystemRadios> SystemRadios::make(Runtime& runtime) {
  return std::make_unique<PosixRadios>(runtime);
}

}  // namespace veltrow::cli
