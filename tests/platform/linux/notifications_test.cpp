// Desktop notifications against python3-dbusmock's notification daemon on a private session bus:
// the notifier itself, and veltrow-cli monitor running a simulated session in virtual time.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "platform/linux/desktop/canberra_sound_player.h"
#include "platform/linux/desktop/freedesktop_notifier.h"
#include "platform/linux/support/child_process.h"
#include "platform/linux/support/mock_bluez.h"
#include "platform/qt/support/event_loop.h"

// The tests judge behaviour from the receiving end: a notification service on a throwaway bus logs
// what reaches it, and the assertions read that log back. A test starts a `NotificationDaemon`,
// then either drives `FreedesktopNotifier` in this process or runs a program whose environment
// points at the same bus, and compares `calls()` or `trace()` with the expected messages. The
// daemon has to be started before its address or log means anything. The slow-service tests also
// read the session and incident files, to show that a service busy for seconds costs no samples.
// The sound player at the end is tested without a bus.
extern char** environ;

namespace veltrow {
namespace {

using testing::MockBluez;
using testing::ProgramRun;
using testing::runProgram;
using testing::runEventsUntil;

// An absolute path is needed: `posix_spawn`, unlike `posix_spawnp`, does not search PATH.
constexpr const char* kPython = "/usr/bin/python3";

// One Notify call as the mock logs it.
struct NotifyCall {
  // `calls()` fills these fields by position, so their order here has to match its braced lists.
  std::string app;
  unsigned replaces = 0;
  std::string summary;
  std::string body;
  std::string actions;
  // The hints stay as the text the mock printed; the tests search it for pieces such as
  // `"urgency": 2`.
  std::string hints;
  bool close = false;  // a CloseNotification of the id in `replaces`
};

// A private session bus with the notification daemon mock on it, logging to a file.
class NotificationDaemon {
 public:
  // The destructor body runs before the members are destroyed, so the mock is ended and reaped
  // while its bus and its log folder still exist.
  ~NotificationDaemon() { stop(); }

