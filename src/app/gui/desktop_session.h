#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/cli/arguments.h"
#include "app/cli/radio_world.h"
#include "app/gui/venue_link.h"
#include "engine/monitor.h"
#include "seams/session_files.h"
#include "seams/preferences.h"
#include "seams/runtime.h"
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
  std::filesystem::path sessionsFolder;
  bool simulated = false;
  std::unique_ptr<MqttLink> mqtt;  // none without --mqtt

  DesktopSession() = default;
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;
  ~DesktopSession();
};

struct SessionRequest {
  bool simulate = false;
  std::optional<std::string> scenario;  // none: the built-in one
  bool virtualTime = false;             // a ManualRuntime that runs jobs at once
  cli::MqttOptions mqtt;                // no URL: no broker
};

// Builds the session, or says why it cannot be built ("Scenario …: …").
std::variant<std::unique_ptr<DesktopSession>, std::string> openDesktopSession(
    const SessionRequest& request);

}  // namespace veltrow::gui
