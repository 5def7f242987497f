/*
 * Checks QtRuntime's clocks, its serial queue, its pool, posts to the main thread and its timers,
 * using real threads and the Qt event loop. Workers report back through postToMain, and
 * runEventsUntil spins the loop until a condition holds. Variables touched only on the main thread
 * are therefore plain, while those shared with workers are atomic. The later tests destroy the
 * runtime at awkward moments: with timers active, tasks waiting or jobs running. To show that
 * something does not happen, they let the loop run for a while and look again.
 */
#include "platform/qt/qt_runtime.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/qt/support/event_loop.h"

namespace veltrow {
namespace {

using namespace std::chrono_literals;
using testing::onMainThread;
using testing::runEventsUntil;

// Runs the event loop until a one-shot timer of a fresh runtime started now has fired, long
// after anything that should have stopped would have fired again.
void runEventsFor(double seconds) {
  // A runtime of its own keeps this wait working after the one under test has been destroyed.
  QtRuntime other;
  bool fired = false;
  auto sentinel = other.startTimer(seconds, false, [&] { fired = true; });
  ASSERT_TRUE(runEventsUntil([&] { return fired; }));
}

TEST(QtRuntime, ClocksAreTheSystemClocks) {
  QtRuntime rt;
  // Each reading must lie between two readings of the system clock taken just before and just
  // after it.
  const auto wallBefore = Clock::now();
  const auto upBefore = std::chrono::steady_clock::now();
  const auto wall = rt.now();
  const auto up = rt.uptime();
  EXPECT_LE(wallBefore, wall);
  EXPECT_LE(wall, Clock::now());
  EXPECT_LE(upBefore, up);
  EXPECT_LE(up, std::chrono::steady_clock::now());
}

TEST(QtRuntime, SerialJobsRunOneAtATimeInSubmissionOrderOffTheMainThread) {
  QtRuntime rt;
  constexpr int kJobs = 400;
  std::atomic<int> inFlight{0};
  std::atomic<bool> overlapped{false};
  std::atomic<bool> onMain{false};
  std::vector<int> order;  // touched only by serial jobs, so unguarded on purpose
  bool done = false;
  for (int i = 0; i < kJobs; ++i) {
    rt.runSerial([&, i] {
      // fetch_add returns the count before the addition, so anything but 0 means that another job
      // is still inside.
      if (inFlight.fetch_add(1) != 0) overlapped = true;
      if (onMainThread()) onMain = true;
      order.push_back(i);
      // Long enough for a second worker, if there were one, to pick up the next job.
      if (i % 50 == 0) std::this_thread::sleep_for(2ms);
      inFlight.fetch_sub(1);
      // Jobs run in order, so when the last one reports, all 400 have added their number. The post
      // also brings the flag to the main thread, where it is read.
      if (i == kJobs - 1) rt.postToMain([&] { done = true; });
    });
  }
  ASSERT_TRUE(runEventsUntil([&] { return done; }));
  EXPECT_FALSE(overlapped);
  EXPECT_FALSE(onMain);
  ASSERT_EQ(order.size(), std::size_t{kJobs});
  for (int i = 0; i < kJobs; ++i) EXPECT_EQ(order[i], i);
}

TEST(QtRuntime, PoolJobsRunSideBySide) {
  QtRuntime rt;
  // Each job waits for the other: only a pool with two threads at work lets both finish.
  std::atomic<int> arrived{0};
  std::atomic<int> met{0};
  int reported = 0;
  for (int job = 0; job < 2; ++job) {
    rt.runPool([&] {
      arrived.fetch_add(1);
      // The time limit makes a pool with a single worker fail the test instead of hanging it. The
      // first job would give up after 5 s having seen only itself, the second would see both, and
      // met would end at 1.
      const auto end = std::chrono::steady_clock::now() + 5s;
      while (arrived.load() < 2 && std::chrono::steady_clock::now() < end) {
        std::this_thread::yield();
      }
      if (arrived.load() == 2) met.fetch_add(1);
      rt.postToMain([&] { ++reported; });
    });
  }
  // Waits longer than the 5 s a job may spend, so both can report even when they never meet.
  ASSERT_TRUE(runEventsUntil([&] { return reported == 2; }, 10s));
  EXPECT_EQ(met.load(), 2);
}

TEST(QtRuntime, PostsFromManyThreadsRunOnTheMainThreadInPerThreadOrder) {
  QtRuntime rt;
  constexpr int kThreads = 4;
  constexpr int kPosts = 300;
  struct Arrival {
    int thread;
    int sequence;
    bool onMain;
  };
  std::vector<Arrival> arrivals;
  {
    // The closing brace joins the threads, so all 1200 posts are made before the event loop starts
    // to run them.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < kPosts; ++i) {
          rt.postToMain([&, t, i] { arrivals.push_back({t, i, onMainThread()}); });
        }
      });
    }
  }
  ASSERT_TRUE(runEventsUntil([&] { return arrivals.size() == kThreads * kPosts; }));
  // Order is promised per thread only, so each thread has its own expected number and their posts
  // may mix freely.
  std::vector<int> next(kThreads, 0);
  for (const Arrival& a : arrivals) {
    EXPECT_TRUE(a.onMain);
    EXPECT_EQ(a.sequence, next[a.thread]) << "thread " << a.thread;
    next[a.thread] = a.sequence + 1;
  }
}