  // The bus alone (`withService` false) or the bus and the daemon: dbusmock's own template, or
  // one from tests/platform/linux/support with its JSON parameters.
  bool start(bool withService = true, std::string templateName = "notification_daemon",
             std::string parameters = "") {
    if (!bus_.start(false)) {
      failure_ = bus_.failure();
      return false;
    }
    // Without the service `log_` stays empty and `pid_` stays 0, so `calls()` finds nothing to
    // read and `stop()` has nothing to end.
    if (!withService) return true;
    // `envp` keeps a pointer into this string, so it has to outlive the `posix_spawn` call below.
    const std::string env = "DBUS_SESSION_BUS_ADDRESS=" + bus_.address();
    std::vector<char*> envp;
    // The mock inherits this process's environment except for the session bus address. An
    // inherited entry left in would come before the private one, and a lookup that takes the first
    // match would lead the mock to the desktop's real bus.
    for (char** e = environ; *e; ++e) {
      if (std::string_view(*e).starts_with("DBUS_SESSION_BUS_ADDRESS=")) continue;
      envp.push_back(*e);
    }
    envp.push_back(const_cast<char*>(env.c_str()));
    envp.push_back(nullptr);
    log_ = dir_.filePath(QStringLiteral("daemon.log")).toStdString();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The mock's standard output becomes the log that `calls()` parses. Errors go to /dev/null, so
    // a mock that fails at startup shows itself by never taking the bus name.
    posix_spawn_file_actions_addopen(&files, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    // The strings were taken by value so that `data()` gives the writable pointers `argv` wants,
    // valid until the spawn returns.
    std::vector<char*> argv = {const_cast<char*>(kPython), const_cast<char*>("-m"),
                               const_cast<char*>("dbusmock"), const_cast<char*>("--template"),
                               templateName.data()};
    if (!parameters.empty()) {
      argv.push_back(const_cast<char*>("-p"));
      argv.push_back(parameters.data());
    }
    argv.push_back(nullptr);
    // The result is an error number rather than -1 with `errno`. Zero says that a process was
    // created, not that Python has already claimed its bus name; the wait below covers that.
    const int spawned = ::posix_spawn(&pid_, kPython, &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
      failure_ = "the notification daemon mock could not be started";
      return false;
    }
    // The spawn returns long before the mock is ready, and a test that sent its first message now
    // would find no service. The probe therefore polls the bus for the name for up to 20 seconds.
    // `interface()` is null on a connection that failed, hence the check before it is used.
    QDBusConnection probe = connection("veltrow-notify-probe");
    const bool owned = runEventsUntil(
        [&] {
          return probe.interface() &&
                 probe.interface()
                     ->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications"))
                     .value();
        },
        std::chrono::seconds(20));
    // Qt keeps named connections for the whole process and returns the existing one when a name is
    // used again. Without this line the next daemon in the same process would be probed on this
    // daemon's bus.
    QDBusConnection::disconnectFromBus(QStringLiteral("veltrow-notify-probe"));
    if (!owned) failure_ = "the notification daemon mock did not appear on the bus";
    return owned;
  }

  void stop() {
    // The guard matters beyond repeated calls: `kill` with pid 0 would signal the whole process
    // group, the tests included.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Zero marks the process as reaped, so the destructor does nothing after an explicit `stop()`
    // and never signals a pid the system may have given to another process.
    pid_ = 0;
  }

  // The name must not be in use already, since Qt would then return the older connection, whatever
  // bus it belongs to. The tests release their names with `disconnectFromBus` for that reason.
  QDBusConnection connection(const char* name) const {
    return QDBusConnection::connectToBus(QString::fromStdString(bus_.address()),
                                         QString::fromLatin1(name));
  }

  // The Notify calls logged so far, in order. A body with line breaks spans several lines of
  // the log; they are joined back with "\n".
  std::vector<NotifyCall> calls(bool withCloses = false) const {
    // The log is read again from its start on each call, so tests can poll this while the mock is
    // still writing.
    std::vector<std::string> records;
    std::ifstream in(log_);
    std::string line;
    // A record begins with a timestamp of digits, a point, digits and a space. A line without one
    // continues the body of the record before it.
    static const std::regex kStart(R"re(^\d+\.\d+ .*)re");
    while (std::getline(in, line)) {
      // The `records.empty()` test keeps `back()` off an empty vector when the log opens with a
      // line without a timestamp. Such a line becomes a record of its own and then matches neither
      // pattern below.
      if (std::regex_match(line, kStart) || records.empty()) {
        records.push_back(line);
      } else {
        // This appends a backslash and the letter n, not a line break. The record stays on one
        // line, which the patterns need because `.` does not match a line break. Expected bodies
        // in the tests are therefore written with `\\n`.
        records.back() += "\\n" + line;
      }
    }
    std::vector<NotifyCall> out;
    // The groups follow the arguments of Notify: 1 application, 2 replaced id, 3 icon, 4 summary,
    // 5 body, 6 actions, 7 hints, then the timeout, which is matched but not captured.
    static const std::regex kLine(
        R"re(^\S+ Notify "(.*)" (\d+) "(.*)" "(.*)" "(.*)" (\[.*\]) (\{.*\}) -?\d+$)re");
    static const std::regex kClose(R"re(^\S+ CloseNotification (\d+)$)re");
    for (const std::string& record : records) {
      std::smatch m;
      if (std::regex_match(record, m, kClose)) {
        // A close has just an id, which goes into `replaces`; `trace()` prints it from there, as
        // in "Close 1".
        out.push_back({"", static_cast<unsigned>(std::stoul(m[1])), "", "", "", "", true});
        continue;
      }
      // Other logged calls are passed over here, and so is a Notify line cut off before its
      // timeout; a later poll reads it whole.
      if (!std::regex_match(record, m, kLine)) continue;
      // Group 3, the icon, is left out, which is why the numbers jump from 2 to 4.
      out.push_back({m[1], static_cast<unsigned>(std::stoul(m[2])), m[4], m[5], m[6], m[7]});
    }
    // By default closes are removed, so `calls().size()` counts Notify calls and tests can wait
    // for a given number of them.
    if (!withCloses) std::erase_if(out, [](const NotifyCall& c) { return c.close; });
    return out;
  }

  // The calls as one line each: "Notify 0 critical Keypad 1 disconnected", "Close 1".
  std::vector<std::string> trace() const {
    std::vector<std::string> out;
    for (const NotifyCall& c : calls(true)) {
      if (c.close) {
        out.push_back("Close " + std::to_string(c.replaces));
        continue;
      }
      // The notification standard numbers urgency 0 low, 1 normal and 2 critical. A call without
      // the hint also reads as "low" here, so an expected "normal" or "critical" proves that the
      // hint was sent.
      const char* urgency = c.hints.find("\"urgency\": 2") != std::string::npos ? "critical"
                            : c.hints.find("\"urgency\": 1") != std::string::npos ? "normal"
                                                                                : "low";
      out.push_back("Notify " + std::to_string(c.replaces) + " " + urgency + " " + c.summary);
    }
    return out;
  }

  const std::string& address() const { return bus_.address(); }
  const std::string& failure() const { return failure_; }

 private:
  MockBluez bus_;
  QTemporaryDir dir_;
  std::string log_;
  // Zero means that there is no process to end.
  pid_t pid_ = 0;
  std::string failure_;
};

// This is a macro because `GTEST_SKIP` and `ASSERT_TRUE` return from the function they stand in.
// In a helper they would leave the helper and the test would carry on without a daemon. The
// remaining arguments go to `start()`. It expands to two statements, so it cannot be the body of
// an `if` without braces.
#define START_DAEMON(daemon, ...)                                             \
  if (!MockBluez::available()) GTEST_SKIP() << "python3-dbusmock is missing"; \
  ASSERT_TRUE((daemon).start(__VA_ARGS__)) << (daemon).failure()

TEST(FreedesktopNotifier, SendsUrgencyReplacementAndTheShowAction) {
  NotificationDaemon daemon;
  START_DAEMON(daemon);
  QDBusConnection bus = daemon.connection("veltrow-notifier");
  FreedesktopNotifier notifier(bus, "Veltrow", "app.veltrow.Veltrow");
  // The ids given to `notify` are the notifier's own. The second message names this one by its 1,
  // and the notifier has to turn that into the id the service chose, which it learns from the
  // reply.
  notifier.notify(1, {"Keypad 2 disconnected", "Pad dropped at 09:14:03.",
                      NotificationUrgency::critical, 0, true});
  // Handed over before the service has answered the first: applied once it has.
  notifier.notify(2, {"Keypad 2 reconnected", "Pad is back.", NotificationUrgency::normal, 1, false});
  ASSERT_TRUE(runEventsUntil([&] { return daemon.calls().size() == 2; }, std::chrono::seconds(10)));
  // The log proves that the second call arrived, not that its answer came back. `finish` gives the
  // answer time to arrive, and `serviceId(2)` needs it.
  notifier.finish(std::chrono::seconds(5));
  const std::uint32_t first = notifier.serviceId(2);
  ASSERT_NE(first, 0u);

  const auto calls = daemon.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].app, "Veltrow");
  // Zero asks the service for a new notification instead of replacing one.
  EXPECT_EQ(calls[0].replaces, 0u);
  EXPECT_EQ(calls[0].summary, "Keypad 2 disconnected");
  EXPECT_EQ(calls[0].body, "Pad dropped at 09:14:03.");
  EXPECT_NE(calls[0].hints.find("\"urgency\": 2"), std::string::npos) << calls[0].hints;
  EXPECT_NE(calls[0].hints.find("\"desktop-entry\": \"app.veltrow.Veltrow\""), std::string::npos);
  // Actions are a flat list of key and label pairs. "default" is what clicking the notification
  // itself invokes and "show" is a button; the handler is expected to run for both.
  EXPECT_EQ(calls[0].actions, R"(["default", "Show", "show", "Show"])");
  EXPECT_EQ(calls[1].replaces, first) << "the service keeps the id of what it replaced";
  EXPECT_NE(calls[1].hints.find("\"urgency\": 1"), std::string::npos) << calls[1].hints;
  EXPECT_EQ(calls[1].actions, "[]");

