#include "platform/posix/posix_process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/posix_descriptor.h"

extern char** environ;

namespace veltrow {
namespace {

using SteadyClock = std::chrono::steady_clock;
using End = ProcessResult::End;

// A pipe whose ends are close-on-exec from the start, so that a tool another thread launches
// at the same moment cannot inherit them and hold our output open.
bool makePipe(int fds[2]) {
#if defined(__linux__) || defined(__FreeBSD__) || defined(__NetBSD__) || defined(__OpenBSD__)
  return ::pipe2(fds, O_CLOEXEC) == 0;
#else
  // Without pipe2 a launch on another thread may inherit the ends in the short window before
  // they are marked; such a child can delay the end of this output, never past the deadline.
  if (::pipe(fds) != 0) return false;
  auto setCloseOnExec = [](int fd) {
    const int flags = ::fcntl(fd, F_GETFD);
    return flags >= 0 && ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC) == 0;
  };
  if (setCloseOnExec(fds[0]) && setCloseOnExec(fds[1])) return true;
  ::close(fds[0]);
  ::close(fds[1]);
  return false;
#endif
}

// When the host process runs with a standard stream closed, a new pipe can land on 0, 1 or 2,
// where the child's redirections would overwrite it; such an end is moved above them.
bool keepAboveStandardStreams(ScopedDescriptor& fd) {
  if (fd.get() > STDERR_FILENO) return true;
  const int moved = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (moved < 0) return false;
  fd.reset(moved);
  return true;
}

// The tool starts with no blocked signals and default handling of the signals a host
// application commonly ignores or blocks, whatever the calling thread has set.
bool prepareAttributes(posix_spawnattr_t& attributes) {
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGCHLD, SIGALRM, SIGUSR1, SIGUSR2}) {
    sigaddset(&defaults, sig);
  }
  const short flags = POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  return posix_spawnattr_setflags(&attributes, flags) == 0 &&
         posix_spawnattr_setpgroup(&attributes, 0) == 0 &&
         posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
         posix_spawnattr_setsigdefault(&attributes, &defaults) == 0;
}

bool prepareActions(posix_spawn_file_actions_t& actions, int outputWriteEnd) {
  // dup2 onto 1 clears close-on-exec there; every other descriptor of ours stays behind.
  return posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
         posix_spawn_file_actions_adddup2(&actions, outputWriteEnd, STDOUT_FILENO) == 0 &&
         posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0;
}

// Starts the tool; its pid, or -1 when it could not be started.
pid_t spawn(const std::string& path, const std::vector<std::string>& arguments,
            int outputWriteEnd) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  pid_t pid = -1;
  if (!prepareActions(actions, outputWriteEnd) || !prepareAttributes(attributes) ||
      posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ) != 0) {
    pid = -1;
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Exit status for an exit, signal number for a signal.
void decode(int waitStatus, ProcessResult& result) {
  if (WIFEXITED(waitStatus)) {
    result.end = End::exited;
    result.status = WEXITSTATUS(waitStatus);
  } else if (WIFSIGNALED(waitStatus)) {
    result.end = End::signalled;
    result.status = WTERMSIG(waitStatus);
  }
}

// Blocks until the child is reaped. Only called once it has been sent SIGKILL, which it
// cannot ignore, or once it is known to have ended.
void reap(pid_t pid, ProcessResult& result) {
  int waitStatus = 0;
  pid_t done;
  do {
    done = ::waitpid(pid, &waitStatus, 0);
  } while (done < 0 && errno == EINTR);
  if (done == pid) decode(waitStatus, result);
}

void killGroup(pid_t pid) {
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
}

int millisecondsUntil(SteadyClock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now());
  return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX));
}

}  // namespace

ProcessResult PosixProcessRunner::run(const std::string& path,
                                      const std::vector<std::string>& arguments,
                                      double deadlineSeconds) {
  ProcessResult result;

  int fds[2];
  if (!makePipe(fds)) return result;
  ScopedDescriptor readEnd(fds[0]);
  ScopedDescriptor writeEnd(fds[1]);
  if (!keepAboveStandardStreams(readEnd) || !keepAboveStandardStreams(writeEnd)) return result;

  const pid_t pid = spawn(path, arguments, writeEnd.get());
  // Only the child may hold the write end, or the end of its output would never be seen.
  writeEnd.reset();
  if (pid < 0) return result;

  const auto seconds = std::chrono::duration<double>(std::max(0.0, deadlineSeconds));
  const auto deadline =
      SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                               std::min(seconds, std::chrono::duration<double>(1.0e7)));

  // Read everything first: waiting before the output is drained would let a large report fill
  // the pipe and stall the tool.
  std::optional<End> killedFor;
  char buffer[64 * 1024];
  for (;;) {
    const int timeout = millisecondsUntil(deadline);
    if (timeout == 0) {
      killedFor = End::deadline;
      break;
    }
    pollfd watched{readEnd.get(), POLLIN, 0};
    const int ready = ::poll(&watched, 1, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      // The output can no longer be watched; end the tool as at its deadline.
      killedFor = End::deadline;
      break;
    }
    if (ready == 0) continue;
    const ssize_t count = ::read(readEnd.get(), buffer, sizeof buffer);
    if (count > 0) {
      if (result.output.size() + static_cast<std::size_t>(count) > outputLimit_) {
        killedFor = End::outputTooLarge;
        break;
      }
      result.output.append(buffer, static_cast<std::size_t>(count));
    } else if (count == 0) {
      break;
    } else if (errno != EINTR && errno != EAGAIN) {
      killedFor = End::deadline;
      break;
    }
  }

  // The output is closed; the tool normally ends at once, but one that closed its output and
  // went on running still meets the deadline.
  if (!killedFor) {
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
      int waitStatus = 0;
      const pid_t done = ::waitpid(pid, &waitStatus, WNOHANG);
      if (done == pid) {
        decode(waitStatus, result);
        return result;
      }
      if (done < 0 && errno == EINTR) continue;
      if (done < 0) {
        // Reaped elsewhere (SIGCHLD ignored by the host): it ended, with a status unknown.
        result.end = End::exited;
        result.status = -1;
        return result;
      }
      const int left = millisecondsUntil(deadline);
      if (left == 0) {
        killedFor = End::deadline;
        break;
      }
      std::this_thread::sleep_for(std::min(pause, std::chrono::milliseconds(left)));
      pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
  }

  killGroup(pid);
  // Anything of the group that survived the kill gets SIGPIPE instead of a reader.
  readEnd.reset();
  reap(pid, result);
  result.end = *killedFor;
  return result;
}

}  // namespace veltrow
