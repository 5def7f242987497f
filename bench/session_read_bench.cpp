// Reading back a recorded 24-hour session of six keypads, beside a memchr line count of the
// same file, with the heap it takes while and after loading.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "sessionlog/recorded_session.h"
#include "sessionlog/session_stream.h"
#include "support/goals.h"
#include "support/heap_meter.h"
#include "support/session_generator.h"

namespace veltrow::bench {
namespace {

struct SessionFile {
  std::filesystem::path path;
  GeneratedSession stats;
  ~SessionFile() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove(path, ignored);
  }
};

std::filesystem::path sessionPath() {
  return std::filesystem::temp_directory_path() /
         ("veltrow-bench-session-" + std::to_string(::getpid()) + ".csv");
}

// Generated once per run and removed at exit.
const SessionFile& sessionFile() {
  static const SessionFile file{sessionPath(), writeSessionCsv(sessionPath(), 24.0)};
  return file;
}

// The whole file in memory, read as RecordedSession::read reads it.
std::string slurp(const std::filesystem::path& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(path.c_str(), "rb"), &std::fclose);
  std::string bytes(std::filesystem::file_size(path), '\0');
  const std::size_t n = std::fread(bytes.data(), 1, bytes.size(), stream.get());
  bytes.resize(n);
  return bytes;
}

constexpr std::size_t kLineCountChunk = 1 << 20;

std::size_t countLines(std::string_view bytes) {
  std::size_t lines = 0;
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (const void* hit = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
    ++lines;
    p = static_cast<const char*>(hit) + 1;
  }
  return lines;
}

std::size_t frameCount(const GraphReadResult& result) {
  const auto* session = std::get_if<RecordedSession>(&result);
  return session ? session->frames.size() : 0;
}

void BM_SessionRead(benchmark::State& state) {
  const SessionFile& file = sessionFile();
  for (auto _ : state) {
    GraphReadResult result = RecordedSession::read(file.path);
    if (frameCount(result) != file.stats.samples) state.SkipWithError("wrong frame count");
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.stats.bytes));
  state.counters["rows"] = static_cast<double>(file.stats.rows);
}
BENCHMARK(BM_SessionRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the lines of the same file counted as a line counter does, a megabyte at a time
// with memchr.
void BM_MemchrLineCount(benchmark::State& state) {
  const SessionFile& file = sessionFile();
  std::unique_ptr<char[]> buffer(new char[kLineCountChunk]);
  for (auto _ : state) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(file.path.c_str(), "rb"), &std::fclose);
    std::setvbuf(stream.get(), nullptr, _IONBF, 0);
    std::size_t lines = 0;
    while (const std::size_t n = std::fread(buffer.get(), 1, kLineCountChunk, stream.get())) {
      lines += countLines(std::string_view(buffer.get(), n));
    }
    if (lines != file.stats.rows + 1) state.SkipWithError("wrong line count");
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.stats.bytes));
}
BENCHMARK(BM_MemchrLineCount)->Unit(benchmark::kMillisecond)->UseRealTime();

// Parsing alone, from bytes already in memory, beside memchr over the same bytes.
void BM_SessionParse(benchmark::State& state) {
  const std::string bytes = slurp(sessionFile().path);
  for (auto _ : state) {
    GraphReadResult result = RecordedSession::readBytes(bytes);
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SessionParse)->Unit(benchmark::kMillisecond)->UseRealTime();

// Splitting and building frames on one core, from bytes in memory, each frame given to a
// consumer that keeps only a count, as summarize's keeps only aggregates.
void BM_SessionStream(benchmark::State& state) {
  struct Count final : SessionConsumer {
    std::size_t frames = 0;
    void frame(RadioFrame&) override { ++frames; }
    void event(Incident&&) override {}
    void join(std::span<SessionConsumer* const>) override {}
  };
  const std::string bytes = slurp(sessionFile().path);
  for (auto _ : state) {
    StreamResult result = streamBytes(bytes, [] { return std::make_unique<Count>(); });
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SessionStream)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemchrInMemory(benchmark::State& state) {
  const std::string bytes = slurp(sessionFile().path);
  for (auto _ : state) benchmark::DoNotOptimize(countLines(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MemchrInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

// Heap while reading (above the file's own size) and kept by the loaded session per row.
void BM_SessionFootprint(benchmark::State& state) {
  const SessionFile& file = sessionFile();
  double peakOverFile = 0;
  double peakMiB = 0;
  double keptMiB = 0;
  double perRow = 0;
  for (auto _ : state) {
    const std::size_t before = HeapMeter::live();
    HeapMeter::resetPeak();
    GraphReadResult result = RecordedSession::read(file.path);
    const double peak = static_cast<double>(HeapMeter::peak() - before);
    const double kept = static_cast<double>(HeapMeter::live() - before);
    peakOverFile = (peak - static_cast<double>(file.stats.bytes)) / (1024.0 * 1024.0);
    peakMiB = peak / (1024.0 * 1024.0);
    keptMiB = kept / (1024.0 * 1024.0);
    perRow = kept / static_cast<double>(file.stats.rows);
    benchmark::DoNotOptimize(result);
  }
  state.counters["file_MiB"] = static_cast<double>(file.stats.bytes) / (1024.0 * 1024.0);
  state.counters["peak_MiB"] = peakMiB;
  state.counters["kept_MiB"] = keptMiB;
  state.counters["peak_over_file_MiB"] = peakOverFile;
  state.counters["bytes_per_row"] = perRow;
}
BENCHMARK(BM_SessionFootprint)->Unit(benchmark::kMillisecond)->Iterations(3);

const bool kGoals = [] {
  goalCounterAtLeast("BM_SessionRead", "bytes_per_second", 1e9,
                     "RecordedSession::read of a 24-hour session, bytes per second");
  goalRatio("BM_SessionRead", "BM_MemchrLineCount", 10.0,
            "RecordedSession::read against a memchr line count of the same file");
  goalCounterAtLeast("BM_SessionStream", "bytes_per_second", 2.5e9,
                     "one core splitting bytes in memory into frames, bytes per second");
  figureRatio("BM_SessionParse", "BM_SessionStream",
              "building the whole session against giving each frame to a consumer");
  figureRatio("BM_SessionParse", "BM_MemchrInMemory",
              "parsing bytes in memory against memchr over the same bytes");
  goalCounterAtMost("BM_SessionFootprint", "peak_over_file_MiB", 20.0,
                    "peak heap while reading, above the file size (MiB)");
  goalCounterAtMost("BM_SessionFootprint", "bytes_per_row", 64.0,
                    "heap kept by the loaded session per row (bytes)");
  return true;
}();

}  // namespace
}  // namespace veltrow::bench