  // The daemon reports the chosen action; only this notifier's own notifications count.
  int shown = 0;
  notifier.setShowHandler([&] { ++shown; });
  // The mock's own `EmitSignal` method makes it send `ActionInvoked`, as a real service would
  // after a click. The signature "us" is an unsigned id and a string, so the id is wrapped as
  // `uint`. The `ASSERT_EQ` leaves just this lambda when it fails.
  auto emit = [&](std::uint32_t id, const char* action) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"));
    call << QStringLiteral("org.freedesktop.Notifications") << QStringLiteral("ActionInvoked")
         << QStringLiteral("us")
         << QVariantList{QVariant::fromValue(static_cast<uint>(id)), QString::fromLatin1(action)};
    ASSERT_EQ(bus.call(call).type(), QDBusMessage::ReplyMessage);
  };
  emit(first, "show");
  EXPECT_TRUE(runEventsUntil([&] { return shown == 1; }, std::chrono::seconds(5)));
  // The foreign id goes out between the two real ones. If it were counted, `shown` would reach 2
  // too early and 3 in the end, instead of 1, 1, 2.
  emit(9999, "show");
  emit(first, "default");
  EXPECT_TRUE(runEventsUntil([&] { return shown == 2; }, std::chrono::seconds(5)));
  // The condition is never true, so this handles events for 200 ms and lets a wrong third count
  // arrive before the check.
  runEventsUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(shown, 2) << "another program's notification is not ours";
  QDBusConnection::disconnectFromBus(QStringLiteral("veltrow-notifier"));
}

TEST(FreedesktopNotifier, AFullQueueDropsTheOldestWarningFirstAndCountsIt) {
  NotificationDaemon daemon;
  START_DAEMON(daemon, true, VELTROW_SLOW_DAEMON, R"({"delay": 1})");
  QDBusConnection bus = daemon.connection("veltrow-slow");
  {
    // The last argument limits the queue to two waiting messages. "First" is already with the
    // service, so the queue holds "Warning", then "Warning" and "Drop". "Another warning" finds it
    // full and pushes out "Warning", which leaves "Drop" and "Another warning" and a count of 1.
    FreedesktopNotifier notifier(bus, "Veltrow", "app.veltrow.Veltrow", 2);
    notifier.notify(1, {"First", "", NotificationUrgency::normal});
    // While the service works on the first, the queue holds two.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    notifier.notify(2, {"Warning", "", NotificationUrgency::normal});
    notifier.notify(3, {"Drop", "", NotificationUrgency::critical});
    notifier.notify(4, {"Another warning", "", NotificationUrgency::normal});
    EXPECT_EQ(notifier.dropped(), 1u);
    // The service takes about a second for each of the three messages that remain, so eight
    // seconds let the queue empty. The count must not grow while it does.
    notifier.finish(std::chrono::seconds(8));
    EXPECT_EQ(notifier.dropped(), 1u);
  }
  std::vector<std::string> summaries;
  for (const auto& c : daemon.calls()) summaries.push_back(c.summary);
  EXPECT_EQ(summaries, (std::vector<std::string>{"First", "Drop", "Another warning"}));
  QDBusConnection::disconnectFromBus(QStringLiteral("veltrow-slow"));
}

