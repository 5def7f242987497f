// Parsing a Bluetooth report of 200 devices with every property described, beside a Python
// script (standard library json) doing the same walk on the same document.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "radio/bluetooth_inventory.h"
#include "support/engine_world.h"
#include "support/goals.h"
#include "support/python_peer.h"

namespace veltrow::bench {
namespace {

constexpr int kDevices = 200;

// Both benchmarks take the same text, built at first use and kept until exit, so the two sides of
// the ratio walk identical input.
const std::string& document() {
  static const std::string text = reportDocument(kDevices);
  return text;
}

void BM_ReportParse(benchmark::State& state) {
  std::size_t devices = 0;
  for (auto _ : state) {
    auto inventory = BluetoothInventory::report(document());
    if (!inventory) state.SkipWithError("report refused");
    // Holds the count of the latest iteration, 0 when the report was refused.
    devices = inventory ? inventory->devices.size() : 0;
    benchmark::DoNotOptimize(inventory);
  }
  state.counters["devices"] = static_cast<double>(devices);
  state.counters["document_KiB"] = static_cast<double>(document().size()) / 1024.0;
}
BENCHMARK(BM_ReportParse)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReportParsePython(benchmark::State& state) {
  // The process id in the name keeps two runs at the same time from sharing a file.
  const auto file = std::filesystem::temp_directory_path() /
                    ("veltrow-bench-report-" + std::to_string(::getpid()) + ".json");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the peer opens it.
  std::ofstream(file, std::ios::binary) << document();
  runPythonPeer(state, "report_walk.py", file.string());
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
}
BENCHMARK(BM_ReportParsePython)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Runs while the program's constants are initialized, so the goals are registered before main
// judges them. The names omit "/real_time", as baseName does.
const bool kGoals = [] {
  goalTime("BM_ReportParse", 2e-3, "200-device report parsed with every property described");
  figureRatio("BM_ReportParse", "BM_ReportParsePython",
              "report parse against Python json doing the same walk");
  return true;
}();

}  // namespace
}  // namespace veltrow::bench
