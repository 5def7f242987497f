/*
 * Runs a program until it ends or its time is up, then hands back its exit code and output.
 * `runProgram` gives the child temp files for its output, so a child that prints a lot cannot
 * stall on a full pipe while the parent only polls for its end. `environmentWith` builds the
 * child's environment and `waitFor` does the polling.
 */
#include "platform/linux/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <thread>

extern char** environ;

namespace veltrow::testing {
namespace {

// A file of its own under the temp folder for one stream of the child, gone once read.
struct OutputFile {
  OutputFile() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    path = (folder / "veltrow-child-XXXXXX").string();
    // mkostemp writes the chosen name back into `path`. O_CLOEXEC keeps this descriptor out of the
    // child, while the copies made by dup2 on 1 and 2 stay open there.
    fd = ::mkostemp(path.data(), O_CLOEXEC);
  }
  ~OutputFile() {
    if (fd >= 0) ::close(fd);
    ::unlink(path.c_str());
  }
  std::string text() const {
    // Opened afresh by path, because the offset of `fd` is shared with the child and has moved
    // with its writes.
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string path;
  int fd = -1;
};

// Waits up to `limit` for `pid`; its wait status, or none while it still runs.
std::optional<int> waitFor(pid_t pid, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    // A match also reaps the child, so `pid` must not be signalled or waited for after a status is
    // returned.
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

std::vector<std::string> environmentWith(const std::map<std::string, std::string>& overrides) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    // Inherited entries that are overridden are left out, so "LANG=C" is skipped when `overrides`
    // has "LANG" and the new value is the only one.
    if (overrides.contains(std::string(entry.substr(0, entry.find('='))))) continue;
    out.emplace_back(entry);
  }
  for (const auto& [name, value] : overrides) out.push_back(name + "=" + value);
  return out;
}

ProgramRun runProgram(const std::vector<std::string>& argv,
                      const std::map<std::string, std::string>& overrides,
                      std::chrono::milliseconds limit,
                      std::optional<std::chrono::milliseconds> stopAfter) {
  ProgramRun run;
  OutputFile out;
  OutputFile err;
  if (argv.empty() || out.fd < 0 || err.fd < 0) return run;
  std::vector<std::string> env = environmentWith(overrides);
  std::vector<char*> envp;
  // The pointers refer into `env`, which must stay alive and unchanged until the spawn.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  for (std::string& a : args) argp.push_back(a.data());
  argp.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&files, out.fd, 1);
  posix_spawn_file_actions_adddup2(&files, err.fd, 2);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argp[0], &files, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return run;

  std::optional<int> status;
  if (stopAfter) {
    status = waitFor(pid, *stopAfter);
    // `limit` starts anew after this signal: with `stopAfter` 2 s and `limit` 5 s, SIGKILL comes
    // after about 7 s.
    if (!status) ::kill(pid, SIGTERM);
  }
  if (!status) status = waitFor(pid, limit);
  if (!status) {
    ::kill(pid, SIGKILL);
    status = waitFor(pid, std::chrono::seconds(10));
  }
  if (status && WIFEXITED(*status)) run.status = WEXITSTATUS(*status);
  run.out = out.text();
  run.err = err.text();
  return run;
}

}  // namespace veltrow::testing
