/*
 * Runs jobs one by one on a worker thread, with `lock_` guarding the queue and its flags. `post`
 * wakes the worker through `wake_`; the worker signals `idle_` once the queue is empty, which can
 * end the wait in `finish` early. `finish` then discards what is left and joins the thread.
 */
#include "seams/outlet_queue.h"

#include <algorithm>

namespace veltrow {

OutletQueue::OutletQueue(std::size_t capacity)
    : capacity_(std::max<std::size_t>(capacity, 1)), thread_([this] { run(); }) {}

OutletQueue::~OutletQueue() {
  finish(std::chrono::milliseconds(0));
}

void OutletQueue::post(Job job, bool critical) {
  {
    const std::lock_guard lock(lock_);
    if (stopping_) return;
    if (jobs_.size() >= capacity_) {
      // With capacity 3 and critical, plain, critical waiting, the plain job goes, even for a
      // newcomer that is plain itself.
      auto victim = std::find_if(jobs_.begin(), jobs_.end(),
                                 [](const Entry& e) { return !e.critical; });
      if (victim == jobs_.end()) victim = jobs_.begin();
      jobs_.erase(victim);
      ++dropped_;
    }
    jobs_.push_back({std::move(job), critical});
  }
  wake_.notify_one();
}

std::size_t OutletQueue::finish(std::chrono::milliseconds grace) {
  std::size_t left = 0;
  {
    std::unique_lock lock(lock_);
    // Already joined, as when the destructor follows an explicit `finish`.
    if (!thread_.joinable()) return 0;
    idle_.wait_for(lock, grace, [this] { return jobs_.empty() && !busy_; });
    stopping_ = true;
    abandoned_.store(true, std::memory_order_release);
    left = jobs_.size();
    dropped_ += left;
    jobs_.clear();
  }
  wake_.notify_one();
  // A job that is still running is waited for: it holds references the owner is about to free.
  thread_.join();
  return left;
}

std::size_t OutletQueue::dropped() const {
  const std::lock_guard lock(lock_);
  return dropped_;
}

std::size_t OutletQueue::waiting() const {
  const std::lock_guard lock(lock_);
  return jobs_.size();
}

void OutletQueue::run() {
  std::unique_lock lock(lock_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    Job job = std::move(jobs_.front().job);
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    try {
      job();
    } catch (...) {
      // An outlet's failure is its own to report; it never ends the queue.
    }
    // Frees the job's captures while unlocked and before `busy_` clears, so `finish` can't see the
    // queue idle while they still exist.
    job = nullptr;
    lock.lock();
    busy_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
}

}  // namespace veltrow
