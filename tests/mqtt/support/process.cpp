#include "mqtt/support/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace veltrow::test {

Process::Process(std::vector<std::string> argv, std::vector<std::string> environment) {
  int out[2];
  int err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
  for (std::string& e : environment) env.push_back(e.data());
  env.push_back(nullptr);
  if (::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), env.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  outFd_ = out[0];
  errFd_ = err[0];
  outReader_ = std::thread([this] {
    std::string pending;
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(outFd_, buffer, sizeof buffer);
      if (n <= 0) break;
      const auto now = std::chrono::system_clock::now();
      pending.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
        const std::lock_guard lock(lock_);
        lines_.push_back({now, pending.substr(0, end)});
        pending.erase(0, end + 1);
      }
    }
  });
  errReader_ = std::thread([this] {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(errFd_, buffer, sizeof buffer);
      if (n <= 0) break;
      const std::lock_guard lock(lock_);
      errors_.append(buffer, static_cast<std::size_t>(n));
    }
  });
}

Process::~Process() {
  if (!reaped_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    wait();
  }
  if (outReader_.joinable()) outReader_.join();
  if (errReader_.joinable()) errReader_.join();
  ::close(outFd_);
  ::close(errFd_);
}

void Process::signal(int number) {
  if (!reaped_ && pid_ > 0) ::kill(pid_, number);
}

int Process::wait() {
  if (!reaped_ && pid_ > 0) {
    ::waitpid(pid_, &status_, 0);
    reaped_ = true;
    if (outReader_.joinable()) outReader_.join();
    if (errReader_.joinable()) errReader_.join();
  }
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

std::vector<Process::Line> Process::lines() const {
  const std::lock_guard lock(lock_);
  return lines_;
}

std::string Process::output() const {
  const std::lock_guard lock(lock_);
  std::string text;
  for (const Line& line : lines_) text += line.text + "\n";
  return text;
}

std::string Process::errors() const {
  const std::lock_guard lock(lock_);
  return errors_;
}

}  // namespace veltrow::test
