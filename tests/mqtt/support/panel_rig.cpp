#include "mqtt/support/panel_rig.h"

#include "app/session/simulated_world.h"

namespace veltrow::test {

PanelRig::PanelRig(const std::string& name, const mqtt::Settings& settings,
                   const std::filesystem::path& sessions)
    : scenario(Scenario::builtIn()),
      folder(sessions),
      runtime(scenario.start),
      world(nullptr),
      // A fresh folder, so csv() finds this session's file and no earlier run's.
      files((std::filesystem::remove_all(sessions), std::filesystem::create_directories(sessions),
             sessions.string())),
      publisher(settings, name) {
  runtime.setAutoRelease(true);
  world = session::makeSimulatedWorld(runtime, scenario, SimPacing::virtualTime);
  MonitorServices services{runtime, preferences, world->centrals(), files, world->radio()};
  services.hid = world->hid();
  services.activity = world->activity();
  monitor = std::make_unique<Monitor>(std::move(services));
  world->attach(*monitor);
  monitor->setChangeHandler([this] { publisher.update(*monitor); });
}

PanelRig::~PanelRig() {
  monitor->setChangeHandler(nullptr);
  monitor.reset();
  world->interrupt();
}

void PanelRig::start() {
  monitor->start();
  runtime.drain();
}

void PanelRig::advance(double seconds) {
  for (double left = seconds; left > 0; left -= 1.0) runtime.advance(left < 1.0 ? left : 1.0);
}

void PanelRig::stopSession() {
  monitor->stop();
  runtime.drain();
}

std::filesystem::path PanelRig::csv() const {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".csv") return entry.path();
  }
  return {};
}

}  // namespace veltrow::test
