#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace veltrow {

// The work of one outlet (a notification service, a sound, a file) on a thread of its own, so
// whatever the outlet waits for never holds the main thread: `post` only takes a short lock.
// The queue is bounded; when it is full the oldest job that is not critical makes room (the
// oldest of all when every waiting job is critical), and each job dropped is counted.
class OutletQueue {
 public:
  using Job = std::function<void()>;
  static constexpr std::size_t kDefaultCapacity = 64;

  explicit OutletQueue(std::size_t capacity = kDefaultCapacity);
  // Finishes without waiting for what is still queued.
  ~OutletQueue();
  OutletQueue(const OutletQueue&) = delete;
  OutletQueue& operator=(const OutletQueue&) = delete;

  // Runs `job` on the queue's thread after the jobs before it; nothing once finished. A job
  // that throws is dropped with its exception.
  void post(Job job, bool critical = false);

  // Waits at most `grace` for the queued jobs and the running one, then stops the thread.
  // Returns how many queued jobs never ran; they are counted as dropped too. The running job is
  // still waited for, so one that waits on something outside watches `abandoned`.
  std::size_t finish(std::chrono::milliseconds grace);

  // True once `finish`'s grace is over: a running job that is waiting for an answer stops
  // waiting and returns.
  bool abandoned() const { return abandoned_.load(std::memory_order_acquire); }

  // Jobs dropped so far, for a full queue or at the end.
  std::size_t dropped() const;
  // Jobs waiting, the running one not included.
  std::size_t waiting() const;

 private:
  struct Entry {
    Job job;
    bool critical;
  };
  void run();

  const std::size_t capacity_;
  mutable std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Entry> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::size_t dropped_ = 0;
  std::atomic<bool> abandoned_ = false;
  std::thread thread_;
};

}  // namespace veltrow
