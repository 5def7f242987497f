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
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/linux/desktop/canberra_sound_player.h"
#include "platform/linux/desktop/freedesktop_notifier.h"
#include "platform/linux/support/mock_bluez.h"
#include "platform/qt/support/event_loop.h"

extern char** environ;

namespace veltrow {
namespace {

using testing::MockBluez;
using testing::runEventsUntil;

constexpr const char* kPython = "/usr/bin/python3";

// One Notify call as the mock logs it.
struct NotifyCall {
  std::string app;
  unsigned replaces = 0;
  std::string summary;
  std::string body;
  std::string actions;
  std::string hints;
};

// A private session bus with the notification daemon mock on it, logging to a file.
class NotificationDaemon {
 public:
  ~NotificationDaemon() { stop(); }

  // The bus alone (`withService` false) or the bus and the daemon.
  bool start(bool withService = true) {
    if (!bus_.start(false)) {
      failure_ = bus_.failure();
      return false;
    }
    if (!withService) return true;
    const std::string env = "DBUS_SESSION_BUS_ADDRESS=" + bus_.address();
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
      if (std::string_view(*e).starts_with("DBUS_SESSION_BUS_ADDRESS=")) continue;
      envp.push_back(*e);
    }
    envp.push_back(const_cast<char*>(env.c_str()));
    envp.push_back(nullptr);
    log_ = dir_.filePath(QStringLiteral("daemon.log")).toStdString();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(kPython),
                    const_cast<char*>("-m"),
                    const_cast<char*>("dbusmock"),
                    const_cast<char*>("--template"),
                    const_cast<char*>("notification_daemon"),
                    nullptr};
    const int spawned = ::posix_spawn(&pid_, kPython, &files, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
      failure_ = "the notification daemon mock could not be started";
      return false;
    }
    QDBusConnection probe = connection("veltrow-notify-probe");
    const bool owned = runEventsUntil(
        [&] {
          return probe.interface() &&
                 probe.interface()
                     ->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications"))
                     .value();
        },
        std::chrono::seconds(20));
    QDBusConnection::disconnectFromBus(QStringLiteral("veltrow-notify-probe"));
    if (!owned) failure_ = "the notification daemon mock did not appear on the bus";
    return owned;
  }

  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
  }

  QDBusConnection connection(const char* name) const {
    return QDBusConnection::connectToBus(QString::fromStdString(bus_.address()),
                                         QString::fromLatin1(name));
  }

  // The Notify calls logged so far, in order. A body with line breaks spans several lines of
  // the log; they are joined back with "\n".
  std::vector<NotifyCall> calls() const {
    std::vector<std::string> records;
    std::ifstream in(log_);
    std::string line;
    static const std::regex kStart(R"re(^\d+\.\d+ .*)re");
    while (std::getline(in, line)) {
      if (std::regex_match(line, kStart) || records.empty()) {
        records.push_back(line);
      } else {
        records.back() += "\\n" + line;
      }
    }
    std::vector<NotifyCall> out;
    static const std::regex kLine(
        R"re(^\S+ Notify "(.*)" (\d+) "(.*)" "(.*)" "(.*)" (\[.*\]) (\{.*\}) -?\d+$)re");
    for (const std::string& record : records) {
      std::smatch m;
      if (!std::regex_match(record, m, kLine)) continue;
      out.push_back({m[1], static_cast<unsigned>(std::stoul(m[2])), m[4], m[5], m[6], m[7]});
    }
    return out;
  }

  const std::string& address() const { return bus_.address(); }
  const std::string& failure() const { return failure_; }

 private:
  MockBluez bus_;
  QTemporaryDir dir_;
  std::string log_;
  pid_t pid_ = 0;
  std::string failure_;
};

#define START_DAEMON(daemon, ...)                                             \
  if (!MockBluez::available()) GTEST_SKIP() << "python3-dbusmock is missing"; \
  ASSERT_TRUE((daemon).start(__VA_ARGS__)) << (daemon).failure()

