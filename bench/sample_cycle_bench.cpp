// One sampling round of a session with six assigned keypads while 2,000 advertisers are heard:
// the tick, the probes (report parse and Wi-Fi reading) and the processing of the result on
// the main thread, with the session CSV written to a real file.

#include <benchmark/benchmark.h>

#include "support/engine_world.h"
#include "support/goals.h"

namespace veltrow::bench {
namespace {

constexpr int kReportDevices = 24;
// Past 30 minutes of samples the live timeline prunes itself, as in a long session.
constexpr int kWarmRounds = 620;

struct Session {
  EngineWorld world{reportDocument(kReportDevices)};
  std::vector<Advertiser> advertisers;

  explicit Session(int advertiserCount) : advertisers(makeAdvertisers(advertiserCount)) {
    world.assignSixPads();
    world.start();
    for (int i = 0; i < kWarmRounds; ++i) {
      hearAll();
      world.sampleRound();
    }
  }
  // Every advertiser is heard once between two samples.
  void hearAll() {
    BleCentral& central = world.central();
    for (const Advertiser& a : advertisers) {
      world.monitor->centralDidDiscover(central, a.peripheral, a.data, a.rssi);
    }
  }
};

void BM_SampleRound(benchmark::State& state) {
  Session session(static_cast<int>(state.range(0)));
  std::chrono::nanoseconds main{0};
  for (auto _ : state) {
    state.PauseTiming();
    session.hearAll();
    const auto before = session.world.runtime.mainTime;
    state.ResumeTiming();
    session.world.sampleRound();
    main += session.world.runtime.mainTime - before;
  }
  state.counters["nearby"] = static_cast<double>(session.world.monitor->nearby().size());
  state.counters["main_thread_us"] =
      std::chrono::duration<double, std::micro>(main).count() / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SampleRound)->Arg(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The main-thread part alone: the tick's poll and the processing of the result (receive),
// with no advertisers, a few hundred and the 2,000 of the goal.
void BM_SampleRoundMainThread(benchmark::State& state) {
  Session session(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    session.hearAll();
    const auto before = session.world.runtime.mainTime;
    session.world.sampleRound();
    state.SetIterationTime(
        std::chrono::duration<double>(session.world.runtime.mainTime - before).count());
  }
}
BENCHMARK(BM_SampleRoundMainThread)->Arg(0)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond)->UseManualTime();

const bool kGoals = [] {
  goalTime("BM_SampleRoundMainThread/2000", 200e-6,
           "sample processing on the main thread, six slots and 2,000 advertisers");
  return true;
}();

}  // namespace
}  // namespace veltrow::bench
