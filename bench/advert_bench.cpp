// Ingesting advertisements: the engine's discovery handler with 2,000 advertisers heard in
// turn, each record already holding two minutes of signal samples, as in a busy hall.

#include <benchmark/benchmark.h>

#include "radio/advert_update.h"
#include "support/engine_world.h"
#include "support/goals.h"

namespace veltrow::bench {
namespace {

constexpr int kAdvertisers = 2000;
// 4,000 advertisements a second across the hall: each advertiser is heard twice a second, so
// every other advertisement of one advertiser adds a signal sample.
constexpr double kSpacing = 0.00025;

void BM_DiscoveryHandler(benchmark::State& state) {
  EngineWorld world(reportDocument(6));
  world.start();
  Monitor& monitor = *world.monitor;
  BleCentral& central = world.central();
  const std::vector<Advertiser> advertisers = makeAdvertisers(kAdvertisers);
  std::size_t next = 0;
  auto hear = [&] {
    const Advertiser& a = advertisers[next];
    next = next + 1 == advertisers.size() ? 0 : next + 1;
    world.runtime.manual.jumpWallClock(kSpacing);
    monitor.centralDidDiscover(central, a.peripheral, a.data, a.rssi);
  };
  // Two minutes of advertisements first, so every record holds its full sample window.
  for (int i = 0; i < static_cast<int>(kAdvertSampleWindow / kSpacing); ++i) hear();

  for (auto _ : state) hear();
  state.SetItemsProcessed(state.iterations());
  state.counters["advertisers"] = static_cast<double>(monitor.adverts().size());
}
BENCHMARK(BM_DiscoveryHandler)->UseRealTime();

const bool kGoals = [] {
  goalTime("BM_DiscoveryHandler", 1e-6,
           "one advertisement through the discovery handler, 2,000 advertisers");
  return true;
}();

}  // namespace
}  // namespace veltrow::bench
