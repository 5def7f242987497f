// The alerts on the real engine and the simulated world in virtual time, with a recording
// notifier and sound player in place of the desktop's.

#include "alerts/alerts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/support/scenario_helpers.h"
#include "platform/sim/support/sim_session.h"

namespace veltrow {
namespace {

class RecordingNotifier final : public Notifier {
 public:
  std::uint32_t notify(const DesktopNotification& notification) override {
    calls.push_back(notification);
    return answer ? ++lastId : 0;
  }
  std::vector<DesktopNotification> calls;
  std::uint32_t lastId = 0;
  bool answer = true;
};

class RecordingSound final : public SoundPlayer {
 public:
  void play(AlertSound sound) override { played.push_back(sound); }
  std::vector<AlertSound> played;
};

// A session of `scenarioText` with the alerts observing every change.
struct AlertedSession {
  explicit AlertedSession(std::string_view scenarioText, AlertSettings settings = {})
      : session(scenario(scenarioText)),
        alerts(session.runtime, session.formatter, &notifier, &sound, true) {
    alerts.setSettings(settings);
    session.monitor.setChangeHandler([this] { alerts.observe(session.monitor); });
  }

  std::vector<std::string> summaries() const {
    std::vector<std::string> out;
    for (const auto& n : notifier.calls) out.push_back(n.summary);
    return out;
  }

  RecordingNotifier notifier;
  RecordingSound sound;
  SimSession session;
  Alerts alerts;
};

const char* const kDropAndReturn = R"({
  "keypads": [{"name": "Keypad North", "address": "D4:3A:2C:10:00:01", "kind": "classic",
               "rssi": -60, "jitter": 0, "connected": [{"from": 0, "to": 10.5}, {"from": 20.5}]}],
  "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01", "deviceName": "Keypad North"}]
})";

TEST(Alerts, ADropNotifiesCriticallyAndTheReturnReplacesIt) {
  AlertedSession s(kDropAndReturn);
  s.session.run(15);
  ASSERT_EQ(s.notifier.calls.size(), 1u);
  const DesktopNotification& drop = s.notifier.calls[0];
  EXPECT_EQ(drop.summary, "Keypad 1 disconnected");
  EXPECT_EQ(drop.body, "D4:3A:2C:10:00:01 \u00B7 Keypad North dropped at 08:00:12.");
  EXPECT_EQ(drop.urgency, NotificationUrgency::critical);
  EXPECT_EQ(drop.replaces, 0u);
  EXPECT_TRUE(drop.offerShow);
  ASSERT_EQ(s.alerts.banner().size(), 1u);
  EXPECT_EQ(bannerText(s.alerts.banner()), "Keypad 1 dropped at 08:00:12");
  EXPECT_EQ(bannerCount(s.alerts.banner()), "");
  EXPECT_EQ(s.sound.played, std::vector<AlertSound>{AlertSound::drop});

  s.session.run(10);
  ASSERT_EQ(s.notifier.calls.size(), 2u);
  const DesktopNotification& back = s.notifier.calls[1];
  EXPECT_EQ(back.summary, "Keypad 1 reconnected");
  EXPECT_EQ(back.body, "D4:3A:2C:10:00:01 \u00B7 Keypad North is back at 08:00:21.");
  EXPECT_EQ(back.urgency, NotificationUrgency::normal);
  EXPECT_EQ(back.replaces, 1u);
  EXPECT_TRUE(s.alerts.banner().empty()) << "the keypad returned";
  EXPECT_EQ(s.sound.played.size(), 1u) << "a return makes no sound";
}

TEST(Alerts, KeypadsDroppingInOneSampleGiveOneNotification) {
  AlertedSession s(R"({
    "keypads": [
      {"name": "Left", "address": "D4:3A:2C:10:00:01", "kind": "classic",
       "connected": [{"from": 0, "to": 10.5}, {"from": 20.5}]},
      {"name": "Right", "address": "D4:3A:2C:10:00:02", "kind": "classic",
       "connected": [{"from": 0, "to": 10.5}, {"from": 29.5}]}],
    "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01", "deviceName": "Left"},
              {"id": 2, "device": "D4:3A:2C:10:00:02", "deviceName": "Right"}]
  })");
  s.session.run(35);
  EXPECT_EQ(s.summaries(),
            (std::vector<std::string>{"Keypads 1 and 2 disconnected", "Keypad 1 reconnected",
                                      "Keypad 2 reconnected"}));
  ASSERT_EQ(s.notifier.calls.size(), 3u);
  EXPECT_EQ(s.notifier.calls[0].body,
            "Keypad 1: D4:3A:2C:10:00:01 \u00B7 Left\nKeypad 2: D4:3A:2C:10:00:02 \u00B7 Right\n"
            "Dropped at 08:00:12.");
  EXPECT_EQ(s.notifier.calls[1].replaces, 1u);
  EXPECT_EQ(s.notifier.calls[1].body,
            "D4:3A:2C:10:00:01 \u00B7 Left is back at 08:00:21. Keypad 2 is still disconnected.");
  EXPECT_EQ(s.notifier.calls[2].replaces, 2u) << "the replacement took the place of the first";
  EXPECT_EQ(s.sound.played, std::vector<AlertSound>{AlertSound::drop}) << "one sound for both";
}