TEST(FreedesktopNotifier, TheEndDoesNotWaitForAServiceStillAnswering) {
  NotificationDaemon daemon;
  START_DAEMON(daemon, true, VELTROW_SLOW_DAEMON, R"({"delay": 1.5})");
  QDBusConnection bus = daemon.connection("veltrow-ending");
  {
    FreedesktopNotifier notifier(bus, "Veltrow", "app.veltrow.Veltrow");
    notifier.notify(1, {"Keypad 1 disconnected", "", NotificationUrgency::critical});
    // The mock has logged the call but answers about 1.5 seconds after taking it, so the notifier
    // is now waiting for a reply. The 100 ms given to `finish` run out well before that.
    ASSERT_TRUE(runEventsUntil([&] { return daemon.calls().size() == 1; }, std::chrono::seconds(10)));
    notifier.finish(std::chrono::milliseconds(100));
    // Had the end waited for the service, its answer would have given the id.
    EXPECT_EQ(notifier.serviceId(1), 0u);
    notifier.notify(2, {"Keypad 1 reconnected", "", NotificationUrgency::normal, 1});
  }
  {
    // Destroyed while the service works on its call: the destructor does not wait either.
    FreedesktopNotifier notifier(bus, "Veltrow", "app.veltrow.Veltrow");
    notifier.notify(1, {"Keypad 2 disconnected", "", NotificationUrgency::critical});
    // The log covers the whole test, so the call from the first block is part of this count.
    ASSERT_TRUE(runEventsUntil([&] { return daemon.calls().size() == 2; }, std::chrono::seconds(10)));
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("veltrow-ending"));
}

TEST(FreedesktopNotifier, WithoutAServiceShowsNothingAndSaysNothing) {
  NotificationDaemon daemon;
  START_DAEMON(daemon, false);
  FreedesktopNotifier notifier(daemon.connection("veltrow-lonely"), "Veltrow",
                               "app.veltrow.Veltrow");
  // With nobody to take them, notifying, closing and finishing must all return normally. The
  // message is not counted in `dropped()` either.
  notifier.notify(1, {"Keypad 1 disconnected", "", NotificationUrgency::critical});
  notifier.close(1);
  notifier.finish(std::chrono::seconds(5));
  EXPECT_EQ(notifier.serviceId(1), 0u);
  EXPECT_EQ(notifier.dropped(), 0u);
  // A name that was never connected gives a `QDBusConnection` that is not connected, which is a
  // different case from a working bus without the service.
  FreedesktopNotifier unconnected(QDBusConnection(QStringLiteral("veltrow-none")), "Veltrow", "");
  unconnected.notify(1, {"Keypad 1 disconnected", "", NotificationUrgency::critical});
  EXPECT_EQ(unconnected.serviceId(1), 0u);
  QDBusConnection::disconnectFromBus(QStringLiteral("veltrow-lonely"));
}

