#pragma once

#include <cstddef>

#include "seams/process_runner.h"

namespace veltrow {

// ProcessRunner on POSIX: posix_spawn, a close-on-exec pipe for standard output, and a poll()
// loop that reads the output while it watches the deadline.
//
// The tool becomes the leader of a process group of its own, so that the kill at the deadline
// also ends whatever the tool started (a shell script's `sleep`, a helper that keeps the
// output open). Every child is reaped before run() returns.
class PosixProcessRunner final : public ProcessRunner {
 public:
  // Guards memory against a tool that floods its output: 256 MiB, far above any report.
  static constexpr std::size_t kDefaultOutputLimit = std::size_t{256} * 1024 * 1024;

  // Output beyond `outputLimitBytes` ends the run as End::outputTooLarge.
  explicit PosixProcessRunner(std::size_t outputLimitBytes = kDefaultOutputLimit)
      : outputLimit_(outputLimitBytes) {}

  ProcessResult run(const std::string& path, const std::vector<std::string>& arguments,
                    double deadlineSeconds) override;

 private:
  std::size_t outputLimit_;
};

}  // namespace veltrow
