#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/incident_kind.h"
#include "model/time.h"
#include "seams/ble_central.h"
#include "seams/notifier.h"
#include "seams/runtime.h"
#include "seams/sound_player.h"
#include "seams/time_formatter.h"

namespace veltrow {

class Monitor;

// What the sound setting does when an alert arrives.
enum class SoundMode : std::uint8_t {
  off,
  once,    // one sound per alert
  repeat,  // again every kRepeatSeconds until the banner is acknowledged or empty
};

struct AlertSettings {
  bool notify = true;  // desktop notifications
  SoundMode sound = SoundMode::once;

  bool operator==(const AlertSettings&) const = default;
};

// One unacknowledged alert of the window's banner.
struct BannerAlert {
  TimePoint at;
  IncidentKind kind = IncidentKind::other;  // `bluetoothStatus` for Bluetooth turning off,
                                            // `other` for the session log at risk
  std::optional<int> slot;
  AlertLevel level = AlertLevel::warning;
  std::string text;  // "Keypad 2 dropped at 09:14:03"

  bool operator==(const BannerAlert&) const = default;
};

// Turns the engine's fresh incidents into desktop notifications, event sounds and the window's
// banner. Plain C++ on the seams, so every rule runs in tests on a ManualRuntime with recording
// fakes. Call `observe` from the engine's change handler, on the main thread.
//
// - "Disconnected": one notification per sample (critical), naming every keypad that dropped
//   in it; "Reconnected" replaces it (normal urgency).
// - Other kinds whose table row has an alert level notify with that urgency.
// - Bluetooth turning off while monitoring and a session log that could not be opened or was
//   interrupted notify as critical.
// Each of these also joins the banner; a keypad's drop leaves it when the keypad returns, a weak
// signal when it recovers, Bluetooth off when it is on again, and everything on `acknowledge`.
class Alerts {
 public:
  static constexpr double kRepeatSeconds = 10.0;

  // `notifier` and `sound` may be null (none on this system). `offerShow` puts the "Show"
  // action on notifications (the window has somewhere to show).
  Alerts(Runtime& runtime, const TimeFormatter& clock, Notifier* notifier, SoundPlayer* sound,
         bool offerShow = false);
  ~Alerts();
  Alerts(const Alerts&) = delete;
  Alerts& operator=(const Alerts&) = delete;

  void setSettings(AlertSettings settings);
  const AlertSettings& settings() const { return settings_; }

  // Reads `monitor.freshIncidents()` and the session log and Bluetooth state once per change.
  void observe(const Monitor& monitor);
  // Empties the banner and stops a repeating sound.
  void acknowledge();

  // The unacknowledged alerts, oldest first.
  const std::vector<BannerAlert>& banner() const { return banner_; }
  // True while the sound repeats.
  bool repeating() const { return repeat_ != nullptr; }

  // Called after the banner changed, on the main thread.
  void setChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }

 private:
  void notify(DesktopNotification notification, const std::vector<int>& slots);
  void add(BannerAlert alert);
  void sound(AlertLevel level);
  void updateRepeat();

  Runtime& runtime_;
  const TimeFormatter& clock_;
  Notifier* notifier_;
  SoundPlayer* sound_;
  bool offerShow_;
  AlertSettings settings_;
  std::vector<BannerAlert> banner_;
  std::map<int, std::uint32_t> dropNotifications_;  // slot id → its drop notification
  std::optional<BleState> bluetooth_;
  std::string logError_;
  std::unique_ptr<Timer> repeat_;
  std::function<void()> onChange_;
};

// The banner's line: the newest alert's text. Example: "Keypad 2 dropped at 09:14:03".
std::string bannerText(const std::vector<BannerAlert>& banner);
// The count beside it when there are several ("3 alerts"); "" for one or none.
std::string bannerCount(const std::vector<BannerAlert>& banner);

}  // namespace veltrow
