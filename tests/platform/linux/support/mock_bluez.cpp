/*
 * Brings up a private D-Bus daemon and, on request, a Python mock that owns org.bluez on it, then
 * drives the mock through a control script. `start` has to succeed first, because it sets the
 * address that `busAddresses` gives to the mock and to each control command. `setDevice` and
 * `calls` go through `command`, which wraps `run` and turns its failure into a test failure. The
 * daemon detaches and is known only by the pid it prints, while the mock stays a direct child, so
 * the two are ended differently.
 */
#include "platform/linux/support/mock_bluez.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/linux/support/child_process.h"
#include "platform/qt/support/event_loop.h"

extern char** environ;

namespace veltrow::testing {
namespace {

constexpr const char* kPython = "/usr/bin/python3";
const std::string kControl = std::string(VELTROW_FIXTURES) + "/linux/bluez_mock_control.py";

// Reads one line from `fd`, giving up after `deadline`.
std::optional<std::string> readLine(int fd, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  std::string line;
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  while (std::chrono::steady_clock::now() < end) {
    char c = 0;
    // One byte at a time, so nothing after the newline is taken from the pipe. The descriptor is
    // non-blocking, which lets the loop keep to its deadline.
    const ssize_t n = ::read(fd, &c, 1);
    if (n == 1) {
      if (c == '\n') return line;
      line += c;
    } else if (n == 0) {
      // At the end of the stream an unfinished last line still counts; none means that nothing was
      // left to read.
      return line.empty() ? std::nullopt : std::optional<std::string>(line);
    } else if (errno == EAGAIN || errno == EINTR) {
      ::usleep(2000);
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string devicePath(const std::string& adapter, const std::string& address) {
  std::string name = address;
  // D-Bus object paths allow only letters, digits and underscores between slashes, so the colons
  // have to go.
  std::replace(name.begin(), name.end(), ':', '_');
  return "/org/bluez/" + adapter + "/dev_" + name;
}

bool MockBluez::available() {
  // The probe runs on the first call only, and its answer holds for the rest of the process.
  static const bool kAvailable = [] {
    const ProgramRun probe =
        runProgram({kPython, "-c", "import dbusmock"}, {}, std::chrono::seconds(20));
    return probe.status == 0 && ::access("/usr/bin/dbus-daemon", X_OK) == 0;
  }();
  return kAvailable;
}

MockBluez::~MockBluez() {
  // The mock ends first, while its bus is still up.
  stopBluez();
  // Not waited for, because the daemon is a fork of a child that has already exited and so is not
  // a child of this process.
  if (daemonPid_ > 0) ::kill(daemonPid_, SIGTERM);
}

bool MockBluez::start(bool withBluez) {
  int out[2];
  int pid[2];
  if (::pipe(out) != 0 || ::pipe(pid) != 0) {
    failure_ = "pipe failed";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptors 1 and 3 match --print-address=1 and --print-pid=3 below.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pid[1], 3);
  char* argv[] = {const_cast<char*>("dbus-daemon"),   const_cast<char*>("--session"),
                  const_cast<char*>("--fork"),        const_cast<char*>("--print-address=1"),
                  const_cast<char*>("--print-pid=3"), nullptr};
  pid_t child = 0;
  const int spawned =
      ::posix_spawn(&child, "/usr/bin/dbus-daemon", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(pid[1]);
  if (spawned != 0) {
    ::close(out[0]);
    ::close(pid[0]);
    failure_ = "dbus-daemon could not be started";
    return false;
  }
  // This process has closed its write ends, so a daemon that dies early gives the end of the
  // stream instead of using up the ten seconds.
  const auto address = readLine(out[0], std::chrono::seconds(10));
  const auto daemon = readLine(pid[0], std::chrono::seconds(10));
  ::close(out[0]);
  ::close(pid[0]);
  int status = 0;
  ::waitpid(child, &status, 0);  // the forking parent exits once the daemon runs
  if (!address || address->empty() || !daemon) {
    failure_ = "dbus-daemon did not report its address";
    return false;
  }
  address_ = *address;
  daemonPid_ = std::stoi(*daemon);
  if (!withBluez) return true;

  // A child of this process, so that it can be waited for when it ends.
  std::vector<std::string> env = environmentWith(busAddresses());
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  char* mockArgv[] = {const_cast<char*>(kPython),    const_cast<char*>("-m"),
                      const_cast<char*>("dbusmock"), const_cast<char*>("--template"),
                      const_cast<char*>("bluez5"),   nullptr};
  pid_t mock = 0;
  const int started = ::posix_spawn(&mock, kPython, &quiet, nullptr, mockArgv, envp.data());
  posix_spawn_file_actions_destroy(&quiet);
  if (started != 0) {
    failure_ = "the BlueZ mock could not be started";
    return false;
  }
  // Stored before the wait below, so the destructor also ends a mock that never shows up on the
  // bus.
  mockPid_ = mock;

  // Ready once it owns org.bluez on the private bus.
  QDBusConnection probe = QDBusConnection::connectToBus(QString::fromStdString(address_),
                                                        QStringLiteral("veltrow-mock-probe"));
  const bool owned = runEventsUntil(
      [&] {
        return probe.interface() &&
               probe.interface()->isServiceRegistered(QStringLiteral("org.bluez")).value();
      },
      std::chrono::seconds(20));
  // connectToBus returns an existing connection when the name is already known, so without this
  // the next start would probe the old bus.
  QDBusConnection::disconnectFromBus(QStringLiteral("veltrow-mock-probe"));
  if (!owned) failure_ = "the BlueZ mock did not appear on the bus";
  return owned;
}

void MockBluez::stopBluez() {
  if (mockPid_ <= 0) return;
  const auto pid = static_cast<pid_t>(mockPid_);
  // Cleared at once, so a second call, such as the destructor's after a test has stopped the mock,
  // does nothing.
  mockPid_ = 0;
  ::kill(pid, SIGTERM);
  int status = 0;
  // 2500 rounds of 2 ms give the mock about 5 s to end before SIGKILL.
  for (int i = 0; i < 2500; ++i) {
    // Zero means still running; the pid or an error both mean there is nothing more to wait for.
    if (::waitpid(pid, &status, WNOHANG) != 0) return;
    ::usleep(2000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
}

std::map<std::string, std::string> MockBluez::busAddresses() const {
  // Both variables name the private bus, so a child reaches it whether it asks for the system or
  // the session bus.
  return {{"DBUS_SYSTEM_BUS_ADDRESS", address_}, {"DBUS_SESSION_BUS_ADDRESS", address_}};
}

std::optional<std::string> MockBluez::run(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{kPython, kControl};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  ProgramRun control = runProgram(argv, busAddresses(), std::chrono::seconds(30));
  if (control.status != 0) {
    failure_ = "control command failed: " + control.err;
    return std::nullopt;
  }
  return std::move(control.out);
}

std::string MockBluez::command(const std::vector<std::string>& arguments) {
  auto output = run(arguments);
  // EXPECT lets the test go on after a failure, with an empty string as the output.
  EXPECT_TRUE(output.has_value()) << failure_;
  return output.value_or("");
}

void MockBluez::setDevice(const std::string& adapter, const std::string& address,
                          const nlohmann::json& properties) {
  // The JSON travels as a single argument with no shell in between, so it needs no quoting.
  command({"set-device", adapter, address, properties.dump()});
}

int MockBluez::calls(const std::string& path, const std::string& method) {
  const std::string output = command({"calls", path, method});
  // A failed command leaves the output empty, and -1 keeps that apart from a true count of 0.
  return output.empty() ? -1 : std::stoi(output);
}

}  // namespace veltrow::testing