// The environment of a program run against `daemon`'s bus, its folders in `dir`. Under
// ThreadSanitizer the program reads the same suppressions as these tests.
std::map<std::string, std::string> programEnvironment(const NotificationDaemon& daemon,
                                                      const QTemporaryDir& dir) {
  // Data and settings go into the test's temporary folder instead of the user's own, and the
  // offscreen platform lets the window run without a display.
  std::map<std::string, std::string> env{
      {"DBUS_SESSION_BUS_ADDRESS", daemon.address()},
      {"XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toStdString()},
      {"XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toStdString()},
      {"QT_QPA_PLATFORM", "offscreen"}};
#if defined(__SANITIZE_THREAD__)
  // The macro has to be a string literal, because the three pieces are joined at compile time.
  env["TSAN_OPTIONS"] = "suppressions=" VELTROW_TSAN_SUPPRESSIONS ":halt_on_error=1";
#endif
  return env;
}

// veltrow-cli monitor on a scenario in virtual time, against `daemon`'s bus.
struct CliRun {
  int status = -1;
  std::string err;
};

CliRun runMonitor(const NotificationDaemon& daemon, const std::string& scenarioText,
                  std::vector<std::string> extra = {}) {
  // The folder is deleted when this function returns, which is after the program has ended.
  QTemporaryDir dir;
  const QString scenarioFile = dir.filePath(QStringLiteral("scenario.json"));
  // The stream is a temporary that closes at the end of this statement, so the scenario is
  // completely on disk before the program starts.
  std::ofstream(scenarioFile.toStdString()) << scenarioText;
  const std::string sessions = dir.filePath(QStringLiteral("sessions")).toStdString();
  std::vector<std::string> args{VELTROW_CLI,      "monitor",    "--simulate=" + scenarioFile.toStdString(),
                                "--virtual-time", "--duration", "40",
                                "--quiet",        "--sessions-dir", sessions};
  args.insert(args.end(), extra.begin(), extra.end());
  QDir().mkpath(QString::fromStdString(sessions));
  const ProgramRun run = runProgram(args, programEnvironment(daemon, dir), std::chrono::seconds(60));
  return {run.status, run.err};
}

// Samples come every three seconds, so the drop at 10.5 is first seen at 12 s and the return at
// 20.5 at 21 s. An interval without "to" lasts until the end of the run.
const char* const kDropAndReturn = R"({
  "keypads": [{"name": "Pad North", "address": "D4:3A:2C:10:00:01", "kind": "classic",
               "connected": [{"from": 0, "to": 10.5}, {"from": 20.5}]}],
  "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01", "deviceName": "Pad North"}]
})";

TEST(MonitorNotifications, ADropAndItsReturnAreTwoCallsTheSecondReplacingTheFirst) {
  NotificationDaemon daemon;
  START_DAEMON(daemon);
  const CliRun run = runMonitor(daemon, kDropAndReturn);
  EXPECT_EQ(run.status, 0) << run.err;
  const auto calls = daemon.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].summary, "Keypad 1 disconnected");
  EXPECT_EQ(calls[0].replaces, 0u);
  EXPECT_NE(calls[0].hints.find("\"urgency\": 2"), std::string::npos) << calls[0].hints;
  EXPECT_EQ(calls[0].actions, "[]") << "the command line has no window to show";
  EXPECT_EQ(calls[1].summary, "Keypad 1 reconnected");
  // A fresh mock gives its first notification the id 1, so the number can be written out here.
  EXPECT_EQ(calls[1].replaces, 1u);
  EXPECT_NE(calls[1].hints.find("\"urgency\": 1"), std::string::npos) << calls[1].hints;
}

TEST(MonitorNotifications, KeypadsDroppingTogetherGiveOneCall) {
  NotificationDaemon daemon;
  START_DAEMON(daemon);
  // The three drops at 10.5 fall between the same two samples and are all found at 12 s. That is
  // the time in the expected body, 08:00:12, and the reason one message names all three.
  const CliRun run = runMonitor(daemon, R"({
    "keypads": [
      {"name": "Left", "address": "D4:3A:2C:10:00:01", "kind": "classic",
       "connected": [{"from": 0, "to": 10.5}]},
      {"name": "Right", "address": "D4:3A:2C:10:00:02", "kind": "classic",
       "connected": [{"from": 0, "to": 10.5}]},
      {"name": "Back", "address": "D4:3A:2C:10:00:03", "kind": "classic",
       "connected": [{"from": 0, "to": 10.5}]}],
    "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01", "deviceName": "Left"},
              {"id": 2, "device": "D4:3A:2C:10:00:02", "deviceName": "Right"},
              {"id": 3, "device": "D4:3A:2C:10:00:03", "deviceName": "Back"}]
  })");
  EXPECT_EQ(run.status, 0) << run.err;
  const auto calls = daemon.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].summary, "Keypads 1, 2 and 3 disconnected");
  EXPECT_EQ(calls[0].body,
            "Keypad 1: D4:3A:2C:10:00:01 \u00B7 Left\\nKeypad 2: D4:3A:2C:10:00:02 \u00B7 Right\\n"
            "Keypad 3: D4:3A:2C:10:00:03 \u00B7 Back\\nDropped at 08:00:12.");
}

TEST(MonitorNotifications, WeakSignalAndLowBatteryNotifyWithNormalUrgency) {
  NotificationDaemon daemon;
  START_DAEMON(daemon);
  // The signal of -84 sits exactly on the limit passed with `--weak-signal`, which checks that the
  // limit itself counts as weak. Zero jitter keeps the reading there. The battery falls to 18 at
  // 30 s, early enough for the 40-second run to see it.
  const CliRun run = runMonitor(daemon, R"({
    "keypads": [{"name": "Far", "address": "D4:3A:2C:10:00:01", "kind": "classic",
                 "rssi": -84, "jitter": 0, "battery": [{"at": 0, "level": 21}, {"at": 30, "level": 18}]}],
    "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01"}]
  })",
                                {"--weak-signal", "-84"});
  EXPECT_EQ(run.status, 0) << run.err;
  const auto calls = daemon.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].summary, "Keypad 1: weak signal");
  EXPECT_EQ(calls[0].body, "Keypad 1 stayed at or below -84 dBm (-84 dBm).");
  EXPECT_EQ(calls[1].summary, "Keypad 1: low battery");
  for (const auto& c : calls) EXPECT_NE(c.hints.find("\"urgency\": 1"), std::string::npos);
}

