#pragma once

#include <chrono>
#include <memory>

#include "seams/runtime.h"

namespace veltrow {

// The runtime of the desktop application, over the Qt event loop of the main thread.
//
// Create and destroy it on the thread that runs the QCoreApplication, while the application
// object exists. Timers are started, and their handles used, on that thread; `postToMain`,
// `runSerial` and `runPool` may be called from any thread.
//
// Destroying the runtime is a clean shutdown: main-thread tasks not yet run are dropped, its
// timers stop firing, background jobs that have not started are discarded and those that have
// are waited for; whatever they post or queue meanwhile is dropped. Background jobs must
// therefore never wait for the main thread.
class QtRuntime final : public Runtime {
 public:
  QtRuntime();
  ~QtRuntime() override;
  QtRuntime(const QtRuntime&) = delete;
  QtRuntime& operator=(const QtRuntime&) = delete;

  TimePoint now() const override;
  std::chrono::steady_clock::time_point uptime() const override;

  // Tasks run on the main thread in the order they were posted from any one thread.
  void postToMain(Task task) override;

  // A precise QTimer on the main thread's event loop, so it keeps firing while the user drags,
  // scrolls or holds a menu open. `seconds` is rounded to whole milliseconds; zero or less
  // fires as soon as the event loop is free, and a repeating timer fires at most every
  // millisecond. The handle may be destroyed or cancelled from inside its own action.
  std::unique_ptr<Timer> startTimer(double seconds, bool repeating, Task action) override;

  // One worker thread of its own: jobs run one at a time, in submission order.
  void runSerial(Task job) override;
  // A private pool of up to max(4, ideal thread count) threads, so one slow survey or file
  // read cannot hold up the others.
  void runPool(Task job) override;
  using Runtime::runPool;
  using Runtime::runSerial;

 private:
  class MainQueue;
  class JobQueue;
  class QtTimer;

  std::shared_ptr<MainQueue> main_;
  std::unique_ptr<JobQueue> serial_;
  std::unique_ptr<JobQueue> pool_;
};

}  // namespace veltrow