TEST(Alerts, NotificationsOffOrNoServiceLeaveTheBannerAndTheSound) {
  AlertedSession off(kDropAndReturn, AlertSettings{false, SoundMode::once});
  off.session.run(15);
  EXPECT_TRUE(off.notifier.calls.empty());
  EXPECT_EQ(off.alerts.banner().size(), 1u);
  EXPECT_EQ(off.sound.played.size(), 1u);

  AlertedSession absent(kDropAndReturn);
  absent.notifier.answer = false;
  absent.session.run(25);
  ASSERT_EQ(absent.notifier.calls.size(), 1u) << "nothing to replace without an id";
  EXPECT_TRUE(absent.alerts.banner().empty());
}

TEST(Alerts, WeakSignalAndLowBatteryWarn) {
  AlertedSession s(R"({
    "keypads": [{"name": "Far", "address": "D4:3A:2C:10:00:01", "kind": "classic",
                 "rssi": -88, "jitter": 0, "battery": [{"at": 0, "level": 24}, {"at": 60, "level": 8}]}],
    "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01", "deviceName": "Far"}]
  })");
  s.session.run(60);
  EXPECT_EQ(s.summaries(),
            (std::vector<std::string>{"Keypad 1: weak signal", "Keypad 1: low battery",
                                      "Keypad 1: low battery"}));
  for (const auto& n : s.notifier.calls) EXPECT_EQ(n.urgency, NotificationUrgency::normal);
  EXPECT_EQ(s.notifier.calls[0].body, "Keypad 1 stayed at or below -85 dBm (-88 dBm).");
  EXPECT_EQ(s.alerts.banner().size(), 3u);
  EXPECT_EQ(bannerCount(s.alerts.banner()), "3 alerts");
  EXPECT_EQ(s.sound.played, (std::vector<AlertSound>{AlertSound::warning, AlertSound::warning,
                                                     AlertSound::warning}));
  EXPECT_TRUE(s.session.monitor.warnings().weakSignal(1));
  ASSERT_TRUE(s.session.monitor.readings().contains(1));
  EXPECT_EQ(s.session.monitor.readings().at(1).battery, std::optional<int>(8));
  s.alerts.acknowledge();
  EXPECT_TRUE(s.alerts.banner().empty());
}

TEST(Alerts, BluetoothTurningOffNotifiesAndItsReturnClearsTheBanner) {
  AlertedSession s(R"({
    "bluetooth": [{"at": 0, "state": 5}, {"at": 20, "state": 4}, {"at": 40, "state": 5}],
    "keypads": [{"name": "Pad", "address": "D4:3A:2C:10:00:01", "kind": "classic"}],
    "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01"}]
  })");
  s.session.run(30);
  ASSERT_FALSE(s.notifier.calls.empty());
  EXPECT_EQ(s.notifier.calls.back().summary, "Bluetooth turned off");
  EXPECT_EQ(s.notifier.calls.back().urgency, NotificationUrgency::critical);
  ASSERT_FALSE(s.alerts.banner().empty());
  EXPECT_EQ(s.alerts.banner().back().kind, IncidentKind::bluetoothStatus);
  s.session.run(20);
  EXPECT_TRUE(std::none_of(s.alerts.banner().begin(), s.alerts.banner().end(),
                           [](const auto& a) { return a.kind == IncidentKind::bluetoothStatus; }));
}

TEST(Alerts, TheRepeatingSoundPlaysEveryTenSecondsUntilAcknowledged) {
  AlertedSession s(R"({
    "keypads": [{"name": "Pad", "address": "D4:3A:2C:10:00:01", "kind": "classic",
                 "connected": [{"from": 0, "to": 10.5}]}],
    "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01"}]
  })",
                   AlertSettings{true, SoundMode::repeat});
  s.session.run(13);  // dropped at 12
  EXPECT_EQ(s.sound.played.size(), 1u);
  EXPECT_TRUE(s.alerts.repeating());
  s.session.run(20);
  EXPECT_EQ(s.sound.played.size(), 3u) << "at 22 and 32";
  s.alerts.acknowledge();
  EXPECT_FALSE(s.alerts.repeating());
  s.session.run(30);
  EXPECT_EQ(s.sound.played.size(), 3u);

  AlertedSession off(kDropAndReturn, AlertSettings{true, SoundMode::off});
  off.session.run(15);
  EXPECT_TRUE(off.sound.played.empty());
  EXPECT_FALSE(off.alerts.repeating());
}

TEST(Alerts, ASessionLogThatFailsNotifies) {
  AlertedSession s(R"({
    "keypads": [{"name": "Pad", "address": "D4:3A:2C:10:00:01", "kind": "classic"}],
    "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01"}]
  })");
  s.session.files.failAppend(2, "The disk is full.");
  s.session.monitor.stop();
  s.session.monitor.start();
  s.session.run(9);
  ASSERT_FALSE(s.notifier.calls.empty());
  EXPECT_EQ(s.notifier.calls.back().summary, "Session log interrupted");
  EXPECT_EQ(s.notifier.calls.back().urgency, NotificationUrgency::critical);
  const std::size_t count = s.notifier.calls.size();
  s.session.run(9);
  EXPECT_EQ(s.notifier.calls.size(), count) << "one notification per failure";

  s.session.monitor.stop();
  s.session.files.failCreate("The folder is read-only.");
  s.session.monitor.start();
  ASSERT_GT(s.notifier.calls.size(), count);
  EXPECT_EQ(s.notifier.calls.back().summary, "Session log unavailable");
  EXPECT_NE(s.notifier.calls.back().body.find("The folder is read-only."), std::string::npos)
      << s.notifier.calls.back().body;
  EXPECT_EQ(s.alerts.banner().back().level, AlertLevel::critical);
}

}  // namespace
}  // namespace veltrow