TEST(MonitorNotifications, NoNotifyAndNoServiceGiveNoneAndNoError) {
  NotificationDaemon daemon;
  START_DAEMON(daemon);
  const CliRun quiet = runMonitor(daemon, kDropAndReturn, {"--no-notify"});
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_TRUE(daemon.calls().empty());

  // The second half uses a bus of its own with no service on it. The same drop must then leave the
  // exit status at 0 and standard error empty, so a desktop without notifications is not treated
  // as a failure.
  NotificationDaemon lonely;
  START_DAEMON(lonely, false);
  const CliRun run = runMonitor(lonely, kDropAndReturn);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
}

// The alert rules as the notification service sees them: each scenario run by veltrow-cli
// monitor in virtual time, and every Notify and CloseNotification the service received.
struct AlertCase {
  const char* name;
  const char* scenario;
  std::vector<std::string> calls;
};

// Event times fall between samples taken every three seconds. In the first case the keypads return
// at 20.5, 26.5 and 32.5, seen at 21, 27 and 33 s; each message replaces id 1 and stays critical
// until the last return. In the second, the drop at 4.5 and the battery level at 6 are both found
// at 6 s, and the drop goes first although its slot comes second. Where Bluetooth itself fails,
// its own message is the one expected, with none for the keypad.
const AlertCase kAlertCases[] = {
    {"a cluster stays critical while any of its keypads is down",
     R"({"keypads": [
          {"name": "A", "address": "D4:3A:2C:10:00:01", "kind": "classic",
           "connected": [{"from": 0, "to": 10.5}, {"from": 20.5}]},
          {"name": "B", "address": "D4:3A:2C:10:00:02", "kind": "classic",
           "connected": [{"from": 0, "to": 10.5}, {"from": 26.5}]},
          {"name": "C", "address": "D4:3A:2C:10:00:03", "kind": "classic",
           "connected": [{"from": 0, "to": 10.5}, {"from": 32.5}]}],
        "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01"}, {"id": 2, "device": "D4:3A:2C:10:00:02"},
                  {"id": 3, "device": "D4:3A:2C:10:00:03"}]})",
     {"Notify 0 critical Keypads 1, 2 and 3 disconnected",
      "Notify 1 critical Keypads 2 and 3 disconnected", "Notify 1 critical Keypad 3 disconnected",
      "Notify 1 normal Keypad 3 reconnected"}},
    {"a drop goes out before the warnings of its sample",
     R"({"keypads": [
          {"name": "A", "address": "D4:3A:2C:10:00:01", "kind": "classic",
           "battery": [{"at": 0, "level": 50}, {"at": 6, "level": 9}]},
          {"name": "B", "address": "D4:3A:2C:10:00:02", "kind": "classic",
           "connected": [{"from": 0, "to": 4.5}]}],
        "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01"}, {"id": 2, "device": "D4:3A:2C:10:00:02"}]})",
     {"Notify 0 critical Keypad 2 disconnected", "Notify 0 normal Keypad 1: low battery"}},
    {"a recovered weak signal closes its notification",
     R"({"keypads": [{"name": "A", "address": "D4:3A:2C:10:00:01", "kind": "classic", "jitter": 0,
          "rssi": [{"at": 0, "dbm": -90}, {"at": 12, "dbm": -90}, {"at": 13, "dbm": -70}]}],
        "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01"}]})",
     {"Notify 0 normal Keypad 1: weak signal", "Close 1"}},
    {"Bluetooth on again replaces \u201CBluetooth turned off\u201D",
     R"({"bluetooth": [{"at": 0, "state": 5}, {"at": 10, "state": 4}, {"at": 20, "state": 5}],
        "keypads": [{"name": "A", "address": "D4:3A:2C:10:00:01", "kind": "classic"}],
        "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01"}]})",
     {"Notify 0 critical Bluetooth turned off", "Notify 1 normal Bluetooth on again"}},
    {"Bluetooth not allowed stops monitoring and notifies",
     R"({"bluetooth": [{"at": 0, "state": 5}, {"at": 10, "state": 3}],
        "keypads": [{"name": "A", "address": "D4:3A:2C:10:00:01", "kind": "classic"}],
        "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01"}]})",
     {"Notify 0 critical Bluetooth not allowed"}},
};

TEST(MonitorNotifications, TheAlertRulesAsTheServiceSeesThem) {
  for (const AlertCase& c : kAlertCases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new daemon, so its log holds one scenario and its ids begin at 1 again, as
    // the expected lines assume.
    NotificationDaemon daemon;
    START_DAEMON(daemon);
    const CliRun run = runMonitor(daemon, c.scenario);
    EXPECT_EQ(run.status, 0) << run.err;
    // `trace()` includes closes, so an unexpected `CloseNotification` fails the case just as an
    // extra Notify does.
    EXPECT_EQ(daemon.trace(), c.calls);
  }
}

