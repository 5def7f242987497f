/*
 * Builds a session from a request, wires its engine to the outlets and takes it down again.
 * openSessionInto fills the members in dependency order: folder and preferences, runtime, world,
 * files, then the engine that uses them all, and last the incident log. The engine's changes go
 * through observeChanges to the outlets and then to the program's own view. Locking the sessions
 * folder is a separate step for the caller.
 */
#include "app/session/session.h"

#include "app/session/incident_log.h"
#include "app/session/simulated_world.h"
#include "app/session/system_radios.h"
#include "platform/posix/posix_session_files.h"
#include "platform/qt/app_folders.h"
#include "platform/qt/qt_preferences.h"
#include "platform/qt/qt_runtime.h"
#include "platform/sim/scenario.h"

namespace veltrow::session {
namespace {

// Where the platform names no data folder: every session runs without a log and says why,
// rather than writing into whatever the working folder happens to be.
class NoSessionsFolder final : public SessionFiles {
 public:
  // The null file marks the failure; the last field carries the reason.
  NewSessionFile create(std::string_view, std::string_view) override {
    return NewSessionFile{nullptr, "", "This system names no folder for application data."};
  }
};

// The operator's own store for the system's radios. Simulated runs keep their assignments in
// a store of their own, in memory when the system names no data folder.
std::unique_ptr<Preferences> openPreferences(RunMode mode, const AppFolders& folders) {
  if (mode == RunMode::system) return std::make_unique<QtPreferences>();
  if (const auto file = folders.simulatedPreferences())
    return std::make_unique<QtPreferences>(*file);
  return std::make_unique<MemoryPreferences>();
}

std::string folderInUseMessage(const std::filesystem::path& folder, const FolderLock::Held& held) {
  std::string who = held.program.empty() ? std::string("another program") : held.program;
  // A pid of 0 or less is left out. With program "veltrow-cli monitor" and pid 4121, `who` becomes
  // "veltrow-cli monitor (process 4121)".
  if (held.pid > 0) who += " (process " + std::to_string(held.pid) + ")";
  return "Another monitor already records into \u201C" + folder.string() + "\u201D: " + who +
         ". Stop it first.";
}

}  // namespace

// The order is spelled out because reverse declaration order would destroy the world before the
// runtime. The engine stops while its change handler is still set, so a change reported during
// stop() still reaches the outlets; the handler goes next, as it uses them. The null checks serve
// a session whose opening failed halfway. Preferences, files, time formatter and folder lock go
// after this body, and so outlive the engine.
Session::~Session() {
  if (monitor) monitor->stop();
  if (monitor) monitor->setChangeHandler(nullptr);
  outlets.clear();
  alerts = nullptr;
  notifier.reset();
  sound.reset();
  monitor.reset();
  if (world) world->interrupt();
  runtime.reset();
  world.reset();
}

// Needs an opened session, since `monitor` is used unchecked. The handler holds `this`, which is
// why the destructor clears it before the outlets go.
void Session::observeChanges(std::function<void()> then) {
  monitor->setChangeHandler([this, then = std::move(then)] {
    outlets.observe(*monitor);
    if (then) then();
  });
}

std::vector<std::string> Session::finishOutlets(std::chrono::milliseconds grace) {
  return outlets.finish(grace);
}

std::variant<std::unique_ptr<Session>, SessionError> openSession(
    const SessionRequest& request, std::unique_ptr<TimeFormatter> timeFormatter) {
  auto session = std::make_unique<Session>();
  if (auto error = openSessionInto(*session, request, std::move(timeFormatter))) return *error;
  return session;
}

std::optional<SessionError> openSessionInto(Session& into, const SessionRequest& request,
                                            std::unique_ptr<TimeFormatter> timeFormatter) {
  Session* const session = &into;
  const RunMode mode = request.simulate ? RunMode::simulated : RunMode::system;
  // Loaded before anything is stored in `into`, so a bad scenario leaves the caller's session
  // untouched. It stays empty for the system's radios.
  std::optional<Scenario> scenario;
  if (request.simulate) {
    ScenarioParse parsed = request.scenario ? Scenario::load(*request.scenario)
                                            : ScenarioParse(Scenario::builtIn());
    if (const auto* error = std::get_if<ScenarioError>(&parsed))
      return SessionError{SessionError::Kind::scenario, error->message};
    scenario = std::move(std::get<Scenario>(parsed));
  }

  session->simulated = request.simulate;
  const AppFolders folders = AppFolders::standard();
  if (request.sessionsFolder) {
    session->sessionsFolder = *request.sessionsFolder;
  } else if (const auto folder = folders.sessions(mode)) {
    session->sessionsFolder = *folder;
  }
  if (session->sessionsFolder.empty() && request.refuseWithoutFolder)
    return SessionError{SessionError::Kind::noSessionsFolder, ""};
  session->preferences = openPreferences(mode, folders);

  if (request.virtualTime) {
    auto manual = std::make_unique<ManualRuntime>(scenario ? scenario->start : Clock::now());
    manual->setAutoRelease(true);
    // The plain pointer is taken before ownership moves into `runtime`.
    session->manual = manual.get();
    session->runtime = std::move(manual);
  } else {
    session->runtime = std::make_unique<QtRuntime>();
  }
  session->world = scenario ? makeSimulatedWorld(*session->runtime, *scenario,
                                                 request.virtualTime ? SimPacing::virtualTime
                                                                     : SimPacing::realTime)
                            : makeSystemRadios(*session->runtime);
  // The engine is given a files object either way; without a folder, each attempt to create a file
  // fails with a reason.
  if (session->sessionsFolder.empty()) {
    session->files = std::make_unique<NoSessionsFolder>();
  } else {
    session->files = std::make_unique<PosixSessionFiles>(session->sessionsFolder.string());
  }
  session->timeFormatter = std::move(timeFormatter);

  // The engine works on objects the session owns, so they must exist by now and must not be
  // replaced while it lives.
  MonitorServices services{*session->runtime, *session->preferences, session->world->centrals(),
                           *session->files, session->world->radio()};
  services.hid = session->world->hid();
  services.activity = session->world->activity();
  services.timeFormatter = session->timeFormatter.get();
  services.applicationIdentifier = request.applicationIdentifier;
  session->monitor = std::make_unique<Monitor>(std::move(services));
  session->world->attach(*session->monitor);
  // A failure here leaves `into` with its engine and world already built; its destructor takes
  // them down.
  if (request.incidentLog) {
    auto opened = IncidentLog::open(*request.incidentLog);
    if (auto* problem = std::get_if<std::string>(&opened))
      return SessionError{SessionError::Kind::incidentLog, std::move(*problem)};
    session->outlets.add(std::move(std::get<std::unique_ptr<IncidentLog>>(opened)));
  }
  return std::nullopt;
}

std::optional<SessionError> lockSessionsFolder(Session& session, std::string_view holder) {
  // Success does not prove that a lock is held: there may be no folder. A second call keeps the
  // lock already taken.
  if (session.sessionsFolder.empty() || session.folderLock) return std::nullopt;
  auto lock = FolderLock::take(session.sessionsFolder, holder);
  // On refusal `folderLock` stays empty, so the call can be repeated once the other program has
  // stopped.
  if (const auto* held = std::get_if<FolderLock::Held>(&lock)) {
    return SessionError{SessionError::Kind::folderInUse,
                        folderInUseMessage(session.sessionsFolder, *held)};
  }
  session.folderLock = std::move(std::get<std::unique_ptr<FolderLock>>(lock));
  return std::nullopt;
}

}  // namespace veltrow::session
