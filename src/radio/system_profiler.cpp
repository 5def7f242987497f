#include "radio/system_profiler.h"

#include <utility>
#include <vector>

namespace veltrow {

SystemProfilerReport::SystemProfilerReport(ProcessRunner& runner, std::string toolPath,
                                           double deadlineSeconds)
    : runner_(runner), toolPath_(std::move(toolPath)), deadlineSeconds_(deadlineSeconds) {}

std::optional<std::string> SystemProfilerReport::reportDocument() {
  static const std::vector<std::string> kArguments{"-timeout", "5", "-json", "SPBluetoothDataType"};
  ProcessResult result = runner_.run(toolPath_, kArguments, deadlineSeconds_);
  // A killed or failed run may have printed part of a report; a part is never used.
  if (!result.succeeded()) return std::nullopt;
  return std::move(result.output);
}

}  // namespace veltrow