// A session in real time against a notification service that takes 5 s for every Notify:
// six warnings in one sample and then a 6-second drop of keypad 1. The program is given
// `seconds` and then stopped with SIGTERM; its sessions folder is `sessions`.
const char* const kSlowServiceScenario = R"({
  "keypads": [
    {"name": "P1", "address": "D4:3A:2C:10:00:01", "kind": "classic", "rssi": -90, "jitter": 0,
     "connected": [{"from": 0, "to": 10.5}, {"from": 16.5}]},
    {"name": "P2", "address": "D4:3A:2C:10:00:02", "kind": "classic", "rssi": -90, "jitter": 0},
    {"name": "P3", "address": "D4:3A:2C:10:00:03", "kind": "classic", "rssi": -90, "jitter": 0},
    {"name": "P4", "address": "D4:3A:2C:10:00:04", "kind": "classic", "rssi": -90, "jitter": 0},
    {"name": "P5", "address": "D4:3A:2C:10:00:05", "kind": "classic", "rssi": -90, "jitter": 0},
    {"name": "P6", "address": "D4:3A:2C:10:00:06", "kind": "classic", "rssi": -90, "jitter": 0}],
  "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01"}, {"id": 2, "device": "D4:3A:2C:10:00:02"},
            {"id": 3, "device": "D4:3A:2C:10:00:03"}, {"id": 4, "device": "D4:3A:2C:10:00:04"},
            {"id": 5, "device": "D4:3A:2C:10:00:05"}, {"id": 6, "device": "D4:3A:2C:10:00:06"}]
})";

struct SessionRun {
  int status = -1;
  std::string out;
  std::string err;
  std::string csv;          // the session file
  std::string incidentLog;  // the --incident-log file
};

