// The alerts on the real engine and the simulated world in virtual time, with a recording
// notifier and sound player in place of the desktop's.

#include "alerts/alerts.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include <string>
#include <vector>

#include "platform/sim/support/scenario_helpers.h"
#include "platform/sim/support/sim_session.h"

namespace veltrow {
namespace {

// Plays JSON scenarios in a simulated session and compares what the alerts send out with what the
// scenario should cause. AlertedSession joins the parts: a change in the monitor runs
// Alerts::observe, and the results end up in the two recorders and in the banner. The recorders
// append and are not reset between runs, so a later check still counts the earlier calls, and
// handles[i] belongs to calls[i]. run advances virtual time by a duration, so run(15) followed by
// run(10) ends at 25 s.
class RecordingNotifier final : public Notifier {
 public:
  void notify(NotificationHandle handle, const DesktopNotification& notification) override {
    handles.push_back(handle);
    calls.push_back(notification);
  }
  // Records the handle and leaves calls alone, so a closed notification still appears in
  // summaries(). The order here is that of closing, which can differ from that of sending.
  void close(NotificationHandle handle) override { closed.push_back(handle); }
  std::vector<NotificationHandle> handles;
  std::vector<DesktopNotification> calls;
  std::vector<NotificationHandle> closed;
};

// Keeps the sounds in the order they were asked for, so one comparison of the vector checks both
// their number and their kind.
class RecordingSound final : public SoundPlayer {
 public:
  void play(AlertSound sound) override { played.push_back(sound); }
  std::vector<AlertSound> played;
};

// A session of `scenarioText` with the alerts observing every change.
struct AlertedSession {
  // The settings go in before the handler is attached, so no change is observed under the
  // defaults. The handler captures this, so the object has to stay where it was built: the monitor
  // would go on calling the old address after a copy or move.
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

  // The order of these members matters. Alerts is built from the runtime and formatter of the
  // session and from the addresses of both recorders, so it is declared last: it is constructed
  // after them and destroyed before them.
  RecordingNotifier notifier;
  RecordingSound sound;
  SimSession session;
  Alerts alerts;
};

// Away from 10.5 s to 20.5 s. With samples three seconds apart the drop is seen at 12 s and the
// return at 21 s, so a run to 15 s ends between the two. The second interval has no end, so the
// keypad then stays.
const char* const kDropAndReturn = R"({
  "keypads": [{"name": "Keypad North", "address": "D4:3A:2C:10:00:01", "kind": "classic",
               "rssi": -60, "jitter": 0, "connected": [{"from": 0, "to": 10.5}, {"from": 20.5}]}],
  "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01", "deviceName": "Keypad North"}]
})";

TEST(Alerts, ADropNotifiesCriticallyAndTheReturnReplacesIt) {
  AlertedSession s(kDropAndReturn);
  s.session.run(15);
  // ASSERT instead of EXPECT, because the lines below index into the vector and a missing call has
  // to end the test here.
  ASSERT_EQ(s.notifier.calls.size(), 1u);
  const DesktopNotification& drop = s.notifier.calls[0];
  EXPECT_EQ(drop.summary, "Keypad 1 disconnected");
  EXPECT_EQ(drop.body, "D4:3A:2C:10:00:01 \u00B7 Keypad North dropped at 08:00:12.");
  EXPECT_EQ(drop.urgency, NotificationUrgency::critical);
  // Zero stands for a notification that takes no other's place. The return further down carries 1,
  // which refers to this drop.
  EXPECT_EQ(drop.replaces, 0u);
  EXPECT_TRUE(drop.offerShow);
  ASSERT_EQ(s.alerts.banner().size(), 1u);
  EXPECT_EQ(bannerText(s.alerts.banner()), "Keypad 1 dropped at 08:00:12");
  // A single alert gives an empty count; the text "2 alerts" or "3 alerts" comes with more than
  // one.
  EXPECT_EQ(bannerCount(s.alerts.banner()), "");
  EXPECT_EQ(s.sound.played, std::vector<AlertSound>{AlertSound::drop});

  // Continues from 15 s to 25 s, past the sample at 21 s that sees the keypad again.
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

// Both keypads go at 10.5 s and are missed by the same sample at 12 s. Left is seen again at 21 s
// and Right, back at 29.5 s, at 30 s, so 35 s covers three stages: both gone, one gone, none gone.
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
  // The cluster's notification stays critical while one of its keypads is away.
  EXPECT_EQ(s.summaries(),
            (std::vector<std::string>{"Keypads 1 and 2 disconnected", "Keypad 2 disconnected",
                                      "Keypad 2 reconnected"}));
  ASSERT_EQ(s.notifier.calls.size(), 3u);
  EXPECT_EQ(s.notifier.calls[0].body,
            "Keypad 1: D4:3A:2C:10:00:01 \u00B7 Left\nKeypad 2: D4:3A:2C:10:00:02 \u00B7 Right\n"
            "Dropped at 08:00:12.");
  // The replacements form a chain: the second notification names the first, and the third names
  // the second, not the first. One entry for the cluster is thus updated in place.
  EXPECT_EQ(s.notifier.calls[1].replaces, 1u);
  EXPECT_EQ(s.notifier.calls[1].urgency, NotificationUrgency::critical);
  EXPECT_EQ(s.notifier.calls[1].body,
            "D4:3A:2C:10:00:01 \u00B7 Left is back at 08:00:21. Keypad 2 is still disconnected.");
  EXPECT_EQ(s.notifier.calls[2].replaces, 2u) << "the replacement took the place of the first";
  EXPECT_EQ(s.notifier.calls[2].urgency, NotificationUrgency::normal);
  EXPECT_EQ(s.sound.played, std::vector<AlertSound>{AlertSound::drop}) << "one sound for both";
}

