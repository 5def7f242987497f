#include "app/cli/monitor_command.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <variant>

#include "alerts/alerts.h"
#include "app/cli/exit_status.h"
#include "app/cli/in_quotes.h"
#include "app/cli/local_time_formatter.h"
#include "app/cli/monitor_view.h"
#include "app/cli/terminal_commands.h"
#include "app/session/desktop_id.h"
#include "app/session/publisher_outlet.h"
#include "app/session/session.h"
#include "app/cli/text_table.h"
#include "app/cli/mqtt_settings.h"
#include "engine/monitor.h"
#include "mqtt/publisher.h"
#include "platform/posix/stop_signals.h"
#include "platform/qt/translations.h"
#include "seams/manual_runtime.h"

#if VELTROW_HAS_LINUX_BACKENDS
#include <QDBusConnection>

#include "platform/linux/desktop/freedesktop_notifier.h"
#endif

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
    if (QCoreApplication::instance() == nullptr) {
      app_ = std::make_unique<QCoreApplication>(argc_, argv_);
      // The terminal view speaks the user's language where a catalogue has it.
      installTranslations();
    }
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

// The terminal bell for a drop: the live view's sound.
class TerminalBell final : public SoundPlayer {
 public:
  explicit TerminalBell(std::ostream& out) : out_(out) {}
  void play(AlertSound sound) override {
    if (sound == AlertSound::drop) out_ << '\a' << std::flush;
  }

 private:
  std::ostream& out_;
};

// The desktop's notification service on the session bus; none without QtDBus backends.
std::unique_ptr<Notifier> makeNotifier() {
#if VELTROW_HAS_LINUX_BACKENDS
  return std::make_unique<FreedesktopNotifier>(QDBusConnection::sessionBus(), "Veltrow",
                                               std::string(session::kDesktopId));
#else
  return nullptr;
#endif
}

// Reads the lines typed into the terminal while the session runs and does what they ask. Stops
// listening at the end of the input.
class TerminalInput {
 public:
  TerminalInput(Monitor& monitor, std::ostream& err) : monitor_(monitor), err_(err) {
    notifier_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readAvailable(); });
  }

 private:
  void readAvailable() {
    char bytes[512];
    const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (n <= 0) {
      notifier_->setEnabled(false);
      return;
    }
    pending_.append(bytes, static_cast<std::size_t>(n));
    for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
      const std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      run(line);
    }
  }

  void run(const std::string& line) {
    const auto parsed = parseTerminalCommand(line);
    if (!parsed) return;
    if (const auto* problem = std::get_if<std::string>(&*parsed)) {
      err_ << *problem << "\n";
      return;
    }
    const TerminalCommand& command = std::get<TerminalCommand>(*parsed);
    if (command.kind == TerminalCommand::Kind::markPosition) {
      monitor_.markPosition(command.text);
    } else {
      monitor_.reportMissedPress(command.slot, command.text);
    }
  }

  Monitor& monitor_;
  std::ostream& err_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::string pending_;
};

// Tells the user once of each problem an outlet reports (a broker refusing the panel, a file
// that cannot be written, notifications dropped); an outlet that recovers may tell again.
class OutletProblems {
 public:
  explicit OutletProblems(std::ostream& err) : err_(err) {}

  void tell(const std::vector<std::string>& problems) {
    for (const std::string& problem : problems) {
      if (std::find(told_.begin(), told_.end(), problem) == told_.end())
        err_ << terminalText(problem) << "\n";
    }
    told_ = problems;
  }

 private:
  std::ostream& err_;
  std::vector<std::string> told_;
};

// How long the outlets get at the end for what still waits (the broker, the notifications).
constexpr std::chrono::milliseconds kOutletGrace{3000};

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
  EventLoopApplication application;
  session::SessionRequest request;
  request.simulate = options.simulate;
  request.scenario = options.scenario;
  request.virtualTime = options.virtualTime;
  if (options.sessionsDir) request.sessionsFolder = std::filesystem::path(*options.sessionsDir);
  request.refuseWithoutFolder = true;
  if (options.incidentLog) request.incidentLog = std::filesystem::path(*options.incidentLog);
  auto opened = session::openSession(request, std::make_unique<LocalTimeFormatter>());
  if (const auto* error = std::get_if<session::SessionError>(&opened)) {
    if (error->kind == session::SessionError::Kind::noSessionsFolder) {
      err << "No folder for the session files: this system names no per-user data folder. Name "
             "one with \u201C--sessions-dir\u201D.\n";
    } else {
      err << error->message << "\n";
    }
    return kExitUsage;
  }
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
  // Torn down at the end in the order the background jobs need (see session::Session).
  const std::unique_ptr<session::Session> assembled =
      std::move(std::get<std::unique_ptr<session::Session>>(opened));
  if (publisher) assembled->outlets.add(std::make_unique<session::PublisherOutlet>(*publisher));
  Monitor* const monitor = assembled->monitor.get();
  const TimeFormatter& clock = *assembled->timeFormatter;
  WeakSignalThresholds thresholds =
      options.weakSignal ? WeakSignalThresholds::at(*options.weakSignal) : WeakSignalThresholds{};
  if (options.signalFall) thresholds.fallDb = *options.signalFall;
  monitor->setWeakSignalThresholds(thresholds);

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
    if (auto error = session::lockSessionsFolder(*assembled, "veltrow-cli monitor")) {
      err << error->message << " Or record into another folder with \u201C--sessions-dir\u201D.\n";
      status = kExitFailure;
    }
  }
  if (status == kExitSuccess) {
    StopSignals stopSignals;
    std::optional<LiveView> view;
    if (!options.quiet) view.emplace(out, terminal, clock);
    std::function<void()> stopped;
    if (!options.noNotify) assembled->notifier = makeNotifier();
    // The bell belongs to the live view on a terminal, not to a file the view is written to.
    if (!options.quiet && terminal) assembled->sound = std::make_unique<TerminalBell>(out);
    assembled->alerts = &assembled->outlets.add(std::make_unique<Alerts>(
        *assembled->runtime, clock, assembled->notifier.get(), assembled->sound.get()));
    OutletProblems problems(err);
    assembled->observeChanges([&] {
      problems.tell(assembled->outlets.problems());
      if (view) view->update(*monitor, publisher ? publisher->summary() : std::string());
      if (stopped && !monitor->running()) stopped();
    });
    monitor->start();
    // Typed commands need a person at a terminal and a session in real time.
    std::optional<TerminalInput> input;
    if (!assembled->manual && ::isatty(STDIN_FILENO) == 1) input.emplace(*monitor, err);
    if (assembled->manual) {
      runInVirtualTime(*monitor, *assembled->manual, *options.duration, stopSignals);
    } else {
      runInRealTime(*monitor, *assembled->runtime, options.duration, stopSignals, stopped);
    }
    monitor->stop();
    input.reset();
    monitor->setChangeHandler(nullptr);
    problems.tell(assembled->finishOutlets(kOutletGrace));

    if (!options.quiet && monitor->logURL()) out << "Session file: " << *monitor->logURL() << "\n";
    for (const std::string& problem : assembled->world->problems()) err << problem << "\n";
    if (!monitor->logError().empty()) {
      err << monitor->logError() << "\n";
      status = kExitFailure;
    }
  }

  return status;
}

}  // namespace veltrow::cli