TEST(FreedesktopNotifier, SendsUrgencyReplacementAndTheShowAction) {
  NotificationDaemon daemon;
  START_DAEMON(daemon);
  QDBusConnection bus = daemon.connection("veltrow-notifier");
  FreedesktopNotifier notifier(bus, "Veltrow", "app.veltrow.Veltrow");
  const std::uint32_t first = notifier.notify({"Keypad 2 disconnected", "Pad dropped at 09:14:03.",
                                               NotificationUrgency::critical, 0, true});
  ASSERT_NE(first, 0u);
  const std::uint32_t second = notifier.notify(
      {"Keypad 2 reconnected", "Pad is back.", NotificationUrgency::normal, first, false});
  EXPECT_NE(second, 0u);

  const auto calls = daemon.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].app, "Veltrow");
  EXPECT_EQ(calls[0].replaces, 0u);
  EXPECT_EQ(calls[0].summary, "Keypad 2 disconnected");
  EXPECT_EQ(calls[0].body, "Pad dropped at 09:14:03.");
  EXPECT_NE(calls[0].hints.find("\"urgency\": 2"), std::string::npos) << calls[0].hints;
  EXPECT_NE(calls[0].hints.find("\"desktop-entry\": \"app.veltrow.Veltrow\""), std::string::npos);
  EXPECT_EQ(calls[0].actions, R"(["default", "Show", "show", "Show"])");
  EXPECT_EQ(calls[1].replaces, first);
  EXPECT_NE(calls[1].hints.find("\"urgency\": 1"), std::string::npos) << calls[1].hints;
  EXPECT_EQ(calls[1].actions, "[]");

  // The daemon reports the chosen action; only this notifier's own notifications count.
  int shown = 0;
  notifier.setShowHandler([&] { ++shown; });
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
  emit(9999, "show");
  emit(first, "default");
  EXPECT_TRUE(runEventsUntil([&] { return shown == 2; }, std::chrono::seconds(5)));
  runEventsUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(shown, 2) << "another program's notification is not ours";
  QDBusConnection::disconnectFromBus(QStringLiteral("veltrow-notifier"));
}

TEST(FreedesktopNotifier, WithoutAServiceGivesNoIdAndNoError) {
  NotificationDaemon daemon;
  START_DAEMON(daemon, false);
  FreedesktopNotifier notifier(daemon.connection("veltrow-lonely"), "Veltrow",
                               "app.veltrow.Veltrow");
  EXPECT_EQ(notifier.notify({"Keypad 1 disconnected", "", NotificationUrgency::critical}), 0u);
  FreedesktopNotifier unconnected(QDBusConnection(QStringLiteral("veltrow-none")), "Veltrow", "");
  EXPECT_EQ(unconnected.notify({"Keypad 1 disconnected", "", NotificationUrgency::critical}), 0u);
  QDBusConnection::disconnectFromBus(QStringLiteral("veltrow-lonely"));
}

// veltrow-cli monitor on a scenario in virtual time, against `daemon`'s bus.
struct CliRun {
  int status = -1;
  std::string err;
};

CliRun runMonitor(const NotificationDaemon& daemon, const std::string& scenarioText,
                  std::vector<std::string> extra = {}) {
  QTemporaryDir dir;
  const QString scenarioFile = dir.filePath(QStringLiteral("scenario.json"));
  std::ofstream(scenarioFile.toStdString()) << scenarioText;
  QProcess cli;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromStdString(daemon.address()));
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
  cli.setProcessEnvironment(env);
  QStringList args{QStringLiteral("monitor"),
                   QStringLiteral("--simulate=") + scenarioFile,
                   QStringLiteral("--virtual-time"),
                   QStringLiteral("--duration"),
                   QStringLiteral("40"),
                   QStringLiteral("--quiet"),
                   QStringLiteral("--sessions-dir"),
                   dir.filePath(QStringLiteral("sessions"))};
  for (const std::string& a : extra) args << QString::fromStdString(a);
  QDir().mkpath(dir.filePath(QStringLiteral("sessions")));
  cli.start(QStringLiteral(VELTROW_CLI), args);
  CliRun run;
  if (!cli.waitForFinished(60'000)) return run;
  run.status = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
  run.err = cli.readAllStandardError().toStdString();
  return run;
}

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
  EXPECT_EQ(calls[1].replaces, 1u);
  EXPECT_NE(calls[1].hints.find("\"urgency\": 1"), std::string::npos) << calls[1].hints;
}

TEST(MonitorNotifications, KeypadsDroppingTogetherGiveOneCall) {
  NotificationDaemon daemon;
  START_DAEMON(daemon);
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

  NotificationDaemon lonely;
  START_DAEMON(lonely, false);
  const CliRun run = runMonitor(lonely, kDropAndReturn);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
}

TEST(CanberraSoundPlayer, PlaysTheThemeSoundsOrNothingWithoutAudio) {
  EXPECT_STREQ(CanberraSoundPlayer::eventId(AlertSound::drop), "dialog-error");
  EXPECT_STREQ(CanberraSoundPlayer::eventId(AlertSound::warning), "dialog-warning");
  for (const char* name : {"dialog-error", "dialog-warning"}) {
    const std::string file = std::string("/usr/share/sounds/freedesktop/stereo/") + name + ".oga";
    if (::access("/usr/share/sounds/freedesktop", F_OK) == 0) {
      EXPECT_EQ(::access(file.c_str(), R_OK), 0) << file << " is in the sound theme";
    }
  }
  CanberraSoundPlayer player("Veltrow tests");
  player.play(AlertSound::drop);
  player.play(AlertSound::warning);
  // Played where there is audio; an error code, and nothing else, where there is none.
  EXPECT_LE(player.lastResult(), 0);
}

}  // namespace
}  // namespace veltrow
