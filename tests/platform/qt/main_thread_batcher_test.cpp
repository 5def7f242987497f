/*
 * Tests how MainThreadBatcher gathers items added one by one and hands them to a callback on the
 * main thread, with a minimum interval between deliveries. Most cases run on ManualRuntime, where
 * drain runs the waiting work and advance moves the clock, so timing is exact. The last one uses
 * QtRuntime with real threads and an event loop. In both, CountingRuntime sits between the batcher
 * and the runtime to show how many main-thread posts the items cost.
 */
#include "platform/qt/main_thread_batcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/qt/qt_runtime.h"
#include "platform/qt/support/event_loop.h"
#include "seams/manual_runtime.h"

namespace veltrow {
namespace {

using namespace std::chrono_literals;
using testing::onMainThread;
using testing::runEventsUntil;

// Passes everything on to another runtime and counts the main-thread posts.
class CountingRuntime final : public Runtime {
 public:
  explicit CountingRuntime(Runtime& inner) : inner_(inner) {}
  TimePoint now() const override { return inner_.now(); }
  std::chrono::steady_clock::time_point uptime() const override { return inner_.uptime(); }
  void postToMain(Task task) override {
    // Counts the post when it is requested, not when the task runs, so a test can check it before
    // draining.
    posts_.fetch_add(1);
    inner_.postToMain(std::move(task));
  }
  std::unique_ptr<Timer> startTimer(double seconds, bool repeating, Task action) override {
    return inner_.startTimer(seconds, repeating, std::move(action));
  }
  void runSerial(Task job) override { inner_.runSerial(std::move(job)); }
  void runPool(Task job) override { inner_.runPool(std::move(job)); }
  int posts() const { return posts_.load(); }

 private:
  // Not owned: the wrapped runtime must outlive this one.
  Runtime& inner_;
  // Atomic because add() may post from whichever thread calls it.
  std::atomic<int> posts_{0};
};

class BatcherInVirtualTime : public ::testing::Test {
 protected:
  // The order of these members matters. They are destroyed in reverse, so the batcher goes first,
  // while the runtimes and the list its callback fills still exist.
  ManualRuntime manual_;
  CountingRuntime rt_{manual_};
  std::vector<std::vector<int>> batches_;
  std::unique_ptr<MainThreadBatcher<int>> batcher_ = std::make_unique<MainThreadBatcher<int>>(
      rt_, [this](std::vector<int> batch) { batches_.push_back(std::move(batch)); });

