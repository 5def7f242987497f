// The main thread's longest stall from the session's outlets during a drop storm: six keypads
// drop and return on every other sample while the notification service takes 5 ms per call
// (a slow service; the test suite's takes 5 s) and the event sound as long. The outlets are
// the alerts on queued backends, as the desktop notifier and the sound player run, and the
// JSON-lines incident log on a real file. The peer is the same storm with the backends called
// inline, as the alerts called the desktop's service before, in the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "alerts/alerts.h"
#include "alerts/outlet.h"
#include "app/session/incident_log.h"
#include "seams/outlet_queue.h"
#include "support/engine_world.h"
#include "support/goals.h"
#include "seams/time_formatter.h"

namespace veltrow::bench {
namespace {

constexpr std::chrono::milliseconds kServiceTime{5};

// The report with the six slot keypads moved to the not-connected list.
std::string withPadsAway(const std::string& document) {
  nlohmann::ordered_json report = nlohmann::ordered_json::parse(document);
  auto& controller = report["SPBluetoothDataType"][0];
  auto& connected = controller["device_connected"];
  auto& away = controller["device_not_connected"];
  for (int i = 0; i < 6; ++i) {
    nlohmann::ordered_json entry = connected[0];
    entry.begin().value().erase("device_rssi");
    away.push_back(entry);
    connected.erase(connected.begin());
  }
  return report.dump(2);
}

// A notification service that takes kServiceTime per call, queued (as FreedesktopNotifier) or
// called inline (as before).
class SlowNotifier final : public Notifier {
 public:
  explicit SlowNotifier(bool queued) : queued_(queued) {}
  void notify(NotificationHandle, const DesktopNotification& n) override {
    call(n.urgency == NotificationUrgency::critical);
  }
  void close(NotificationHandle) override { call(true); }
  std::size_t dropped() const override { return queue_.dropped(); }
  void finish(std::chrono::milliseconds grace) override { queue_.finish(grace); }

 private:
  void call(bool critical) {
    if (queued_) {
      queue_.post([] { std::this_thread::sleep_for(kServiceTime); }, critical);
    } else {
      std::this_thread::sleep_for(kServiceTime);
    }
  }
  bool queued_;
  OutletQueue queue_;
};

class SlowSound final : public SoundPlayer {
 public:
  explicit SlowSound(bool queued) : queued_(queued) {}
  void play(AlertSound) override {
    if (queued_) {
      queue_.post([] { std::this_thread::sleep_for(kServiceTime); });
    } else {
      std::this_thread::sleep_for(kServiceTime);
    }
  }

 private:
  bool queued_;
  OutletQueue queue_{8};
};

void storm(benchmark::State& state, bool queued) {
  const std::string up = reportDocument(24);
  const std::string down = withPadsAway(up);
  EngineWorld world(up);
  const FixedOffsetTimeFormatter clock;
  SlowNotifier notifier(queued);
  SlowSound sound(queued);
  OutletList outlets;
  outlets.add(std::make_unique<Alerts>(world.runtime, clock, &notifier, &sound));
  std::filesystem::create_directories(world.folder);
  auto log = session::IncidentLog::open(world.folder / "incidents.jsonl");
  outlets.add(std::move(std::get<std::unique_ptr<session::IncidentLog>>(log)));
  std::chrono::nanoseconds longest{0};
  std::chrono::nanoseconds total{0};
  std::size_t changes = 0;
  world.monitor->setChangeHandler([&] {
    const auto start = std::chrono::steady_clock::now();
    outlets.observe(*world.monitor);
    const auto took = std::chrono::steady_clock::now() - start;
    longest = std::max(longest, std::chrono::duration_cast<std::chrono::nanoseconds>(took));
    total += took;
    ++changes;
  });
  world.assignSixPads();
  world.start();
  bool away = false;
  for (auto _ : state) {
    away = !away;
    world.report.setDocument(away ? down : up);
    world.sampleRound();
  }
  world.monitor->stop();
  world.monitor->setChangeHandler(nullptr);
  state.counters["longest_stall_us"] = std::chrono::duration<double, std::micro>(longest).count();
  state.counters["mean_stall_us"] =
      std::chrono::duration<double, std::micro>(total).count() / static_cast<double>(changes);
  state.counters["dropped"] = static_cast<double>(notifier.dropped());
  outlets.finish(std::chrono::milliseconds(0));
}

void BM_OutletsInADropStorm(benchmark::State& state) {
  storm(state, true);
}
BENCHMARK(BM_OutletsInADropStorm)->Iterations(400)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_InlineOutletsInADropStorm(benchmark::State& state) {
  storm(state, false);
}
BENCHMARK(BM_InlineOutletsInADropStorm)->Iterations(40)->Unit(benchmark::kMicrosecond)->UseRealTime();

const bool kGoals = [] {
  goalCounterAtMost("BM_OutletsInADropStorm", "longest_stall_us", 1000,
                    "the main thread's longest stall from the outlets in a drop storm (µs)");
  figureRatio("BM_InlineOutletsInADropStorm", "BM_OutletsInADropStorm",
              "a sample round with the backends inline, against queued");
  return true;
}();

}  // namespace
}  // namespace veltrow::bench
