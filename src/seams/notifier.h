#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace veltrow {

// How a desktop notification asks for attention; the values are the freedesktop "urgency" hint.
enum class NotificationUrgency : std::uint8_t { low = 0, normal = 1, critical = 2 };

// The caller's name for one notification, chosen before the service has answered: later
// replacements and closes refer to it, and the notifier applies them once the service's own id
// is known. 0 is no notification.
using NotificationHandle = std::uint64_t;

// One desktop notification.
struct DesktopNotification {
  std::string summary;  // "Keypad 2 disconnected"
  std::string body;     // plain text
  NotificationUrgency urgency = NotificationUrgency::normal;
  NotificationHandle replaces = 0;  // the earlier notification it takes the place of; 0: new
  bool offerShow = false;           // carries a "Show" action that brings the window forward

  bool operator==(const DesktopNotification&) const = default;
};

// The desktop's notification service. Called on the main thread; every call only hands the
// request over and returns at once, whatever the service does. Never throws and reports
// nothing per call: without a service there are simply no notifications.
class Notifier {
 public:
  virtual ~Notifier() = default;
  // Shows `notification` under `handle` (new, not 0). A replacement of a notification the
  // service never showed is shown as a new one.
  virtual void notify(NotificationHandle handle, const DesktopNotification& notification) = 0;
  // Takes the notification shown under `handle` off the screen; nothing when none is.
  virtual void close(NotificationHandle handle) = 0;
  // Requests dropped because the service fell behind.
  virtual std::size_t dropped() const { return 0; }
  // Waits at most `grace` for the requests still waiting, then takes no more.
  virtual void finish(std::chrono::milliseconds grace) { (void)grace; }
};

}  // namespace veltrow
