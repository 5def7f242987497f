#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "seams/runtime.h"

namespace veltrow {

// Collects items that arrive on any thread, many per second (advertisements, say), and hands
// them to the main thread in batches: at most one main-thread task is posted per delivery, and
// deliveries are at least `interval` apart. The first items after a quiet spell go out as soon
// as the main thread is free.
//
// Items from one thread arrive in the order they were added. Create, destroy and receive on
// the main thread; `add` may be called from any thread while the batcher exists. Destroying it
// drops the items not yet delivered, and `deliver` is never called afterwards.
//
// Example: MainThreadBatcher<Discovery> batcher(runtime, [this](std::vector<Discovery> batch) {
//   for (auto& d : batch) table.update(d); });
template <typename T>
class MainThreadBatcher {
 public:
  using Deliver = std::function<void(std::vector<T>)>;
  static constexpr std::chrono::milliseconds kDefaultInterval{50};

  // `runtime` must outlive the batcher. `interval` is the least time between two deliveries.
  MainThreadBatcher(Runtime& runtime, Deliver deliver,
                    std::chrono::milliseconds interval = kDefaultInterval)
      : core_(std::make_shared<Core>(runtime, std::move(deliver), interval)) {
    core_->weakSelf = core_;
  }

  MainThreadBatcher(const MainThreadBatcher&) = delete;
  MainThreadBatcher& operator=(const MainThreadBatcher&) = delete;

  void add(T item) {
    bool wake = false;
    {
      std::lock_guard lock(core_->mutex);
      core_->items.push_back(std::move(item));
      wake = !std::exchange(core_->wakePosted, true);
    }
    if (wake) {
      core_->runtime.postToMain([weak = std::weak_ptr<Core>(core_)] {
        if (auto core = weak.lock()) core->wake();
      });
    }
  }

 private:
  // Posted tasks and the timer hold it weakly; only main-thread code holds it strongly, so it
  // always ends on the main thread. It outlives a `deliver` that destroys the batcher.
  struct Core {
    Core(Runtime& r, Deliver d, std::chrono::milliseconds i)
        : runtime(r), deliver(std::move(d)), interval(i) {}

    // Main thread.
    void wake() {
      const auto now = runtime.uptime();
      if (!lastDelivery || now - *lastDelivery >= interval) {
        deliverNow();
        return;
      }
      const double wait = std::chrono::duration<double>(*lastDelivery + interval - now).count();
      timer = runtime.startTimer(wait, false, [weak = weakSelf] {
        if (auto core = weak.lock()) core->deliverNow();
      });
    }

    void deliverNow() {
      std::vector<T> batch;
      {
        std::lock_guard lock(mutex);
        batch.swap(items);
        wakePosted = false;
      }
      lastDelivery = runtime.uptime();
      if (!batch.empty() && deliver) deliver(std::move(batch));
    }

    Runtime& runtime;
    Deliver deliver;
    const std::chrono::steady_clock::duration interval;
    std::weak_ptr<Core> weakSelf;

    std::mutex mutex;
    std::vector<T> items;     // guarded by `mutex`
    bool wakePosted = false;  // guarded by `mutex`

    std::optional<std::chrono::steady_clock::time_point> lastDelivery;
    std::unique_ptr<Timer> timer;
  };

  std::shared_ptr<Core> core_;
};

}  // namespace veltrow
