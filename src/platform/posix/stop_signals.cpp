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
  if (::sigaction(SIGINT, &action, &previousInt_) != 0) return;
  if (::sigaction(SIGTERM, &action, &previousTerm_) != 0) {
    ::sigaction(SIGINT, &previousInt_, nullptr);
    return;
  }
  if (::sigaction(SIGHUP, &action, &previousHup_) != 0) {
    ::sigaction(SIGINT, &previousInt_, nullptr);
    ::sigaction(SIGTERM, &previousTerm_, nullptr);
    return;
  }
  installed_ = true;
}

StopSignals::~StopSignals() {
  if (installed_) {
    ::sigaction(SIGINT, &previousInt_, nullptr);
    ::sigaction(SIGTERM, &previousTerm_, nullptr);
    ::sigaction(SIGHUP, &previousHup_, nullptr);
  }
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
