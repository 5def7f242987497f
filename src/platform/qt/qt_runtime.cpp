#include "platform/qt/qt_runtime.h"

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace veltrow {

// Tasks for the main thread wait here rather than in one Qt event each: a burst of results
// costs one wake-up, and the hand-off goes through a std::mutex that ThreadSanitizer can see.
// The wake-up is one byte in a pipe watched from the main thread, so nothing a worker builds is
// handed over through Qt's own, uninstrumented, locks: a posted Qt event would be written on
// the worker and read on the main thread with no synchronisation ThreadSanitizer knows of.
class QtRuntime::MainQueue {
 public:
  // Main thread.
  static std::shared_ptr<MainQueue> create() {
    auto queue = std::shared_ptr<MainQueue>(new MainQueue);
    queue->notifier_ = new QSocketNotifier(queue->pipe_[0], QSocketNotifier::Read);
    std::weak_ptr<MainQueue> weak = queue;
    QObject::connect(queue->notifier_, &QSocketNotifier::activated, queue->notifier_, [weak] {
      // Held for the drain, which a task may end by destroying the runtime.
      const std::shared_ptr<MainQueue> held = weak.lock();
      if (held == nullptr) return;
      held->drain();
      // Every holder lives on the main thread, so the count is exact: when it is one, the
      // queue goes here, inside the notifier's own signal.
      if (held.use_count() == 1) held->inSignal_ = true;
    });
    return queue;
  }

  MainQueue(const MainQueue&) = delete;
  MainQueue& operator=(const MainQueue&) = delete;

  // Main thread.
  ~MainQueue() {
    notifier_->setEnabled(false);
    // Qt advises against deleting an object from inside its own signal.
    if (inSignal_) {
      notifier_->deleteLater();
    } else {
      delete notifier_;
    }
    ::close(pipe_[0]);
    ::close(pipe_[1]);
  }

  void post(Task task) {
    {
      std::lock_guard lock(mutex_);
      if (open_) {
        tasks_.push_back(std::move(task));
        // Written under the lock, so `close` never races a write to a pipe it is ending.
        if (!std::exchange(wakePosted_, true)) wake();
      }
    }
    // A dropped task is destroyed here, outside the lock, in case its captures post again.
    task = nullptr;
  }

  bool isOpen() {
    std::lock_guard lock(mutex_);
    return open_;
  }

  // Main thread only. Waiting tasks are destroyed here, on the main thread.
  void close() {
    std::deque<Task> dropped;
    {
      std::lock_guard lock(mutex_);
      open_ = false;
      dropped.swap(tasks_);
    }
    notifier_->setEnabled(false);
  }

 private:
  MainQueue() { openPipe(); }

  void openPipe() {
    if (::pipe(pipe_) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    for (const int fd : pipe_) {
      // Close-on-exec: report tools are spawned from other threads meanwhile.
      ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
  }

  // Under the lock. At most one byte waits in the pipe, so the write cannot find it full.
  void wake() {
    const char byte = 1;
    while (::write(pipe_[1], &byte, 1) < 0 && errno == EINTR) {
    }
  }

  // Runs the tasks that were waiting when the wake-up arrived. Later ones get their own
  // wake-up, so a task that spins a nested event loop still lets newer tasks through, and all
  // of them leave the one queue front first, in order.
  void drain() {
    // The byte goes before the flag is cleared: cleared first, a post in between would have
    // its own wake-up swallowed here.
    char bytes[16];
    for (;;) {
      const ssize_t got = ::read(pipe_[0], bytes, sizeof bytes);
      if (got > 0 || (got < 0 && errno == EINTR)) continue;
      break;
    }
    std::size_t count = 0;
    {
      std::lock_guard lock(mutex_);
      wakePosted_ = false;
      count = tasks_.size();
    }
    for (; count > 0; --count) {
      Task task;
      {
        std::lock_guard lock(mutex_);
        // Empty also when a task destroyed the runtime: closing drops the waiting tasks.
        if (tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

  int pipe_[2] = {-1, -1};
  QSocketNotifier* notifier_ = nullptr;
  bool inSignal_ = false;
  std::mutex mutex_;
  std::deque<Task> tasks_;
  bool wakePosted_ = false;
  bool open_ = true;
};

// Background workers on std::thread rather than QThreadPool: Qt's pool hands work over and
// ends its threads through its own futex-based locks, which ThreadSanitizer cannot see, so
// every shutdown would be reported as a race. Here each hand-off goes through a std::mutex
// and shutdown joins the threads. Threads start when jobs wait and none is free, up to
// `maxThreads`, and stay until shutdown.
class QtRuntime::JobQueue {
 public:
  explicit JobQueue(std::size_t maxThreads) : maxThreads_(maxThreads) {}

  ~JobQueue() {
    close();
    wait();
  }

  void submit(Task job) {
    {
      std::lock_guard lock(mutex_);
      if (open_) {
        jobs_.push_back(std::move(job));
        if (jobs_.size() > threads_.size() - busy_ && threads_.size() < maxThreads_) {
          try {
            threads_.emplace_back([this] { work(); });
          } catch (const std::system_error&) {
            // Out of threads: the workers there are take the job, or the next submit tries
            // again.
          }
        }
        wake_.notify_one();
      }
    }
    // A refused job is destroyed outside the lock.
    job = nullptr;
  }

  // Refuses new jobs and drops those that have not started. Main thread.
  void close() {
    std::deque<Task> dropped;
    {
      std::lock_guard lock(mutex_);
      open_ = false;
      dropped.swap(jobs_);
    }
    wake_.notify_all();
  }

  // Waits for the running jobs to end, and their threads with them. Only after `close`.
  void wait() {
    std::vector<std::thread> threads;
    {
      std::lock_guard lock(mutex_);
      threads.swap(threads_);
    }
    for (std::thread& thread : threads) thread.join();
  }

 private:
  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return !jobs_.empty() || !open_; });
      if (jobs_.empty()) return;
      Task job = std::move(jobs_.front());
      jobs_.pop_front();
      ++busy_;
      lock.unlock();
      try {
        job();
      } catch (...) {
        // An exception leaving the thread would end the program. Jobs that can fail report
        // through Runtime's `failed`; one that gave none is dropped here.
      }
      // The job's captures go on this thread, before the thread counts as free.
      job = nullptr;
      lock.lock();
      --busy_;
    }
  }

  const std::size_t maxThreads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> jobs_;
  std::vector<std::thread> threads_;
  std::size_t busy_ = 0;
  bool open_ = true;
};

namespace {

int timerMilliseconds(double seconds, bool repeating) {
  const int least = repeating ? 1 : 0;
  if (!(seconds > 0)) return least;  // also catches NaN
  const double ms = std::round(seconds * 1000.0);
  if (ms >= static_cast<double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  return std::max(least, static_cast<int>(ms));
}

}  // namespace

class QtRuntime::QtTimer final : public Timer {
 public:
  QtTimer(std::shared_ptr<MainQueue> queue, double seconds, bool repeating, Task action)
      : timer_(new QTimer), state_(std::make_shared<State>()) {
    state_->action = std::move(action);
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setSingleShot(!repeating);
    timer_->setInterval(timerMilliseconds(seconds, repeating));
    QObject::connect(timer_, &QTimer::timeout, timer_, [state = state_, queue = std::move(queue)] {
      if (state->cancelled || !queue->isOpen()) return;
      ++state->firing;
      state->action();
      --state->firing;
    });
    timer_->start();
  }

  ~QtTimer() override { cancel(); }

  void cancel() override {
    if (timer_ == nullptr) return;
    state_->cancelled = true;
    timer_->stop();
    // Qt advises against deleting an object from inside its own signal; the action running
    // now may be the one cancelling.
    if (state_->firing > 0) {
      timer_->deleteLater();
    } else {
      delete timer_;
    }
    timer_ = nullptr;
  }

 private:
  // Shared with the connection, which outlives the handle when the action destroys it.
  struct State {
    Task action;
    int firing = 0;
    bool cancelled = false;
  };

  QTimer* timer_;
  std::shared_ptr<State> state_;
};

QtRuntime::QtRuntime()
    : main_(MainQueue::create()),
      serial_(std::make_unique<JobQueue>(1)),
      pool_(std::make_unique<JobQueue>(
          static_cast<std::size_t>(std::max(4, QThread::idealThreadCount())))) {
  Q_ASSERT(QCoreApplication::instance() != nullptr);
}

QtRuntime::~QtRuntime() {
  // Everything is closed before waiting, so whatever the running jobs post or queue meanwhile
  // is dropped as it arrives.
  main_->close();
  serial_->close();
  pool_->close();
  serial_->wait();
  pool_->wait();
}

TimePoint QtRuntime::now() const {
  return Clock::now();
}

std::chrono::steady_clock::time_point QtRuntime::uptime() const {
  return std::chrono::steady_clock::now();
}

void QtRuntime::postToMain(Task task) {
  main_->post(std::move(task));
}

std::unique_ptr<Timer> QtRuntime::startTimer(double seconds, bool repeating, Task action) {
  Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
  return std::make_unique<QtTimer>(main_, seconds, repeating, std::move(action));
}

void QtRuntime::runSerial(Task job) {
  serial_->submit(std::move(job));
}

void QtRuntime::runPool(Task job) {
  pool_->submit(std::move(job));
}

}  // namespace veltrow