// Switches off the desktop notifications alone. The drop at 12 s must still reach the banner and
// the sound player, and the return at 21 s must still clear the banner.
TEST(Alerts, NotificationsOffLeaveTheBannerAndTheSound) {
  AlertedSession off(kDropAndReturn, AlertSettings{false, SoundMode::once});
  off.session.run(15);
  EXPECT_TRUE(off.notifier.calls.empty());
  EXPECT_EQ(off.alerts.banner().size(), 1u);
  EXPECT_EQ(off.sound.played.size(), 1u);
  off.session.run(10);
  EXPECT_TRUE(off.notifier.calls.empty()) << "no drop was told, so no return is";
  EXPECT_TRUE(off.alerts.banner().empty());
}

// The signal of -88 dBm lies below the limit of -85 dBm. The battery falls evenly from 24 to 8 in
// a minute and passes 20 at 15 s, so the weak signal is told first and the battery follows, with a
// second warning further down.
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
  // The second battery warning does not take the place of the first on the banner: one weak signal
  // and two battery alerts make three.
  EXPECT_EQ(s.alerts.banner().size(), 3u);
  EXPECT_EQ(bannerCount(s.alerts.banner()), "3 alerts");
  EXPECT_EQ(s.sound.played, (std::vector<AlertSound>{AlertSound::warning, AlertSound::warning,
                                                     AlertSound::warning}));
  EXPECT_TRUE(s.session.monitor.warnings().weakSignal(1));
  ASSERT_TRUE(s.session.monitor.readings().contains(1));
  EXPECT_EQ(s.session.monitor.readings().at(1).battery, std::optional<int>(8));
  // Signal and battery are still as bad as before, so it is the acknowledgement that empties the
  // banner, not a recovery.
  s.alerts.acknowledge();
  EXPECT_TRUE(s.alerts.banner().empty());
}

// In the scenario state 5 is Bluetooth on and state 4 is off. The checks look at the last
// notification, which leaves room for others that the same outage may cause before it.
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
  // Runs to 50 s, past the return of Bluetooth at 40 s.
  s.session.run(20);
  // Looks for this one kind instead of an empty banner, so alerts of other kinds may remain
  // without failing the test.
  EXPECT_TRUE(std::none_of(s.alerts.banner().begin(), s.alerts.banner().end(),
                           [](const auto& a) { return a.kind == IncidentKind::bluetoothStatus; }));
  // Bluetooth on again takes the place of "Bluetooth turned off" on the screen.
  ASSERT_GE(s.notifier.calls.size(), 2u);
  // The index of the last but one call. The size is unsigned, so the check for at least two calls
  // has to come first or the subtraction could wrap around.
  const std::size_t off = s.notifier.calls.size() - 2;
  EXPECT_EQ(s.notifier.calls[off].summary, "Bluetooth turned off");
  EXPECT_EQ(s.notifier.calls.back().summary, "Bluetooth on again");
  EXPECT_EQ(s.notifier.calls.back().urgency, NotificationUrgency::normal);
  // Compares with the recorded handle instead of a fixed number, since the count of earlier
  // notifications is left open here.
  EXPECT_EQ(s.notifier.calls.back().replaces, s.notifier.handles[off]);
}

