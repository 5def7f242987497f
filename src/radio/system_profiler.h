#pragma once

#include <optional>
#include <string>

#include "seams/bluetooth_report_source.h"
#include "seams/process_runner.h"

namespace veltrow {

// The Mac's Bluetooth report: runs `system_profiler -timeout 5 -json SPBluetoothDataType`.
// The tool limits itself to 5 seconds; the runner kills it `deadlineSeconds` after launch in
// case it does not. Only a run that ends by itself with exit status 0 gives a document.
class SystemProfilerReport final : public BluetoothReportSource {
 public:
  static constexpr const char* kDefaultToolPath = "/usr/sbin/system_profiler";
  static constexpr double kDefaultDeadlineSeconds = 8.0;

  // `runner` must outlive this object.
  explicit SystemProfilerReport(ProcessRunner& runner, std::string toolPath = kDefaultToolPath,
                                double deadlineSeconds = kDefaultDeadlineSeconds);

  std::optional<std::string> reportDocument() override;

 private:
  ProcessRunner& runner_;
  std::string toolPath_;
  double deadlineSeconds_;
};

}  // namespace veltrow
