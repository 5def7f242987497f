#include "app/cli/monitor_command.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>

#include "app/cli/exit_status.h"
#include "app/cli/in_quotes.h"
#include "app/cli/local_time_formatter.h"
#include "app/cli/monitor_view.h"
#include "app/cli/mqtt_settings.h"
#include "app/cli/simulated_world.h"
#include "app/cli/stop_signals.h"
#include "app/cli/system_radios.h"
#include "engine/monitor.h"
#include "mqtt/publisher.h"
#include "platform/posix/posix_session_files.h"
#include "platform/qt/app_folders.h"
#include "platform/qt/qt_preferences.h"
#include "platform/qt/qt_runtime.h"
#include "platform/sim/scenario.h"
#include "seams/manual_runtime.h"

namespace veltrow::cli {
namespace {

// Virtual time moves in steps this long, so that Ctrl-C is noticed within one of them; the
// timers inside a step still fire in order.
constexpr double kVirtualStep = 1.0;
// The end of a real-time session is looked at least this often: Qt timers count milliseconds
// in an int, which runs out after 24 days, short of the longest duration.
constexpr double kLongestTimer = 3600.0;

// A QCoreApplication for the event loop, unless the program already has one.
class EventLoopApplication {
 public:
  EventLoopApplication() {
    if (QCoreApplication::instance() == nullptr)
      app_ = std::make_unique<QCoreApplication>(argc_, argv_);
  }

 private:
  // Qt keeps referring to these for the application's lifetime.
  int argc_ = 1;
  char name_[12] = "veltrow-cli";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QCoreApplication> app_;
};

// Runs the session on the Qt event loop until it stops by itself, `duration` has passed or a
// stop signal arrives. `stopped` is called by the engine's change handler once the session
// no longer runs.
void runInRealTime(Monitor& monitor, Runtime& runtime, std::optional<double> duration,
                   StopSignals& stopSignals, std::function<void()>& stopped) {
  QEventLoop loop;
  auto finish = [&] {
    monitor.stop();
    loop.quit();
  };
  stopped = [&] { loop.quit(); };

  std::unique_ptr<Timer> end;
  const auto deadline =
      duration ? std::optional(runtime.uptime() +
                               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<double>(*duration)))
               : std::nullopt;
  std::function<void()> arm = [&] {
    const double left = std::chrono::duration<double>(*deadline - runtime.uptime()).count();
    if (left <= 0) {
      finish();
      return;
    }
    end = runtime.startTimer(std::min(left, kLongestTimer), false, [&] { arm(); });
  };
  if (deadline) arm();

  std::unique_ptr<QSocketNotifier> notifier;
  if (stopSignals.installed()) {
    notifier = std::make_unique<QSocketNotifier>(stopSignals.fd(), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [&] {
      if (stopSignals.pending()) finish();
    });
  }
  // A scenario may stop the session itself, even before the loop runs.
  if (monitor.running()) loop.exec();
  stopped = nullptr;
  end.reset();
}

// Runs the session on the virtual clock, one step after the other, as fast as they compute.
void runInVirtualTime(Monitor& monitor, ManualRuntime& runtime, double duration,
                      StopSignals& stopSignals) {
  runtime.drain();
  double left = duration;
  while (left > 0 && monitor.running() && !stopSignals.pending()) {
    const double step = std::min(kVirtualStep, left);
    runtime.advance(step);
    left -= step;
  }
  monitor.stop();
  runtime.drain();
}

// The operator's own store for the system's radios. Simulated runs keep their assignments in
// a store of their own, in memory when the system names no data folder.
std::unique_ptr<Preferences> openPreferences(RunMode mode, const AppFolders& folders) {
  if (mode == RunMode::system) return std::make_unique<QtPreferences>();
  if (const auto file = folders.simulatedPreferences())
    return std::make_unique<QtPreferences>(*file);
  return std::make_unique<MemoryPreferences>();
}

// Hands the engine's changes to the publisher, and tells the user once of each refusal by the
// broker; the link's other ups and downs are the broker's business and stay quiet.
class MqttReport {
 public:
  MqttReport(mqtt::Publisher* publisher, std::ostream& err) : publisher_(publisher), err_(err) {}

  void update(const Monitor& monitor) {
    if (publisher_ == nullptr) return;
    publisher_->update(monitor);
    tell();
  }

  // Delivers what still waits, for a few seconds at most, and says "offline".
  void finish() {
    if (publisher_ == nullptr) return;
    tell();
    const std::size_t lost = publisher_->stop(kDeliveryGrace);
    if (lost > 0)
      err_ << "MQTT: " << lost << (lost == 1 ? " incident was" : " incidents were")
           << " not delivered to the broker; the session CSV keeps "
           << (lost == 1 ? "it." : "them.") << "\n";
  }

 private:
  void tell() {
    const mqtt::LinkStatus status = publisher_->status();
    const bool problem =
        status.state == mqtt::LinkState::refused || status.state == mqtt::LinkState::untrusted;
    if (problem && status.text != told_) err_ << "MQTT: " << status.text << "\n";
    if (problem || status.state == mqtt::LinkState::connected) told_ = problem ? status.text : "";
  }

  static constexpr std::chrono::milliseconds kDeliveryGrace{3000};
  mqtt::Publisher* publisher_;
  std::ostream& err_;
  std::string told_;
};

}  // namespace

std::vector<Slot> assignedSlots(const std::vector<Slot>& current,
                                const std::vector<SlotAssignment>& assignments) {
  std::vector<Slot> slots = current;
  for (const SlotAssignment& a : assignments) {
    auto it =
        std::find_if(slots.begin(), slots.end(), [&](const Slot& s) { return s.id == a.slot; });
    if (it == slots.end()) continue;
    Slot& slot = *it;
    if (slot.device != a.device) slot.deviceName.clear();
    if (slot.beacon != a.beacon) slot.beaconName.clear();
    slot.device = a.device;
    slot.beacon = a.beacon;
  }
  return slots;
}