SessionRun runForSeconds(const NotificationDaemon& daemon, const std::string& program,
                         std::vector<std::string> args, int seconds, const QString& sessions,
                         const QTemporaryDir& dir) {
  // The program's path goes first, in the place `runMonitor` gives it too.
  args.insert(args.begin(), program);
  // Nothing to wait for but the clock: the session runs in real time.
  const ProgramRun ran = runProgram(args, programEnvironment(daemon, dir), std::chrono::seconds(30),
                                    std::chrono::seconds(seconds));
  SessionRun run{ran.status, ran.out, ran.err};
  // The iterator throws when the folder does not exist, so callers create it before the run.
  for (const auto& entry : std::filesystem::directory_iterator(sessions.toStdString())) {
    if (entry.path().extension() != ".csv") continue;
    std::ifstream in(entry.path());
    // `assign` replaces the text, so this expects one session file in the folder.
    run.csv.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The name is fixed here, and callers have to pass this same path with `--incident-log`. A file
  // that was not written gives an empty text, and the checks on it then fail.
  std::ifstream log(dir.filePath(QStringLiteral("incidents.jsonl")).toStdString());
  run.incidentLog.assign(std::istreambuf_iterator<char>(log), {});
  return run;
}

// The sample times of a session file: its rows' first cells, each once.
std::vector<std::string> sampleTimes(const std::string& csv) {
  std::vector<std::string> times;
  std::istringstream in(csv);
  std::string line;
  // The first line holds the column names and is skipped.
  std::getline(in, line);
  while (std::getline(in, line)) {
    const std::string time = line.substr(0, line.find(','));
    if (line.find(R"(,"Sample",)") == std::string::npos) continue;
    // One sample writes a row for each keypad with the same time, so six rows become one entry.
    // Comparing with the last entry is enough because rows with equal times stand together.
    if (times.empty() || times.back() != time) times.push_back(time);
  }
  return times;
}

void expectEverySampleAndTheDrop(const SessionRun& run, int seconds) {
  EXPECT_EQ(run.csv.find("Sampling gap"), std::string::npos) << run.csv;
  // The pattern stops after "Keypad 1", so the rest of the message may change without breaking the
  // check.
  EXPECT_NE(run.csv.find(R"(,"Disconnected","Keypad 1)"), std::string::npos) << run.csv;
  EXPECT_NE(run.csv.find(R"(,"Reconnected","Keypad 1)"), std::string::npos) << run.csv;
  // A sample every three seconds from the start: none lost to the slow service.
  EXPECT_GE(sampleTimes(run.csv).size(), static_cast<std::size_t>(seconds / 3 - 1)) << run.csv;
  EXPECT_NE(run.incidentLog.find("\"kind\":\"Disconnected\""), std::string::npos)
      << run.incidentLog;
  EXPECT_NE(run.incidentLog.find("\"kind\":\"Reconnected\""), std::string::npos)
      << run.incidentLog;
}

// Keypad 1 drops at 10.5 and returns at 16.5, which the samples at 12 and 18 s show, so 22 seconds
// cover both. Samples fall at 0, 3 and so on up to 21, eight in all; the check asks for at least
// 22 / 3 - 1 = 6, which allows for a slow start and end.
constexpr int kSlowRunSeconds = 22;

TEST(SlowNotificationService, TheCommandLineRecordsEverySampleAndTheDrop) {
  NotificationDaemon daemon;
  // At five seconds for each Notify the service gets through about four in a 22-second run, while
  // six warnings, a drop and a return are due. Some therefore have to be dropped.
  START_DAEMON(daemon, true, VELTROW_SLOW_DAEMON, R"({"delay": 5})");
  QTemporaryDir dir;
  const QString scenario = dir.filePath(QStringLiteral("scenario.json"));
  std::ofstream(scenario.toStdString()) << kSlowServiceScenario;
  const QString sessions = dir.filePath(QStringLiteral("sessions"));
  QDir().mkpath(sessions);
  // The command line ends by its own `--duration`. The 15 seconds on top leave it time to finish
  // before it would be stopped from outside.
  const SessionRun run = runForSeconds(
      daemon, VELTROW_CLI,
      {"monitor", "--simulate=" + scenario.toStdString(), "--duration",
       std::to_string(kSlowRunSeconds), "--sessions-dir", sessions.toStdString(),
       "--incident-log", dir.filePath(QStringLiteral("incidents.jsonl")).toStdString()},
      kSlowRunSeconds + 15, sessions, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  expectEverySampleAndTheDrop(run, kSlowRunSeconds);
  // The live view shows the drop and the return as they happen.
  EXPECT_NE(run.out.find("Disconnected"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Reconnected"), std::string::npos) << run.out;
  // The service could not keep up: what it never showed is counted for the operator.
  EXPECT_NE(run.err.find("Notifications: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("dropped while the notification service was slow"), std::string::npos)
      << run.err;
}

#ifdef VELTROW_GUI
TEST(SlowNotificationService, TheWindowRecordsEverySampleAndTheDrop) {
  NotificationDaemon daemon;
  START_DAEMON(daemon, true, VELTROW_SLOW_DAEMON, R"({"delay": 5})");
  QTemporaryDir dir;
  const QString scenario = dir.filePath(QStringLiteral("scenario.json"));
  std::ofstream(scenario.toStdString()) << kSlowServiceScenario;
  // The window is given no sessions folder, so this has to be the place it picks itself below the
  // `XDG_DATA_HOME` set in `programEnvironment`.
  const QString sessions = dir.filePath(QStringLiteral("data/Veltrow/Simulated sessions"));
  QDir().mkpath(sessions);
  // Without a `--duration`, the window runs until it is stopped after `kSlowRunSeconds`. The
  // status of 0 expected below means that it must take SIGTERM as a normal end.
  const SessionRun run = runForSeconds(
      daemon, VELTROW_GUI,
      {"--simulate=" + scenario.toStdString(), "--start", "--incident-log",
       dir.filePath(QStringLiteral("incidents.jsonl")).toStdString()},
      kSlowRunSeconds, sessions, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  expectEverySampleAndTheDrop(run, kSlowRunSeconds);
  // The drop's sound on a machine without audio says nothing.
  if (!CanberraSoundPlayer::soundOutputPresent()) {
    // The ALSA library reports missing devices on standard error under its own name, so the name's
    // absence shows that it was not stirred up.
    EXPECT_EQ(run.err.find("ALSA"), std::string::npos) << run.err;
  }
}
#endif

TEST(CanberraSoundPlayer, PlaysTheThemeSoundsOrNothingWithoutAudio) {
  EXPECT_STREQ(CanberraSoundPlayer::eventId(AlertSound::drop), "dialog-error");
  EXPECT_STREQ(CanberraSoundPlayer::eventId(AlertSound::warning), "dialog-warning");
  for (const char* name : {"dialog-error", "dialog-warning"}) {
    const std::string file = std::string("/usr/share/sounds/freedesktop/stereo/") + name + ".oga";
    // The sound files are checked where the theme folder exists; a machine without the theme
    // passes.
    if (::access("/usr/share/sounds/freedesktop", F_OK) == 0) {
      EXPECT_EQ(::access(file.c_str(), R_OK), 0) << file << " is in the sound theme";
    }
  }
  CanberraSoundPlayer player("Veltrow tests");
  player.play(AlertSound::drop);
  player.play(AlertSound::warning);
  // Playback goes on after `play` returns, so the result is read after this wait. libcanberra uses
  // 0 for success and negative numbers for errors, so the check below accepts machines with and
  // without working sound.
  player.finish(std::chrono::seconds(5));
  // Played where there is audio; nothing at all, and no backend loaded, where there is none.
  EXPECT_LE(player.lastResult(), 0);
  EXPECT_EQ(player.hasOutput(), CanberraSoundPlayer::soundOutputPresent());
}

}  // namespace
}  // namespace veltrow