  void addRange(int from, int to) {
    for (int i = from; i < to; ++i) batcher_->add(i);
  }
};

// Half-open, like addRange: range(3, 6) holds 3, 4 and 5.
std::vector<int> range(int from, int to) {
  std::vector<int> r;
  for (int i = from; i < to; ++i) r.push_back(i);
  return r;
}

TEST_F(BatcherInVirtualTime, FirstBurstGoesOutInOnePostWhenTheMainThreadIsFree) {
  // The first add posts and the other 999 join the batch already waiting for that post.
  addRange(0, 1000);
  EXPECT_EQ(rt_.posts(), 1);
  EXPECT_TRUE(batches_.empty()) << "nothing is delivered inside add";
  manual_.drain();
  ASSERT_EQ(batches_.size(), 1u);
  EXPECT_EQ(batches_[0], range(0, 1000));
  EXPECT_EQ(manual_.activeTimers(), 0u);
}

TEST_F(BatcherInVirtualTime, DeliveriesAreAtLeastAnIntervalApart) {
  addRange(0, 3);
  manual_.drain();
  ASSERT_EQ(batches_.size(), 1u);

  // These come right after a delivery, so draining may only leave a timer running, not deliver
  // them.
  addRange(3, 10);
  manual_.drain();
  EXPECT_EQ(batches_.size(), 1u) << "held back until 50 ms after the last delivery";
  EXPECT_EQ(manual_.activeTimers(), 1u);
  // The clock stands at 40 ms here, then 45 ms, still inside the 50 ms interval, and passes it at
  // 55 ms. Items added during the wait join the same batch, so 3 to 19 arrive together.
  manual_.advance(0.04);
  addRange(10, 20);
  manual_.advance(0.005);
  EXPECT_EQ(batches_.size(), 1u);
  manual_.advance(0.01);
  ASSERT_EQ(batches_.size(), 2u);
  EXPECT_EQ(batches_[1], range(3, 20));
  EXPECT_EQ(rt_.posts(), 2) << "one post per delivery, however many items";
}

TEST_F(BatcherInVirtualTime, AfterAQuietSpellItemsGoOutAtOnce) {
  addRange(0, 1);
  manual_.drain();
  // One second is twenty intervals, so the next items need no timer and go out with the first
  // drain.
  manual_.advance(1.0);
  addRange(1, 3);
  manual_.drain();
  ASSERT_EQ(batches_.size(), 2u);
  EXPECT_EQ(batches_[1], range(1, 3));
  EXPECT_EQ(manual_.activeTimers(), 0u);
}

TEST_F(BatcherInVirtualTime, DestroyedBatcherDeliversNothingMore) {
  addRange(0, 1);
  manual_.drain();
  addRange(1, 5);  // waits for the interval
  manual_.drain();
  ASSERT_EQ(manual_.activeTimers(), 1u);
  // One more item joins those waiting on the timer. Destroying the batcher must drop them all and
  // cancel the timer.
  addRange(5, 6);
  batcher_.reset();
  EXPECT_EQ(manual_.activeTimers(), 0u);
  manual_.advance(1.0);
  EXPECT_EQ(batches_.size(), 1u);
}

TEST_F(BatcherInVirtualTime, DeliveryMayDestroyTheBatcher) {
  std::unique_ptr<MainThreadBatcher<std::string>> self;
  int delivered = 0;
  // The callback captures the pointer by reference and destroys the batcher while its delivery is
  // still on the stack. Nothing of the batcher may be touched after the callback returns.
  self = std::make_unique<MainThreadBatcher<std::string>>(rt_, [&](std::vector<std::string> b) {
    delivered += static_cast<int>(b.size());
    self.reset();
  });
  self->add("a");
  manual_.drain();
  ASSERT_EQ(self, nullptr);
  manual_.advance(1.0);
  EXPECT_EQ(delivered, 1);
}

TEST(BatcherOnTheEventLoop, ItemsFromManyThreadsAllArriveInPerThreadOrderInFewDeliveries) {
  QtRuntime qt;
  CountingRuntime rt(qt);
  constexpr int kThreads = 4;
  constexpr int kItems = 5000;
  struct Item {
    int thread;
    int sequence;
  };
  std::vector<Item> received;
  int deliveries = 0;
  bool offMain = false;
  // The callback fills plain variables without a lock, which works only if every delivery is on
  // the main thread. The offMain flag checks that.
  MainThreadBatcher<Item> batcher(rt, [&](std::vector<Item> batch) {
    if (!onMainThread()) offMain = true;
    ++deliveries;
    received.insert(received.end(), batch.begin(), batch.end());
  });

  const auto started = std::chrono::steady_clock::now();
  // Declared after the batcher, so an early return from a failed assertion joins the threads
  // before the batcher they use is destroyed.
  std::vector<std::jthread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kItems; ++i) {
        batcher.add({t, i});
        // Ten short pauses per thread, at items 0, 500 and so on up to 4500, help the threads
        // interleave.
        if (i % 500 == 0) std::this_thread::sleep_for(1ms);
      }
    });
  }
  ASSERT_TRUE(runEventsUntil([&] { return received.size() == kThreads * kItems; }));
  const auto elapsed = std::chrono::steady_clock::now() - started;
  threads.clear();

  EXPECT_FALSE(offMain);
  // Holds the next sequence number expected from each thread. A lost, repeated or swapped item
  // breaks the match at once.
  std::vector<int> next(kThreads, 0);
  for (const Item& item : received) {
    ASSERT_EQ(item.sequence, next[item.thread]) << "thread " << item.thread;
    next[item.thread] = item.sequence + 1;
  }
  // Deliveries are 50 ms apart, so their number follows from the time the run took, not from
  // the number of items.
  const int bound = static_cast<int>(elapsed / MainThreadBatcher<Item>::kDefaultInterval) + 1;
  // Example: a run of 120 ms gives 120 / 50 = 2, plus 1 for the delivery at the start, so at most
  // 3.
  EXPECT_LE(deliveries, bound);
  // Leaves room for one post that has not led to a delivery.
  EXPECT_LE(rt.posts(), deliveries + 1);
  // At most 199 deliveries for 20000 items, however slow the machine is.
  EXPECT_LT(deliveries, kThreads * kItems / 100);
}

}  // namespace
}  // namespace veltrow
