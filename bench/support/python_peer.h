#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace veltrow::bench {

// Runs the Python peer `script` (in bench/python) on `input` with /usr/bin/python3. The script
// repeats its work, times it itself (so the interpreter's start is not counted) and prints the
// mean seconds of one run; that becomes the iteration time of `state`, which must use manual
// time. Marks the benchmark as failed when the script cannot be run.
void runPythonPeer(benchmark::State& state, const std::string& script, const std::string& input);

}  // namespace veltrow::bench