std::optional<std::string> assignmentConflict(const std::vector<Slot>& proposal,
                                              const std::vector<SlotAssignment>& assignments) {
  for (const SlotAssignment& a : assignments) {
    for (const Slot& other : proposal) {
      if (other.id == a.slot) continue;
      const bool device = !a.device.empty() && other.device == a.device;
      const bool beacon = !a.beacon.empty() && other.beacon == a.beacon;
      if (!device && !beacon) continue;
      const std::string id = std::to_string(other.id);
      return "Slot " + id + " already holds " + (device ? a.device : a.beacon) +
             "; give it another " + (device ? "keypad" : "advertising signal") +
             " or clear it with " + inQuotes("--assign " + id + "=") + ".";
    }
  }
  return std::nullopt;
}

int monitorCommand(const MonitorOptions& options, std::ostream& out, std::ostream& err,
                   bool terminal) {
  const RunMode mode = options.simulate ? RunMode::simulated : RunMode::system;
  std::optional<Scenario> scenario;
  if (options.simulate) {
    ScenarioParse parsed =
        options.scenario ? Scenario::load(*options.scenario) : ScenarioParse(Scenario::builtIn());
    if (const auto* error = std::get_if<ScenarioError>(&parsed)) {
      err << error->message << "\n";
      return kExitUsage;
    }
    scenario = std::move(std::get<Scenario>(parsed));
  }

  EventLoopApplication application;
  const AppFolders folders = AppFolders::standard();
  const std::optional<std::filesystem::path> sessionsFolder =
      options.sessionsDir ? std::optional(std::filesystem::path(*options.sessionsDir))
                          : folders.sessions(mode);
  if (!sessionsFolder) {
    err << "No folder for the session files: this system names no per-user data folder. Name "
           "one with \u201C--sessions-dir\u201D.\n";
    return kExitUsage;
  }

  const std::unique_ptr<Preferences> preferences = openPreferences(mode, folders);

  // The broker is checked before the session starts; once it runs, nothing the broker does
  // stops it or touches its CSV.
  std::unique_ptr<mqtt::Publisher> publisher;
  if (options.mqtt.url) {
    auto settings = mqttSettings(options.mqtt);
    if (auto* error = std::get_if<std::string>(&settings)) {
      err << *error << "\n";
      return kExitUsage;
    }
    publisher = std::make_unique<mqtt::Publisher>(std::get<mqtt::Settings>(settings),
                                                  options.mqtt.panel.value_or(mqtt::hostPanelName()));
    if (auto error = publisher->start()) {
      err << error->message << "\n";
      return kExitUsage;
    }
  }
  MqttReport mqttReport(publisher.get(), err);

  // Torn down at the end in this order: the engine, then the runtime, which waits for the
  // background jobs still calling the world's services, then the world. Timer handles the world
  // still holds stay safe to drop once the runtime is gone.
  std::unique_ptr<Runtime> runtime;
  ManualRuntime* manual = nullptr;
  if (options.virtualTime) {
    auto virtualRuntime = std::make_unique<ManualRuntime>(scenario->start);
    virtualRuntime->setAutoRelease(true);
    manual = virtualRuntime.get();
    runtime = std::move(virtualRuntime);
  } else {
    runtime = std::make_unique<QtRuntime>();
  }
  std::unique_ptr<RadioWorld> world =
      scenario
          ? makeSimulatedWorld(*runtime, *scenario,
                               options.virtualTime ? SimPacing::virtualTime : SimPacing::realTime)
          : makeSystemRadios(*runtime);
  PosixSessionFiles files(sessionsFolder->string());
  const LocalTimeFormatter clock;

  MonitorServices services{*runtime, *preferences, world->centrals(), files, world->radio()};
  services.hid = world->hid();
  services.timeFormatter = &clock;
  services.activity = world->activity();
  auto monitor = std::make_unique<Monitor>(std::move(services));
  world->attach(*monitor);

  int status = kExitSuccess;
  if (!options.assignments.empty()) {
    const std::vector<Slot> proposal = assignedSlots(monitor->slots(), options.assignments);
    if (auto conflict = assignmentConflict(proposal, options.assignments)) {
      err << *conflict << "\n";
      status = kExitUsage;
    } else if (!monitor->assign(proposal)) {
      err << "Each keypad and each advertising signal can be assigned to one slot. Check the "
             "assignments.\n";
      status = kExitUsage;
    }
  }

  if (status == kExitSuccess) {
    StopSignals stopSignals;
    std::optional<LiveView> view;
    if (!options.quiet) view.emplace(out, terminal, clock);
    std::function<void()> stopped;
    monitor->setChangeHandler([&] {
      mqttReport.update(*monitor);
      if (view) view->update(*monitor);
      if (stopped && !monitor->running()) stopped();
    });
    monitor->start();
    if (manual) {
      runInVirtualTime(*monitor, *manual, *options.duration, stopSignals);
    } else {
      runInRealTime(*monitor, *runtime, options.duration, stopSignals, stopped);
    }
    monitor->stop();
    monitor->setChangeHandler(nullptr);
    mqttReport.finish();

    if (!options.quiet && monitor->logURL()) out << "Session file: " << *monitor->logURL() << "\n";
    for (const std::string& problem : world->problems()) err << problem << "\n";
    if (!monitor->logError().empty()) {
      err << monitor->logError() << "\n";
      status = kExitFailure;
    }
  }

  monitor.reset();
  world->interrupt();
  runtime.reset();
  world.reset();
  return status;
}

}  // namespace veltrow::cli
