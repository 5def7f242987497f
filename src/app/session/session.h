#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "alerts/alerts.h"
#include "alerts/outlet.h"
#include "app/session/radio_world.h"
#include "engine/monitor.h"
#include "platform/posix/folder_lock.h"
#include "seams/manual_runtime.h"
#include "seams/preferences.h"
#include "seams/runtime.h"
#include "seams/session_files.h"
#include "seams/time_formatter.h"

namespace veltrow::session {

// Everything one session runs on: the runtime, the radio world, the preferences, the session
// files, the clock texts and the one engine. Torn down in the order the background jobs need:
// the engine, then the runtime (which waits for jobs still inside the world's services), then
// the world.
struct Session {
  std::unique_ptr<Runtime> runtime;
  ManualRuntime* manual = nullptr;  // the runtime, when the session runs on virtual time
  std::unique_ptr<Preferences> preferences;
  std::unique_ptr<RadioWorld> world;
  std::unique_ptr<SessionFiles> files;
  std::unique_ptr<TimeFormatter> timeFormatter;
  std::unique_ptr<Monitor> monitor;
  // Where the session's incidents go besides its CSV: the alerts, a broker, the incident log.
  // Both programs hand every engine change to the whole list (`outlets.observe`). The alerts'
  // notification service and event sounds (none where absent) are theirs alone. Torn down
  // before the engine, the outlets first.
  std::unique_ptr<Notifier> notifier;
  std::unique_ptr<SoundPlayer> sound;
  OutletList outlets;
  Alerts* alerts = nullptr;  // in `outlets`; none until a program adds them
  std::filesystem::path sessionsFolder;  // empty: the platform names none
  bool simulated = false;
  // Held from lockSessionsFolder to the session's end: no second monitor records into the same
  // folder meanwhile.
  std::unique_ptr<FolderLock> folderLock;

  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session();

  // Gives every change of the engine to the outlets, then to `then` (the program's own view).
  void observeChanges(std::function<void()> then = nullptr);
  // Stops listening and finishes the outlets within `grace`; their problems, in order.
  std::vector<std::string> finishOutlets(std::chrono::milliseconds grace);
};

struct SessionRequest {
  bool simulate = false;
  std::optional<std::string> scenario;  // none: the built-in one
  bool virtualTime = false;             // a ManualRuntime that runs jobs at once
  std::optional<std::filesystem::path> sessionsFolder;  // none: the platform's data folder
  // Without any folder for the session files: refuse (`noSessionsFolder`), or run every
  // session without a log that says why.
  bool refuseWithoutFolder = false;
  std::string applicationIdentifier = "app.veltrow.Veltrow";
  // The JSON-lines incident log to append to (--incident-log); none: no such outlet.
  std::optional<std::filesystem::path> incidentLog;
};

struct SessionError {
  enum class Kind { scenario, noSessionsFolder, incidentLog, folderInUse };
  Kind kind;
  // For a scenario: "Scenario …: …"; for the log: "Incident log …: …"; for a folder in use: who
  // records into it.
  std::string message;
};

// Builds the session with `timeFormatter` for its clock texts, or says why it cannot. Call on
// the main thread once the Qt application exists. The engine is attached to the world and not
// yet started; the outlets named in the request are on the list.
std::variant<std::unique_ptr<Session>, SessionError> openSession(
    const SessionRequest& request, std::unique_ptr<TimeFormatter> timeFormatter);

// The same into a session of the caller's, which may be a program's own kind of session with
// more to tear down before the shared part.
std::optional<SessionError> openSessionInto(Session& into, const SessionRequest& request,
                                            std::unique_ptr<TimeFormatter> timeFormatter);

// Takes the lock of the session's folder for `holder` (the program, "veltrow-cli monitor"), or
// says who records into it (`folderInUse`). Creates the folder. Nothing to lock without one.
std::optional<SessionError> lockSessionsFolder(Session& session, std::string_view holder);

}  // namespace veltrow::session