// The keypad does not come back in this scenario, so a return cannot end the repetition and the
// acknowledgement has to.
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
  // Ends at 33 s. The first sound came at 12 s, so the repeats at 22 s and 32 s bring the total to
  // three.
  s.session.run(20);
  EXPECT_EQ(s.sound.played, std::vector<AlertSound>(3, AlertSound::drop))
      << "at 22 and 32, the drop's sound";
  s.alerts.acknowledge();
  EXPECT_FALSE(s.alerts.repeating());
  // Ends at 63 s. Without the acknowledgement the sounds due at 42, 52 and 62 s would have raised
  // the count to six.
  s.session.run(30);
  EXPECT_EQ(s.sound.played.size(), 3u);

  // With the sound off the same kind of drop plays nothing and starts no repetition either.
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
  // The failure is set up before the monitor stops and starts again, so it is in place when the
  // restarted session writes its log.
  s.session.files.failAppend(2, "The disk is full.");
  s.session.monitor.stop();
  s.session.monitor.start();
  s.session.run(9);
  ASSERT_FALSE(s.notifier.calls.empty());
  EXPECT_EQ(s.notifier.calls.back().summary, "Session log interrupted");
  EXPECT_EQ(s.notifier.calls.back().urgency, NotificationUrgency::critical);
  // Remembers the count so that a further nine seconds, long enough for three samples, can show
  // that a lasting failure is not told again.
  const std::size_t count = s.notifier.calls.size();
  s.session.run(9);
  EXPECT_EQ(s.notifier.calls.size(), count) << "one notification per failure";

  s.session.monitor.stop();
  // Has to come before start. The checks follow without a run in between, so the notification
  // about a log that cannot be created must have gone out by the time start returns.
  s.session.files.failCreate("The folder is read-only.");
  s.session.monitor.start();
  ASSERT_GT(s.notifier.calls.size(), count);
  EXPECT_EQ(s.notifier.calls.back().summary, "Session log unavailable");
  EXPECT_NE(s.notifier.calls.back().body.find("The folder is read-only."), std::string::npos)
      << s.notifier.calls.back().body;
  EXPECT_EQ(s.alerts.banner().back().level, AlertLevel::critical);
}

// A two-keypad scenario: keypad 1 drops at 10.5 (seen at 12) and returns at 20.5 (seen at 21);
// keypad 2 as `second` says.
std::string twoKeypads(std::string_view second, std::string_view firstExtra = "") {
  // Doubled braces are literal ones for fmt; the single pairs take the arguments. The text in
  // firstExtra follows a finished property and must bring its own leading comma, while second must
  // not, because the template already has one before it. An empty firstExtra leaves the JSON
  // valid.
  return fmt::format(R"({{
    "keypads": [
      {{"name": "Left", "address": "D4:3A:2C:10:00:01", "kind": "classic", "rssi": -60,
        "jitter": 0, "connected": [{{"from": 0, "to": 10.5}}, {{"from": 20.5}}]{}}},
      {{"name": "Right", "address": "D4:3A:2C:10:00:02", "kind": "classic", "jitter": 0,
        {}}}],
    "slots": [{{"id": 1, "device": "D4:3A:2C:10:00:01"}},
              {{"id": 2, "device": "D4:3A:2C:10:00:02"}}]
  }})",
                     firstExtra, second);
}

// Both keypads drop in the sample at 12 s. The banner holds one alert per keypad even though its
// text joins them, which is what lets the return at 21 s remove the entry of slot 1 and leave that
// of slot 2.
TEST(Alerts, AReturnClearsOnlyItsOwnKeypadsDropFromTheBanner) {
  AlertedSession s(twoKeypads(R"("connected": [{"from": 0, "to": 10.5}])"));
  s.session.run(15);
  ASSERT_EQ(s.alerts.banner().size(), 2u);
  EXPECT_EQ(bannerText(s.alerts.banner()), "Keypads 1 and 2 dropped at 08:00:12")
      << "a cluster names every keypad of it";
  EXPECT_EQ(bannerCount(s.alerts.banner()), "2 alerts");
  s.session.run(10);
  ASSERT_EQ(s.alerts.banner().size(), 1u);
  EXPECT_EQ(s.alerts.banner()[0].slot, std::optional<int>(2));
  EXPECT_EQ(bannerText(s.alerts.banner()), "Keypad 2 dropped at 08:00:12");
}

