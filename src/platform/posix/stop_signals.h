#pragma once

#include <csignal>

namespace veltrow {

// Turns Ctrl-C (SIGINT), SIGTERM (a shutdown, a service manager) and SIGHUP (a closed terminal
// or a logout) into a readable pipe, so that a session can stop cleanly from the event loop
// instead of dying mid-write. veltrow-cli monitor and the window both stop through it. The handler only writes one byte to the pipe,
// which is all a signal handler may safely do; the loop watches `fd()` (a socket notifier) or
// asks `pending()` between steps.
//
// A signal that is ignored when it is set up stays ignored (under nohup, SIGHUP and SIGINT), so
// a recording outlives the terminal it was started from. After the first signal the default
// action is back, so a second Ctrl-C ends the program at once should the clean stop hang. One
// instance at a time; the previous handlers come back when it is destroyed.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // False when the pipe or the handlers could not be set up; the signals then keep their
  // previous effect (Ctrl-C ends the program at once).
  bool installed() const { return installed_; }

  // The read end of the pipe: readable once a signal has arrived. -1 when not installed.
  int fd() const { return installed_ ? readFd_ : -1; }

  // True once a signal has arrived; consumes what the handler wrote. Never blocks.
  bool pending();

 private:
  void restore();

  bool installed_ = false;
  bool seen_ = false;
  int readFd_ = -1;
  int writeFd_ = -1;
  struct sigaction previousInt_ {};
  struct sigaction previousTerm_ {};
  struct sigaction previousHup_ {};
  bool takenInt_ = false;
  bool takenTerm_ = false;
  bool takenHup_ = false;
};

}  // namespace veltrow
