#pragma once

#include <cstdint>
#include <string>

namespace veltrow {

// How a desktop notification asks for attention; the values are the freedesktop "urgency" hint.
enum class NotificationUrgency : std::uint8_t { low = 0, normal = 1, critical = 2 };

// One desktop notification.
struct DesktopNotification {
  std::string summary;  // "Keypad 2 disconnected"
  std::string body;     // plain text
  NotificationUrgency urgency = NotificationUrgency::normal;
  std::uint32_t replaces = 0;  // the id of an earlier notification it takes the place of; 0: new
  bool offerShow = false;      // carries a "Show" action that brings the window forward

  bool operator==(const DesktopNotification&) const = default;
};

// The desktop's notification service. Used on the main thread.
class Notifier {
 public:
  virtual ~Notifier() = default;
  // Shows `notification` and gives its id; 0 when no service took it (none running, an error,
  // no answer in time). Never throws and reports nothing: without a service there are simply no
  // notifications.
  virtual std::uint32_t notify(const DesktopNotification& notification) = 0;
};

}  // namespace veltrow