// Two orders are at work: banner() lists the alerts oldest first, while bannerText picks the most
// severe and turns to age only among equals.
TEST(Alerts, TheBannerShowsTheWorstAlertThenTheOldest) {
  // Keypad 2's battery warns at the first sample, before keypad 1 drops.
  AlertedSession s(twoKeypads(R"("battery": [{"at": 0, "level": 15}])"));
  s.session.run(15);
  ASSERT_EQ(s.alerts.banner().size(), 2u);
  EXPECT_EQ(s.alerts.banner()[0].kind, IncidentKind::lowBattery) << "oldest first";
  EXPECT_EQ(bannerText(s.alerts.banner()), "Keypad 1 dropped at 08:00:12")
      << "critical before warning";
  // Keypad 1 is back at 21 s and its drop leaves the banner, so the older battery warning becomes
  // the text.
  s.session.run(10);
  EXPECT_EQ(bannerText(s.alerts.banner()), "Keypad 2: low battery at 08:00:00");

  // Builds times by hand, so bannerText can be checked on made-up lists without a session.
  const auto at = [](int s) { return TimePoint{} + std::chrono::seconds(s); };
  // Equal levels: the alert of second 2 wins over that of second 5.
  const std::vector<BannerAlert> warnings = {
      {at(2), IncidentKind::lowBattery, 4, AlertLevel::warning, "older", "", 0},
      {at(5), IncidentKind::weakSignal, 3, AlertLevel::warning, "newer", "", 0}};
  EXPECT_EQ(bannerText(warnings), "older");
  // An alert without a slot is shown as well, and its critical level puts it before the warning.
  const std::vector<BannerAlert> dropThenWarning = {
      {at(1), IncidentKind::other, std::nullopt, AlertLevel::critical, "Session log interrupted", "", 0},
      {at(5), IncidentKind::weakSignal, 3, AlertLevel::warning, "newer", "", 0}};
  EXPECT_EQ(bannerText(dropThenWarning), "Session log interrupted");
}

// Keypad 1 is back at 20.5 s and keypad 2 is gone from 19.5 s. Both fall between the samples at 18
// s and 21 s, so one sample has to report a return and a drop.
TEST(Alerts, AReturnAndADropInOneSampleBothReachTheView) {
  // Keypad 2 drops at 19.5: seen at 21 with keypad 1's return.
  AlertedSession s(twoKeypads(R"("connected": [{"from": 0, "to": 19.5}])"));
  int changes = 0;
  s.alerts.setChangeHandler([&] { ++changes; });
  s.session.run(15);
  const int before = changes;
  s.session.run(7);
  // The second run passes the samples at 18 s and 21 s. The first changes nothing, and the second
  // must call the handler once for both changes together.
  EXPECT_EQ(changes, before + 1);
  ASSERT_EQ(s.alerts.banner().size(), 1u);
  // The banner held one alert before this sample too, so its size would not show the exchange; the
  // slot does.
  EXPECT_EQ(s.alerts.banner()[0].slot, std::optional<int>(2));
  EXPECT_EQ(s.summaries(), (std::vector<std::string>{"Keypad 1 disconnected", "Keypad 2 disconnected",
                                                     "Keypad 1 reconnected"}))
      << "the drop goes out first";
}

// Keypad 1's own drop at 10.5 s lies beyond the run of 7 s, so the drop seen here is that of
// keypad 2 alone. The battery is still near 30 % at 3 s, above the warning limit.
TEST(Alerts, ADropGoesOutBeforeTheWarningsOfItsSample) {
  // Keypad 1's battery reaches 9 % at the third sample (6 s), the same sample that sees
  // keypad 2 gone.
  AlertedSession s(twoKeypads(R"("connected": [{"from": 0, "to": 4.5}])",
                              R"(, "battery": [{"at": 0, "level": 50}, {"at": 6, "level": 9}])"));
  s.session.run(7);
  ASSERT_GE(s.notifier.calls.size(), 2u);
  EXPECT_EQ(s.summaries().front(), "Keypad 2 disconnected");
  EXPECT_EQ(s.summaries().back(), "Keypad 1: low battery");
}

// The signal holds -90 dBm up to 12 s and reaches -70 dBm at 13 s. The run to 10 s ends while it
// is weak; the run to 16 s includes the sample at 15 s that sees it recovered.
TEST(Alerts, ARecoveredWeakSignalLeavesTheBannerAndTheScreen) {
  AlertedSession s(R"({
    "keypads": [{"name": "Far", "address": "D4:3A:2C:10:00:01", "kind": "classic", "jitter": 0,
                 "rssi": [{"at": 0, "dbm": -90}, {"at": 12, "dbm": -90}, {"at": 13, "dbm": -70}]}],
    "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01"}]
  })");
  s.session.run(10);
  ASSERT_EQ(s.alerts.banner().size(), 1u);
  EXPECT_EQ(s.alerts.banner()[0].kind, IncidentKind::weakSignal);
  ASSERT_EQ(s.notifier.handles.size(), 1u);
  s.session.run(6);
  EXPECT_TRUE(s.alerts.banner().empty());
  EXPECT_EQ(s.notifier.closed, s.notifier.handles) << "its notification is closed";
}