TEST(QtRuntime, PostFromTheMainThreadRunsLaterNotInline) {
  QtRuntime rt;
  std::vector<int> seen;
  rt.postToMain([&] {
    seen.push_back(1);
    // Posted before 2 is recorded but run after it: a post from the main thread waits for the
    // current task to return.
    rt.postToMain([&] { seen.push_back(3); });
    seen.push_back(2);
  });
  // Nothing runs until the event loop does, even though this is already the main thread.
  EXPECT_TRUE(seen.empty());
  ASSERT_TRUE(runEventsUntil([&] { return seen.size() == 3; }));
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(QtRuntime, TaskSpinningANestedEventLoopStillLetsLaterPostsThrough) {
  // As when a task opens a modal dialog while results keep arriving from the workers.
  QtRuntime rt;
  std::vector<int> seen;
  bool arrived = false;
  // The first task records 1 and then waits in its own event loop. That loop runs the second task,
  // which was already waiting, and then the worker's result, giving 2 and 3. Only then does the
  // first task go on to 4.
  rt.postToMain([&] {
    seen.push_back(1);
    rt.runPool([&] {
      rt.postToMain([&] {
        seen.push_back(3);
        arrived = true;
      });
    });
    // This would time out if the runtime held back new tasks while one is still running.
    EXPECT_TRUE(runEventsUntil([&] { return arrived; }));
    seen.push_back(4);
  });
  rt.postToMain([&] { seen.push_back(2); });
  ASSERT_TRUE(runEventsUntil([&] { return seen.size() == 4; }));
  // Whatever waits leaves front first, the task posted before the nested loop included.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
}

TEST(QtRuntime, RepeatingTimerFiresUntilCancelled) {
  QtRuntime rt;
  int fired = 0;
  auto timer = rt.startTimer(0.005, true, [&] {
    EXPECT_TRUE(onMainThread());
    ++fired;
  });
  ASSERT_TRUE(runEventsUntil([&] { return fired >= 5; }));
  timer->cancel();
  // The wait below spans sixteen periods of 5 ms, so a timer still alive would raise the count.
  const int atCancel = fired;
  runEventsFor(0.08);
  EXPECT_EQ(fired, atCancel);
}

TEST(QtRuntime, OneShotTimerFiresOnce) {
  QtRuntime rt;
  int fired = 0;
  auto timer = rt.startTimer(0.005, false, [&] { ++fired; });
  runEventsFor(0.08);
  EXPECT_EQ(fired, 1);
}

TEST(QtRuntime, DestroyedTimerHandleNeverFires) {
  QtRuntime rt;
  int fired = 0;
  auto timer = rt.startTimer(0.01, true, [&] { ++fired; });
  // Dropping the handle cancels the timer. No event loop has run yet, so it cannot have fired
  // before.
  timer.reset();
  runEventsFor(0.08);
  EXPECT_EQ(fired, 0);
}

TEST(QtRuntime, TimerActionMayDestroyItsOwnHandle) {
  QtRuntime rt;
  int fired = 0;
  // Declared before the timer starts so that the action can refer to it and destroy it from
  // inside.
  std::unique_ptr<Timer> timer;
  timer = rt.startTimer(0.005, true, [&] {
    // The handle goes while its own action is running, so the runtime must not use it after the
    // action returns.
    if (++fired == 3) timer.reset();
  });
  ASSERT_TRUE(runEventsUntil([&] { return timer == nullptr; }));
  runEventsFor(0.08);
  EXPECT_EQ(fired, 3);
}

TEST(QtRuntime, TimerCancelledInsideItsActionStaysQuietInANestedEventLoop) {
  // As when the action opens a modal dialog after stopping its own timer.
  QtRuntime rt;
  int fired = 0;
  std::unique_ptr<Timer> timer;
  timer = rt.startTimer(0.005, true, [&] {
    ++fired;
    // The cancel must take effect at once, not when the action returns: the nested loop below runs
    // for sixteen periods while this call is still on the stack.
    timer->cancel();
    runEventsFor(0.08);
  });
  ASSERT_TRUE(runEventsUntil([&] { return fired >= 1; }));
  runEventsFor(0.03);
  EXPECT_EQ(fired, 1);
}

TEST(QtRuntime, TimersStopWhenTheRuntimeGoes) {
  auto rt = std::make_unique<QtRuntime>();
  int fired = 0;
  auto timer = rt->startTimer(0.005, true, [&] { ++fired; });
  ASSERT_TRUE(runEventsUntil([&] { return fired >= 1; }));
  // The handle is still held here, so it is the end of the runtime that must stop the timer.
  rt.reset();
  const int atDestruction = fired;
  runEventsFor(0.08);
  EXPECT_EQ(fired, atDestruction);
  timer.reset();  // a handle outliving its runtime is still safe to drop
}

TEST(QtRuntime, TasksNotYetRunAreDroppedWithTheRuntime) {
  auto rt = std::make_unique<QtRuntime>();
  bool ran = false;
  auto capture = std::make_shared<int>(0);
  // Expires only when the last shared pointer is gone. The task owns that one after the move, so
  // this shows when the task itself is destroyed.
  std::weak_ptr<int> watch = capture;
  rt->postToMain([&ran, capture = std::move(capture)] { ran = true; });
  rt.reset();
  EXPECT_TRUE(watch.expired()) << "the dropped task's captures are released at once";
  runEventsFor(0.02);
  EXPECT_FALSE(ran);
}

TEST(QtRuntime, TaskThatDestroysTheRuntimeEndsTheRun) {
  auto rt = std::make_unique<QtRuntime>();
  std::vector<int> ran;
  rt->postToMain([&] {
    ran.push_back(1);
    rt.reset();
  });
  // Already waiting when the first task destroys the runtime. The run in progress must notice that
  // and stop, not go on to this task.
  rt->postToMain([&] { ran.push_back(2); });
  ASSERT_TRUE(runEventsUntil([&] { return rt == nullptr; }));
  runEventsFor(0.02);
  EXPECT_EQ(ran, (std::vector<int>{1}));
}

TEST(QtRuntime, DestructionWaitsForRunningJobsAndDropsTheRest) {
  auto rt = std::make_unique<QtRuntime>();
  // rt.reset() clears the pointer before it deletes the object, so jobs still running during
  // destruction need this copy. It stays valid for them because the destructor waits.
  Runtime* raw = rt.get();
  std::atomic<int> started{0};
  std::atomic<bool> release{false};
  std::atomic<int> finished{0};
  std::atomic<bool> queuedRan{false};
  std::atomic<bool> lateRan{false};
  bool resultRan = false;

  // Runs once on the serial queue and once in the pool. Its last three calls reach the runtime
  // during destruction, and the work they hand over must be dropped.
  auto busy = [&] {
    started.fetch_add(1);
    while (!release.load()) std::this_thread::yield();
    // The destructor is running by now; finishing later shows that it waits.
    std::this_thread::sleep_for(50ms);
    finished.fetch_add(1);
    raw->postToMain([&] { resultRan = true; });
    raw->runSerial([&] { lateRan = true; });
    raw->runPool([&] { lateRan = true; });
  };
  rt->runSerial(busy);
  rt->runPool(busy);
  auto capture = std::make_shared<int>(0);
  std::weak_ptr<int> watch = capture;
  // Waits behind the busy job in the serial queue, so it has not started when destruction begins
  // and must be discarded along with its capture.
  rt->runSerial([&queuedRan, capture = std::move(capture)] { queuedRan = true; });

  // Both jobs must be running before the reset, or one could be dropped unstarted and finished
  // would not reach 2.
  ASSERT_TRUE(runEventsUntil([&] { return started.load() == 2; }));
  // Has to come before the reset, which blocks this thread until both jobs end.
  release = true;
  rt.reset();

  EXPECT_EQ(finished.load(), 2);
  EXPECT_FALSE(queuedRan.load());
  EXPECT_TRUE(watch.expired());
  // Gives a result that was wrongly kept the chance to run and show itself.
  runEventsFor(0.02);
  EXPECT_FALSE(resultRan);
  EXPECT_FALSE(lateRan.load());
}

TEST(QtRuntime, AJobThatThrowsIsReportedOnTheMainThreadAndTheQueuesGoOn) {
  QtRuntime rt;
  std::vector<std::string> failures;  // main thread only
  bool failedOnMain = true;
  std::atomic<int> later{0};
  bool done = false;
  // The three failures cover a standard exception, one with its own message and a thrown int. The
  // int has no message to pass on, so it is reported as "Unknown error".
  rt.runPool([] { throw std::bad_alloc(); },
             [&](const std::string& what) {
               failedOnMain = failedOnMain && onMainThread();
               failures.push_back(what);
             });
  rt.runSerial([] { throw std::runtime_error("the backend gave up"); },
               [&](const std::string& what) { failures.push_back(what); });
  rt.runSerial([] { throw 42; }, [&](const std::string& what) { failures.push_back(what); });
  // Without a failure handler the job is dropped; the worker lives on.
  rt.runPool([] { throw std::runtime_error("nobody listens"); });
  rt.runSerial([] { throw std::runtime_error("nobody listens"); });
  // Comes after the throwing jobs in the serial queue, so it runs only if the queue survived them.
  rt.runSerial([&] { ++later; });
  rt.runPool([&] {
    ++later;
    rt.postToMain([&] { done = true; });
  });
  // The two queues advance independently, so done alone would not show that the serial jobs and
  // their reports have arrived.
  ASSERT_TRUE(runEventsUntil([&] { return done && failures.size() == 3 && later == 2; }));
  EXPECT_TRUE(failedOnMain);
  // Failures from the pool and the serial queue can arrive in either order. Sorting fixes it, with
  // capitals before lower case.
  std::sort(failures.begin(), failures.end());
  EXPECT_EQ(failures, (std::vector<std::string>{"Cannot allocate memory", "Unknown error",
                                                 "the backend gave up"}));
}

}  // namespace
}  // namespace veltrow
