#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/cli/arguments.h"
#include "app/gui/venue_link.h"
#include "app/session/session.h"

namespace veltrow::gui {

// The session the window runs on, with the locale's clock texts, and its broker link.
struct DesktopSession : session::Session {
  std::unique_ptr<MqttLink> mqtt;  // none without --mqtt

  // The engine stops first, then what the outlets still hold gets a few seconds (the broker's
  // panel says "offline"); then the shared part goes as every session does.
  ~DesktopSession();
};

struct SessionRequest {
  bool simulate = false;
  std::optional<std::string> scenario;  // none: the built-in one
  bool virtualTime = false;             // a ManualRuntime that runs jobs at once
  bool notify = true;                   // false: no desktop notifications (--no-notify)
  cli::MqttOptions mqtt;                // no URL: no broker
  std::optional<std::string> incidentLog;  // the JSON-lines incident log; none: no such outlet
  std::optional<int> signalFall;           // dB; none: the alert settings' threshold
};

// Builds the session, or says why it cannot be built ("Scenario …: …"). Without a data
// folder, every session runs without a log and says why. The alerts take the saved alert
// settings; a virtual-time session notifies nobody and plays no sound.
std::variant<std::unique_ptr<DesktopSession>, std::string> openDesktopSession(
    const SessionRequest& request);

// Calls `show` when a notification's "Show" action is chosen; nothing without notifications.
void onShowRequested(DesktopSession& session, std::function<void()> show);

}  // namespace veltrow::gui