// Two notifications are open at 15 s, the battery warning from the first sample and the drop from
// 12 s, and one acknowledgement has to close both.
TEST(Alerts, AcknowledgingClosesTheNotificationsItConcerns) {
  AlertedSession s(twoKeypads(R"("battery": [{"at": 0, "level": 15}])"));
  s.session.run(15);
  ASSERT_EQ(s.notifier.handles.size(), 2u);
  s.alerts.acknowledge();
  std::vector<NotificationHandle> closed = s.notifier.closed;
  // The order in which the two are closed does not matter here. Sorting puts the handles in the
  // order they were sent, which is how the notifier holds them.
  std::sort(closed.begin(), closed.end());
  EXPECT_EQ(closed, s.notifier.handles);
  // Runs past keypad 1's return at 21 s, which would otherwise add a third notification.
  s.session.run(10);
  EXPECT_EQ(s.notifier.calls.size(), 2u) << "an acknowledged drop's return is not told again";
}

// Each round has a session of its own, so nothing carries over. Both pairs deduce to an int and a
// const char pointer although the texts differ in length, which lets them share one braced list.
TEST(Alerts, BluetoothNotAllowedOrUnavailableNotifies) {
  for (const auto& [state, summary] :
       {std::pair{3, "Bluetooth not allowed"}, std::pair{2, "Bluetooth unavailable"}}) {
    AlertedSession s(fmt::format(R"({{
      "bluetooth": [{{"at": 0, "state": 5}}, {{"at": 10, "state": {}}}],
      "keypads": [{{"name": "Pad", "address": "D4:3A:2C:10:00:01", "kind": "classic"}}],
      "slots": [{{"id": 1, "device": "D4:3A:2C:10:00:01"}}]
    }})", state));
    s.session.run(15);
    ASSERT_FALSE(s.notifier.calls.empty()) << summary;
    EXPECT_EQ(s.notifier.calls.back().summary, summary);
    EXPECT_EQ(s.notifier.calls.back().urgency, NotificationUrgency::critical);
    EXPECT_EQ(s.alerts.banner().back().kind, IncidentKind::bluetoothStatus);
  }
}

// The second fall starts from the recovered -62 dBm and reaches -78 dBm, 16 dB lower, so it earns
// a warning of its own. Even -80 dBm stays above the weak signal limit of -85 dBm, so no other
// warning mixes in.
TEST(Alerts, AFallingSignalWarnsOnceInTheLogTheCsvAndANotification) {
  // A fall of 20 dB between 6 and 9 s, a slow recovery and a second fall.
  AlertedSession s(R"({
    "keypads": [{"name": "Pad", "address": "D4:3A:2C:10:00:01", "kind": "classic", "jitter": 0,
                 "rssi": [{"at": 0, "dbm": -60}, {"at": 6, "dbm": -60}, {"at": 9, "dbm": -80},
                          {"at": 30, "dbm": -62}, {"at": 33, "dbm": -78}]}],
    "slots": [{"id": 1, "device": "D4:3A:2C:10:00:01"}]
  })");
  s.session.run(40);
  EXPECT_EQ(s.summaries(), (std::vector<std::string>{"Keypad 1: signal falling",
                                                     "Keypad 1: signal falling"}));
  EXPECT_EQ(s.notifier.calls[0].body, "Keypad 1 fell by 20 dB, from -60 dBm to -80 dBm.");
  EXPECT_EQ(s.notifier.calls[0].urgency, NotificationUrgency::normal);
  EXPECT_EQ(s.sound.played, std::vector<AlertSound>(2, AlertSound::warning));
  // Counts the falls in the monitor's own events; two must be logged to match the two
  // notifications.
  const auto falls =
      std::count_if(s.session.monitor.events().begin(), s.session.monitor.events().end(),
                    [](const Incident& i) { return i.knownKind == IncidentKind::signalFalling; });
  EXPECT_EQ(falls, 2);
  EXPECT_TRUE(incidentKindInfo(IncidentKind::signalFalling).marked) << "a timeline mark";
}

// The run to 25 s takes in the drop at 12 s and the return at 21 s, so a handler that was also
// called for the return would give two.
TEST(Alerts, ADropAsksForAttention) {
  AlertedSession s(kDropAndReturn);
  int asked = 0;
  s.alerts.setDropHandler([&] { ++asked; });
  s.session.run(25);
  EXPECT_EQ(asked, 1) << "the drop, not the return";
}

}  // namespace
}  // namespace veltrow
