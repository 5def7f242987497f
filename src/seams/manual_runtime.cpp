/*
 * Simulates the clock, timers and background queues on the calling thread. `advance` steps
 * `elapsed_` from one due timer to the next and calls `drain` after each action, so tasks an
 * action posts run before a later timer fires. Timers are due by `elapsed_`; `now_` moves along
 * with it but can also jump alone.
 */
#include "seams/manual_runtime.h"

#include <limits>

namespace veltrow {
namespace {

// As QtRuntime's workers do: a job that throws ends there.
void runJob(const Runtime::Task& job) {
  try {
    job();
  } catch (...) {
    // Reported through Runtime's `failed` when the job has one.
  }
}

}  // namespace

class ManualRuntime::Handle final : public Timer {
 public:
  Handle(ManualRuntime* runtime, std::uint64_t id, std::weak_ptr<bool> alive)
      : runtime_(runtime), id_(id), alive_(std::move(alive)) {}
  ~Handle() override { cancel(); }
  void cancel() override {
    // `alive_` is the runtime's last member and so destroyed first: a handle held by a timer's
    // action finds it expired and leaves the dying map alone.
    if (id_ != 0 && !alive_.expired()) runtime_->cancelTimer(id_);
    id_ = 0;
  }

 private:
  ManualRuntime* runtime_;
  std::uint64_t id_;
  std::weak_ptr<bool> alive_;
};

ManualRuntime::ManualRuntime(TimePoint start) : now_(start), alive_(std::make_shared<bool>(true)) {}

ManualRuntime::~ManualRuntime() = default;

std::chrono::steady_clock::time_point ManualRuntime::uptime() const {
  return std::chrono::steady_clock::time_point{} + std::chrono::hours(1) + elapsed_;
}

void ManualRuntime::postToMain(Task task) { main_.push_back(std::move(task)); }

std::unique_ptr<Timer> ManualRuntime::startTimer(double seconds, bool repeating, Task action) {
  const std::uint64_t id = nextTimer_++;
  const auto step = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::duration<double>(seconds));
  timers_[id] = TimerEntry{elapsed_ + step, seconds, repeating, std::move(action)};
  return std::make_unique<Handle>(this, id, alive_);
}

void ManualRuntime::cancelTimer(std::uint64_t id) { timers_.erase(id); }

void ManualRuntime::runSerial(Task job) { serial_.push_back(std::move(job)); }

void ManualRuntime::runPool(Task job) { pool_.push_back(std::move(job)); }

void ManualRuntime::drain() {
  // A task that calls `drain` returns here; the outer loop picks up whatever was queued.
  if (draining_) return;
  draining_ = true;
  for (;;) {
    if (!main_.empty()) {
      // Taken off the queue before it runs, since the task may post to the same queue.
      Task task = std::move(main_.front());
      main_.pop_front();
      task();
      continue;
    }
    if (autoRelease_ && !serial_.empty()) {
      Task job = std::move(serial_.front());
      serial_.pop_front();
      runJob(job);
      continue;
    }
    if (autoRelease_ && !pool_.empty()) {
      Task job = std::move(pool_.front());
      pool_.pop_front();
      runJob(job);
      continue;
    }
    break;
  }
  draining_ = false;
}

void ManualRuntime::advance(double seconds) {
  const auto target = elapsed_ + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::duration<double>(seconds));
  drain();
  for (;;) {
    // The earliest due timer; ties fire in the order they were started.
    std::uint64_t nextId = 0;
    // Ids start at 1, so 0 means no timer was found.
    auto nextDue = std::chrono::nanoseconds::max();
    for (const auto& [id, entry] : timers_) {
      if (entry.due < nextDue) {
        nextDue = entry.due;
        nextId = id;
      }
    }
    if (nextId == 0 || nextDue > target) break;
    // Moved by the difference rather than set, so an earlier wall clock jump is kept.
    now_ += std::chrono::duration_cast<Clock::duration>(nextDue - elapsed_);
    elapsed_ = nextDue;
    TimerEntry& entry = timers_[nextId];
    // A copy, because the erase below, or the action cancelling its own timer, destroys the entry.
    Task action = entry.action;
    if (entry.repeating) {
      // Counted from the old due time, so repeats don't drift: a 0.5 s timer started at 0 fires at
      // 0.5 and 1.0 during `advance(1.2)` and is next due at 1.5.
      entry.due += std::chrono::duration_cast<std::chrono::nanoseconds>(
          std::chrono::duration<double>(entry.interval));
    } else {
      timers_.erase(nextId);
    }
    action();
    drain();
  }
  now_ += std::chrono::duration_cast<Clock::duration>(target - elapsed_);
  elapsed_ = target;
  drain();
}

void ManualRuntime::jumpWallClock(double seconds) { now_ = addSeconds(now_, seconds); }

bool ManualRuntime::releaseSerial() {
  if (serial_.empty()) return false;
  Task job = std::move(serial_.front());
  serial_.pop_front();
  runJob(job);
  drain();
  return true;
}

bool ManualRuntime::releasePool() {
  if (pool_.empty()) return false;
  Task job = std::move(pool_.front());
  pool_.pop_front();
  runJob(job);
  drain();
  return true;
}

void ManualRuntime::releaseAll() {
  // A pool job is released only when no serial job waits, so serial jobs it causes go before the
  // next pool job.
  while (releaseSerial() || releasePool()) {
  }
  drain();
}

}  // namespace veltrow
