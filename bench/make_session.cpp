// veltrow-bench-session FILE [HOURS]: writes a generated session CSV (24 hours by default)
// and prints its size, rows and samples.

#include <cstdio>
#include <exception>
#include <string>

#include "support/session_generator.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: veltrow-bench-session FILE [HOURS]\n");
    return 2;
  }
  try {
    const double hours = argc == 3 ? std::stod(argv[2]) : 24.0;
    const auto stats = veltrow::bench::writeSessionCsv(argv[1], hours);
    std::printf("%zu bytes, %zu rows, %zu sample rows, %zu samples\n", stats.bytes, stats.rows,
                stats.sampleRows, stats.samples);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
