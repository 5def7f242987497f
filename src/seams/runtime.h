#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "model/time.h"

namespace veltrow {

// A running timer. Destroying the handle, or calling cancel(), stops it; its action never runs
// afterwards. Handles are used on the main thread only.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void cancel() = 0;
};

// Time, the main thread, timers and background work, as the core needs them.
//
// All engine state lives on the main thread. Work handed to `serial` or `pool` runs elsewhere
// and returns its results with `postToMain`.
class Runtime {
 public:
  using Task = std::function<void()>;

  virtual ~Runtime() = default;

  // The wall clock.
  virtual TimePoint now() const = 0;
  // A monotonic clock for stamps that must never jump (input event times).
  virtual std::chrono::steady_clock::time_point uptime() const = 0;

  // Runs `task` later on the main thread. Safe to call from any thread.
  virtual void postToMain(Task task) = 0;

  // Runs `action` on the main thread after `seconds`, and again every `seconds` when
  // `repeating`. Repeating timers keep firing while the user interacts with the window.
  virtual std::unique_ptr<Timer> startTimer(double seconds, bool repeating, Task action) = 0;

  // The serial background queue of the sample probes: jobs run one at a time, in order.
  virtual void runSerial(Task job) = 0;
  // The shared background pool (survey, recorded-session reads, cached profile).
  virtual void runPool(Task job) = 0;

  // How a background job that threw reaches its caller: on the main thread, with the
  // exception's text: "Cannot allocate memory" for std::bad_alloc, "Unknown error" for anything
  // that is not a std::exception.
  using Failure = std::function<void(const std::string& what)>;

  // The same, for jobs that may throw (a file read running out of memory, a backend's
  // exception): the exception ends the job and `failed` is posted to the main thread in place
  // of its result. No exception leaves a background job of any runtime; one without a
  // `failed` to report to is dropped with the job.
  void runSerial(Task job, Failure failed) { runSerial(guarded(std::move(job), std::move(failed))); }
  void runPool(Task job, Failure failed) { runPool(guarded(std::move(job), std::move(failed))); }

 private:
  Task guarded(Task job, Failure failed);
};

}  // namespace veltrow
