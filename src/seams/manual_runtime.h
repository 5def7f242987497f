#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>

#include "seams/runtime.h"

namespace veltrow {

// A runtime in virtual time for tests and fast simulated runs. Nothing happens on its own:
// `advance` moves the clock and fires timers in order, background jobs wait until released
// (or run at once with `setAutoRelease(true)`), and posted main-thread tasks run whenever the
// runtime drains its main queue (during `advance`, `drain` and after each released job).
// Single-threaded: every call comes from the test's thread. A background job that throws is
// dropped there, as on the Qt runtime, so `advance` and `drain` never throw for one.
class ManualRuntime final : public Runtime {
 public:
  explicit ManualRuntime(TimePoint start = TimePoint{std::chrono::seconds{1'800'000'000}});
  ~ManualRuntime() override;

  TimePoint now() const override { return now_; }
  std::chrono::steady_clock::time_point uptime() const override;
  void postToMain(Task task) override;
  std::unique_ptr<Timer> startTimer(double seconds, bool repeating, Task action) override;
  void runSerial(Task job) override;
  void runPool(Task job) override;
  using Runtime::runPool;
  using Runtime::runSerial;

  // Moves the clock forward by `seconds`, firing every timer that falls due in time order and
  // running posted tasks (and, in auto-release mode, background jobs) as they come.
  void advance(double seconds);
  // Moves the wall clock only (a clock jump); timers and uptime are unaffected.
  void jumpWallClock(double seconds);
  // Runs posted main-thread tasks (and, in auto-release mode, background jobs) until none are left.
  void drain();

  std::size_t serialJobs() const { return serial_.size(); }
  std::size_t poolJobs() const { return pool_.size(); }
  std::size_t activeTimers() const { return timers_.size(); }
  // Runs the oldest waiting serial job, then drains. Returns false when none waits.
  bool releaseSerial();
  // Runs the oldest waiting pool job, then drains. Returns false when none waits.
  bool releasePool();
  // Releases every waiting background job (and those they cause) and drains.
  void releaseAll();
  // When on, background jobs run as soon as the runtime drains.
  void setAutoRelease(bool on) { autoRelease_ = on; }

 private:
  struct TimerEntry {
    std::chrono::nanoseconds due;
    double interval;
    bool repeating;
    Task action;
  };
  class Handle;

  void cancelTimer(std::uint64_t id);

  TimePoint now_;
  std::chrono::nanoseconds elapsed_{0};
  std::deque<Task> main_;
  std::deque<Task> serial_;
  std::deque<Task> pool_;
  std::map<std::uint64_t, TimerEntry> timers_;
  std::uint64_t nextTimer_ = 1;
  bool autoRelease_ = false;
  bool draining_ = false;
  std::shared_ptr<bool> alive_;
};

}  // namespace veltrow
