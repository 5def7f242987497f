#include "platform/posix/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace veltrow {
namespace {

// Written by the handler, so a plain global: the handler cannot reach an object.
volatile std::sig_atomic_t gWriteFd = -1;

extern "C" void onStopSignal(int signal) {
  const int saved = errno;
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  const int fd = gWriteFd;
  if (fd >= 0) {
    const char byte = 1;
    // A full pipe already holds a wake-up; nothing more is needed.
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
  errno = saved;
}

bool makeNonBlockingCloseOnExec(int fd) {
  const int status = ::fcntl(fd, F_GETFL);
  const int descriptor = ::fcntl(fd, F_GETFD);
  return status != -1 && descriptor != -1 && ::fcntl(fd, F_SETFL, status | O_NONBLOCK) != -1 &&
         ::fcntl(fd, F_SETFD, descriptor | FD_CLOEXEC) != -1;
}

}  // namespace

StopSignals::StopSignals() {
  int fds[2];
  if (::pipe(fds) != 0) return;
  readFd_ = fds[0];
  writeFd_ = fds[1];
  if (!makeNonBlockingCloseOnExec(readFd_) || !makeNonBlockingCloseOnExec(writeFd_)) return;
  gWriteFd = writeFd_;

  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // A signal ignored when the program started stays ignored: under nohup a hangup must not end
  // the recording.
  const auto take = [&](int signal, struct sigaction& previous, bool& taken) {
    if (::sigaction(signal, nullptr, &previous) != 0) return false;
    taken = previous.sa_handler != SIG_IGN;
    return !taken || ::sigaction(signal, &action, nullptr) == 0;
  };
  const bool ok = take(SIGINT, previousInt_, takenInt_) && take(SIGTERM, previousTerm_, takenTerm_) &&
                  take(SIGHUP, previousHup_, takenHup_);
  if (!ok) {
    restore();
    return;
  }
  installed_ = true;
}

void StopSignals::restore() {
  if (takenInt_) ::sigaction(SIGINT, &previousInt_, nullptr);
  if (takenTerm_) ::sigaction(SIGTERM, &previousTerm_, nullptr);
  if (takenHup_) ::sigaction(SIGHUP, &previousHup_, nullptr);
  takenInt_ = takenTerm_ = takenHup_ = false;
}

StopSignals::~StopSignals() {
  restore();
  gWriteFd = -1;
  if (readFd_ >= 0) ::close(readFd_);
  if (writeFd_ >= 0) ::close(writeFd_);
}

bool StopSignals::pending() {
  if (!installed_) return false;
  char buffer[64];
  while (::read(readFd_, buffer, sizeof buffer) > 0) seen_ = true;
  return seen_;
}

}  // namespace veltrow
