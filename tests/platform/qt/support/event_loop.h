#pragma once

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <functional>

namespace veltrow::testing {

// Runs the event loop until `done` holds or `deadline` passes; returns whether it held. The
// deadline only ends a test that would otherwise hang: generous, since the mock BlueZ under
// ThreadSanitizer on a busy two-core machine takes seconds for what is otherwise instant.
inline bool runEventsUntil(const std::function<bool()>& done,
                           std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

inline bool onMainThread() {
  return QThread::currentThread() == QCoreApplication::instance()->thread();
}

}  // namespace veltrow::testing
