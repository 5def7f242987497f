#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "alerts/outlet.h"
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
  std::string time;  // the time of day in the text: "09:14:03"
  NotificationHandle notification = 0;  // the desktop notification it was told in; 0: none

  bool operator==(const BannerAlert&) const = default;
};

// Turns the engine's fresh incidents into desktop notifications, event sounds and the window's
// banner. Plain C++ on the seams, so every rule runs in tests on a ManualRuntime with recording
// fakes. One of the session's outlets: `observe` runs on the main thread and only hands the
// notifications and sounds to their backends, which deliver them on their own threads.
//
// - "Disconnected": one notification per sample (critical), naming every keypad that dropped
//   in it, sent before the sample's warnings. A return replaces it: still critical, naming the
//   keypads still away, until the last of them returns (normal urgency).
// - Other kinds whose table row has an alert level notify with that urgency.
// - Bluetooth in a state that stops monitoring (off, not allowed, unavailable) and a session
//   log that could not be opened or was interrupted notify as critical; Bluetooth on again
//   replaces its notification.
// Each of these also joins the banner; a keypad's drop leaves it when the keypad returns, a weak
// signal when it recovers (its notification closes), Bluetooth off when it is on again, and
// everything on `acknowledge`, which closes the notifications too.
class Alerts final : public IncidentOutlet {
 public:
  static constexpr double kRepeatSeconds = 10.0;

  // `notifier` and `sound` may be null (none on this system). `offerShow` puts the "Show"
  // action on notifications (the window has somewhere to show).
  Alerts(Runtime& runtime, const TimeFormatter& clock, Notifier* notifier, SoundPlayer* sound,
         bool offerShow = false);
  ~Alerts() override;
  Alerts(const Alerts&) = delete;
  Alerts& operator=(const Alerts&) = delete;

  void setSettings(AlertSettings settings);
  const AlertSettings& settings() const { return settings_; }

  // Reads `monitor.freshIncidents()` and the session log and Bluetooth state once per change.
  void observe(const Monitor& monitor) override;
  // Waits for the notifications and sounds still on their way.
  std::string finish(std::chrono::milliseconds grace) override;
  // How many notifications the service fell too far behind to show.
  std::string problem() const override;
  // Empties the banner, closes its notifications and stops a repeating sound.
  void acknowledge();

  // The unacknowledged alerts, oldest first.
  const std::vector<BannerAlert>& banner() const { return banner_; }
  // True while the sound repeats.
  bool repeating() const { return repeat_ != nullptr; }

  // Called after the banner changed, on the main thread.
  void setChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }
  // Called when a keypad drops, on the main thread: the window asks for attention.
  void setDropHandler(std::function<void()> handler) { onDrop_ = std::move(handler); }

 private:
  // The keypads that dropped in one sample and the notification that tells of them.
  struct DropCluster {
    NotificationHandle notification = 0;
    std::vector<int> down;  // in slot order
  };

  NotificationHandle notify(DesktopNotification notification);
  void close(NotificationHandle handle);
  void returned(const Monitor& monitor, int slot, const std::string& time);
  void sound(AlertLevel level);
  void updateRepeat();

  Runtime& runtime_;
  const TimeFormatter& clock_;
  Notifier* notifier_;
  SoundPlayer* sound_;
  bool offerShow_;
  AlertSettings settings_;
  std::vector<BannerAlert> banner_;
  std::vector<DropCluster> clusters_;
  NotificationHandle lastHandle_ = 0;
  NotificationHandle bluetoothNotification_ = 0;
  std::optional<BleState> bluetooth_;
  std::string logError_;
  std::unique_ptr<Timer> repeat_;
  std::function<void()> onChange_;
  std::function<void()> onDrop_;
};

// The alert the banner shows: the worst unacknowledged one, critical before warning, then the
// oldest. None when the banner is empty.
const BannerAlert* worstAlert(const std::vector<BannerAlert>& banner);
// The banner's line: the worst alert's text; a drop names every keypad of its sample still
// unacknowledged. Example: "Keypads 1 and 3 dropped at 09:14:03".
std::string bannerText(const std::vector<BannerAlert>& banner);
// The count beside it when there are several ("3 alerts"); "" for one or none.
std::string bannerCount(const std::vector<BannerAlert>& banner);

}  // namespace veltrow
