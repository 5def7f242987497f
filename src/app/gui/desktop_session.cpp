#include "app/gui/desktop_session.h"

#include "app/cli/simulated_world.h"
#include "app/cli/system_radios.h"
#include "platform/posix/posix_session_files.h"
#include "platform/qt/app_folders.h"
#include "platform/qt/qt_preferences.h"
#include "platform/qt/qt_runtime.h"
#include "platform/sim/scenario.h"
#include "seams/manual_runtime.h"

namespace veltrow::gui {
namespace {

// Where the platform names no data folder: every session runs without a log and says why,
// rather than writing into whatever the working folder happens to be.
class NoSessionsFolder final : public SessionFiles {
 public:
  NewSessionFile create(std::string_view, std::string_view) override {
    return NewSessionFile{nullptr, "", "This system names no folder for application data."};
  }
};

}  // namespace

DesktopSession::~DesktopSession() {
  if (monitor) monitor->stop();
  // What still waits for the broker gets a few seconds, and the panel says "offline".
  if (mqtt) mqtt->publisher->stop(std::chrono::seconds(3));
  mqtt.reset();
  monitor.reset();
  if (world) world->interrupt();
  runtime.reset();
  world.reset();
}

std::variant<std::unique_ptr<DesktopSession>, std::string> openDesktopSession(
    const SessionRequest& request) {
  auto session = std::make_unique<DesktopSession>();
  session->simulated = request.simulate;
  if (request.mqtt.url) {
    auto link = openMqttLink(request.mqtt);
    if (auto* error = std::get_if<std::string>(&link)) return *error;
    session->mqtt = std::move(std::get<std::unique_ptr<MqttLink>>(link));
  }
  const RunMode mode = request.simulate ? RunMode::simulated : RunMode::system;

  std::optional<Scenario> scenario;
  if (request.simulate) {
    ScenarioParse parsed = request.scenario ? Scenario::load(*request.scenario)
                                            : ScenarioParse(Scenario::builtIn());
    if (const auto* error = std::get_if<ScenarioError>(&parsed)) return error->message;
    scenario = std::move(std::get<Scenario>(parsed));
  }

  const AppFolders folders = AppFolders::standard();
  if (const auto folder = folders.sessions(mode)) session->sessionsFolder = *folder;
  if (mode == RunMode::system) {
    session->preferences = std::make_unique<QtPreferences>();
  } else if (const auto file = folders.simulatedPreferences()) {
    session->preferences = std::make_unique<QtPreferences>(*file);
  } else {
    session->preferences = std::make_unique<MemoryPreferences>();
  }

  if (request.virtualTime) {
    auto manual = std::make_unique<ManualRuntime>(scenario ? scenario->start : Clock::now());
    manual->setAutoRelease(true);
    session->runtime = std::move(manual);
  } else {
    session->runtime = std::make_unique<QtRuntime>();
  }
  session->world = scenario ? cli::makeSimulatedWorld(*session->runtime, *scenario,
                                                      request.virtualTime
                                                          ? SimPacing::virtualTime
                                                          : SimPacing::realTime)
                            : cli::makeSystemRadios(*session->runtime);
  if (session->sessionsFolder.empty()) {
    session->files = std::make_unique<NoSessionsFolder>();
  } else {
    session->files = std::make_unique<PosixSessionFiles>(session->sessionsFolder.string());
  }
  session->timeFormatter = std::make_unique<LocaleTimeFormatter>();

  MonitorServices services{*session->runtime, *session->preferences, session->world->centrals(),
                           *session->files, session->world->radio()};
  services.hid = session->world->hid();
  services.activity = session->world->activity();
  services.timeFormatter = session->timeFormatter.get();
  services.applicationIdentifier = "app.veltrow.Veltrow";
  session->monitor = std::make_unique<Monitor>(std::move(services));
  session->world->attach(*session->monitor);
  return session;
}

}  // namespace veltrow::gui
