/*
 * Checks how a bounded job queue with its own thread drops, finishes and survives failures.
 * HeldQueue blocks that thread inside a first job, so what is posted next piles up and the drop
 * rule can be seen without races. Finishing is tested with a grace that is long enough and with
 * one that runs out. The last two tests use a plain queue, for a job that polls for the end and
 * for one that throws.
 */
#include "seams/outlet_queue.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

namespace veltrow {
namespace {

// A queue whose thread is held inside a first job until `release`, so the tests fill it at
// leisure.
struct HeldQueue {
  // Returns only once the thread is inside the blocking job. That job has then left the waiting
  // list, so the whole capacity is free for the jobs a test records.
  explicit HeldQueue(std::size_t capacity) : queue(capacity) {
    auto running = started.get_future();
    queue.post([this] {
      started.set_value();
      released.wait();
    });
    running.wait();
  }
  void record(const std::string& name, bool critical = false) {
    queue.post(
        [this, name] {
          const std::lock_guard lock(mutex);
          ran.push_back(name);
        },
        critical);
  }
  // Releases the held job and lets the rest run. Works once per object, since a promise set twice
  // throws; a test that sets release itself must call queue.finish directly.
  std::vector<std::string> finish() {
    release.set_value();
    queue.finish(std::chrono::seconds(10));
    return ran;
  }

  std::promise<void> started;
  std::promise<void> release;
  // Must follow release, whose future it takes when the members are initialised.
  std::shared_future<void> released = release.get_future().share();
  std::mutex mutex;
  std::vector<std::string> ran;
  OutletQueue queue;  // last: stopped before the rest goes
};

TEST(OutletQueue, AFullQueueDropsTheOldestJobThatIsNotCritical) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, bool>> posted;  // name, critical
    std::vector<std::string> ran;
    std::size_t dropped;
  } cases[] = {
      {"room for all", {{"a", false}, {"b", true}, {"c", false}}, {"a", "b", "c"}, 0},
      {"the oldest warning goes",
       {{"a", false}, {"b", true}, {"c", false}, {"d", false}},
       {"b", "c", "d"},
       1},
      {"a drop outlives the warnings before it",
       {{"drop", true}, {"w1", false}, {"w2", false}, {"w3", false}, {"w4", false}},
       {"drop", "w3", "w4"},
       2},
      {"all critical: the oldest goes",
       {{"a", true}, {"b", true}, {"c", true}, {"d", true}},
       {"b", "c", "d"},
       1},
  };
  // In the third case drop, w1 and w2 fill the three places; w3 then pushes out w1 and w4 pushes
  // out w2, which leaves drop, w3 and w4 with two dropped.
  for (const auto& c : cases) {
    HeldQueue held(3);
    for (const auto& [name, critical] : c.posted) held.record(name, critical);
    // Read while the thread is still held, so the drops are shown to happen on posting and not
    // when the jobs run.
    EXPECT_EQ(held.queue.dropped(), c.dropped) << c.name;
    EXPECT_EQ(held.finish(), c.ran) << c.name;
  }
}

TEST(OutletQueue, FinishWaitsAtMostItsGraceAndCountsWhatNeverRan) {
  // Eight places for two jobs: none is lost for lack of room, so the count of two below comes from
  // finish alone.
  HeldQueue held(8);
  held.record("a");
  held.record("b");
  const auto start = std::chrono::steady_clock::now();
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    held.release.set_value();
  });
  // The held job ends after the grace: the two behind it never run and count as dropped.
  EXPECT_EQ(held.queue.finish(std::chrono::milliseconds(50)), 2u);
  releaser.join();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  EXPECT_EQ(held.queue.dropped(), 2u);
  EXPECT_TRUE(held.ran.empty());
  held.queue.post([&] { held.ran.push_back("late"); });
  EXPECT_TRUE(held.ran.empty()) << "nothing after the end";
}

TEST(OutletQueue, AJobStillWaitingAtTheEndIsToldToGiveUp) {
  OutletQueue queue;
  std::promise<void> started;
  bool sawTheEnd = false;
  queue.post([&] {
    EXPECT_FALSE(queue.abandoned()) << "not before the end";
    started.set_value();
    // A call to a service that never answers, bounded here so a broken queue fails, not hangs.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!queue.abandoned() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    sawTheEnd = queue.abandoned();
  });
  started.get_future().wait();
  queue.finish(std::chrono::milliseconds(20));
  EXPECT_TRUE(sawTheEnd);
}

TEST(OutletQueue, AJobThatThrowsLeavesTheQueueRunning) {
  OutletQueue queue;
  std::promise<int> done;
  queue.post([] { throw std::runtime_error("the service went away"); });
  queue.post([&] { done.set_value(1); });
  EXPECT_EQ(done.get_future().get(), 1);
  // A job that threw did run, so it does not count as dropped.
  EXPECT_EQ(queue.finish(std::chrono::seconds(1)), 0u);
}

}  // namespace
}  // namespace veltrow
