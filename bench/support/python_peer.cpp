/*
 * Times a Python script as a benchmark: each iteration runs it through a shell pipe, parses the
 * mean it prints and hands that to the benchmark as manual time.
 */
#include "support/python_peer.h"

#include <cstdio>
#include <memory>
#include <string>

namespace veltrow::bench {

void runPythonPeer(benchmark::State& state, const std::string& script, const std::string& input) {
  const std::string command = "/usr/bin/python3 '" + std::string(VELTROW_BENCH_PYTHON) + "/" + script +
                              "' '" + input + "' 2>&1";
  for (auto _ : state) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
    if (!pipe) {
      state.SkipWithError("cannot start python3");
      return;
    }
    std::string output;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
    double seconds = 0;
    int repeats = 0;
    // The output must begin with the figures: "mean 0.25 repeats 8" gives 0.25 s and a counter of
    // 8. Stderr is merged in, so a Python error fails the match and shows up in the message.
    if (std::sscanf(output.c_str(), "mean %lf repeats %d", &seconds, &repeats) != 2 || seconds <= 0) {
      state.SkipWithError(("python peer failed: " + output.substr(0, 200)).c_str());
      return;
    }
    state.SetIterationTime(seconds);
    state.counters["python_repeats"] = repeats;
  }
}

}  // namespace veltrow::bench
