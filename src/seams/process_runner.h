#pragma once

#include <string>
#include <vector>

namespace veltrow {

// How a run of a tool ended, and everything it wrote to its standard output.
struct ProcessResult {
  enum class End {
    exited,          // ended by itself; `status` is its exit status, -1 when it was unknowable
    signalled,       // ended by a signal it did not get from us; `status` is the signal number
    deadline,        // still running, or its output still open, at the deadline: killed
    outputTooLarge,  // wrote more than the runner accepts: killed
    failedToLaunch,  // never started (missing, not executable, no resources)
  };

  End end = End::failedToLaunch;
  int status = 0;
  // The bytes read from standard output; after a kill, what had arrived until then.
  std::string output;

  // Ended by itself with exit status 0: its output is complete.
  bool succeeded() const { return end == End::exited && status == 0; }

  bool operator==(const ProcessResult&) const = default;
};

// Runs a tool as a child process, without a shell.
//
// `path` is the tool's file path; `arguments` follow it as separate words, so spaces and
// quotes in them reach the tool unchanged. Standard input and standard error go to the null
// device; standard output is read to its end before the process is waited for, so a large
// output can never fill the pipe and stall the tool. When the run has not finished
// `deadlineSeconds` after launch (example: 8.0), the tool and anything it started are killed
// and the run ends as `End::deadline`. A run therefore never blocks much longer than its
// deadline, and leaves no child behind. Blocking; safe to call from any thread, also from
// several at once.
class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  virtual ProcessResult run(const std::string& path, const std::vector<std::string>& arguments,
                            double deadlineSeconds) = 0;
};

}  // namespace veltrow
