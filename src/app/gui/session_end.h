#pragma once

#include <QObject>

#include <memory>

#include "platform/posix/stop_signals.h"

class QSocketNotifier;

namespace veltrow {
class Monitor;
}

namespace veltrow::gui {

// Ends the window's session the way the Stop button does when the process is told to stop
// (SIGTERM from a shutdown or a service manager, SIGINT, SIGHUP at logout) or the desktop
// session ends (the session manager's commitDataRequest, the application's aboutToQuit), so
// the session CSV always ends with its "Session stopped" row. A signal then quits the
// application; a second one ends the program at once. Create it on the main thread once the
// QApplication exists; `monitor` must outlive it.
class SessionEnd final : public QObject {
 public:
  explicit SessionEnd(Monitor& monitor);
  ~SessionEnd() override;
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

 private:
  Monitor& monitor_;
  StopSignals signals_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace veltrow::gui
