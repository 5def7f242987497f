#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "model/time.h"
#include "seams/runtime.h"

namespace veltrow {

// How the simulated world spends time it is asked to take (a Bluetooth report, a Wi-Fi scan).
enum class SimPacing {
  // Virtual time (ManualRuntime): nothing waits. The calls answer at once, as of the moment
  // they were asked; a test that wants the answer late holds the job back and advances.
  virtualTime,
  // Real time (the desktop runtime): the calls block their background thread as long as the
  // real tool would.
  realTime,
};

// The world's clock: seconds since the world began, read from the runtime's monotonic clock
// so that it runs in virtual and in real time alike, and never jumps with the wall clock.
class SimClock {
 public:
  SimClock(Runtime& runtime, SimPacing pacing)
      : runtime_(runtime), pacing_(pacing), origin_(runtime.uptime()) {}
  SimClock(const SimClock&) = delete;
  SimClock& operator=(const SimClock&) = delete;

  Runtime& runtime() const { return runtime_; }
  SimPacing pacing() const { return pacing_; }

  // Seconds since the world began, e.g. 12.5. Safe from any thread the runtime's clock is.
  double elapsed() const {
    return std::chrono::duration<double>(runtime_.uptime() - origin_).count();
  }
  // The wall-clock time at which the run had lasted `t` seconds.
  TimePoint wallAt(double t) const { return addSeconds(runtime_.now(), t - elapsed()); }

  // Blocks for `seconds` of real time under real-time pacing, and not at all under virtual
  // time. False when `interrupt` cut the wait short (or had been called before). Any thread.
  bool wait(double seconds) const {
    std::unique_lock lock(mutex_);
    if (pacing_ == SimPacing::virtualTime || !(seconds > 0)) return !interrupted_;
    return !wakeup_.wait_for(lock, std::chrono::duration<double>(seconds),
                             [this] { return interrupted_; });
  }
  // Ends every wait under way and makes later ones return at once, for a prompt shutdown.
  void interrupt() {
    {
      std::lock_guard lock(mutex_);
      interrupted_ = true;
    }
    wakeup_.notify_all();
  }

 private:
  Runtime& runtime_;
  SimPacing pacing_;
  std::chrono::steady_clock::time_point origin_;
  mutable std::mutex mutex_;
  mutable std::condition_variable wakeup_;
  bool interrupted_ = false;
};

}  // namespace veltrow
