#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "alerts/alerts.h"
#include "app/cli/radio_world.h"
#include "engine/monitor.h"
#include "seams/preferences.h"
#include "seams/runtime.h"
#include "seams/session_files.h"
#include "ui/locale_time_formatter.h"

namespace veltrow::gui {

// Everything the window runs on: the runtime, the radio world, the preferences, the session
// files and the one engine. Torn down in the order the background jobs need: the engine, then
// the runtime (which waits for jobs still inside the world's services), then the world.
struct DesktopSession {
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<Preferences> preferences;
  std::unique_ptr<cli::RadioWorld> world;
  std::unique_ptr<SessionFiles> files;
  std::unique_ptr<LocaleTimeFormatter> timeFormatter;
  std::unique_ptr<Monitor> monitor;
  // The desktop's notification service and event sounds; none with --no-notify, in the
  // screenshot mode, or without a backend.
  std::unique_ptr<Notifier> notifier;
  std::unique_ptr<SoundPlayer> sound;
  std::unique_ptr<Alerts> alerts;
  std::filesystem::path sessionsFolder;
  bool simulated = false;

  DesktopSession() = default;
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;
  ~DesktopSession();
};

struct SessionRequest {
  bool simulate = false;
  std::optional<std::string> scenario;  // none: the built-in one
  bool virtualTime = false;             // a ManualRuntime that runs jobs at once
  bool notify = true;                   // false: no desktop notifications (--no-notify)
};

// Builds the session, or says why it cannot be built ("Scenario …: …"). The alerts take the
// saved alert settings; a virtual-time session notifies nobody and plays no sound.
std::variant<std::unique_ptr<DesktopSession>, std::string> openDesktopSession(
    const SessionRequest& request);

// Calls `show` when a notification's "Show" action is chosen; nothing without notifications.
void onShowRequested(DesktopSession& session, std::function<void()> show);

}  // namespace veltrow::gui
