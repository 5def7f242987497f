#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veltrow::testing {

// What a program run by `runProgram` left behind.
struct ProgramRun {
  int status = -1;  // its exit code; -1 when it was killed by a signal or never started
  std::string out;
  std::string err;
};

// Runs `argv` (argv[0] a full path) in this process's environment with `overrides` set, its
// standard output and error into files read back at the end. With `stopAfter` it gets that long
// and is then sent SIGTERM; it is killed when it has not ended `limit` later.
//
// Children are started with posix_spawn, never QProcess: Qt 6.4 starts them with
// clone(CLONE_VM | CLONE_VFORK), so the child runs ThreadSanitizer's interceptors (dup2, close,
// sigaction…) on the parent's memory and thread state, and from then on ThreadSanitizer misses
// the parent's own locks and reports races on whatever it shares with a thread under a mutex.
// glibc's posix_spawn also shares the memory, but its child makes only raw system calls.
ProgramRun runProgram(const std::vector<std::string>& argv,
                      const std::map<std::string, std::string>& overrides,
                      std::chrono::milliseconds limit,
                      std::optional<std::chrono::milliseconds> stopAfter = std::nullopt);

// This process's environment with `overrides` set, as "NAME=value" entries.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& overrides);

}  // namespace veltrow::testing
