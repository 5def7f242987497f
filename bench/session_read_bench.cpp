// Reading back a recorded 24-hour session of six keypads, beside a memchr line count of the
// same file, with the heap it takes while and after loading.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "sessionlog/quote_mask.h"
#include "sessionlog/recorded_session.h"
#include "sessionlog/row_splitter.h"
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

// The two ways to get the file's bytes from the page cache, each touching every byte as the
// splitter's quote mask does (a quote count): reads of N KiB into one reused buffer, as
// streamSession does, against a mapping (argument 0 plain, 1 MAP_POPULATE, 2 MADV_SEQUENTIAL).
class Descriptor {
 public:
  explicit Descriptor(const std::filesystem::path& path) : fd_(::open(path.c_str(), O_RDONLY)) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

void BM_FileByReads(benchmark::State& state) {
  const SessionFile& file = sessionFile();
  const auto piece = static_cast<std::size_t>(state.range(0)) * 1024;
  std::unique_ptr<char[]> buffer(new char[piece]);
  for (auto _ : state) {
    const Descriptor fd(file.path);
    std::uint64_t quotes = 0;
    off_t offset = 0;
    while (true) {
      const ssize_t n = ::pread(fd.get(), buffer.get(), piece, offset);
      if (n <= 0) break;
      quotes += countQuotes(buffer.get(), static_cast<std::size_t>(n));
      offset += n;
    }
    if (static_cast<std::size_t>(offset) != file.stats.bytes) state.SkipWithError("short read");
    benchmark::DoNotOptimize(quotes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.stats.bytes));
}
BENCHMARK(BM_FileByReads)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FileByMapping(benchmark::State& state) {
  const SessionFile& file = sessionFile();
  const std::size_t size = file.stats.bytes;
  const int flags = MAP_PRIVATE | (state.range(0) == 1 ? MAP_POPULATE : 0);
  for (auto _ : state) {
    const Descriptor fd(file.path);
    void* map = ::mmap(nullptr, size, PROT_READ, flags, fd.get(), 0);
    if (map == MAP_FAILED) {
      state.SkipWithError("mmap failed");
      break;
    }
    if (state.range(0) == 2) ::madvise(map, size, MADV_SEQUENTIAL);
    benchmark::DoNotOptimize(countQuotes(static_cast<const char*>(map), size));
    ::munmap(map, size);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_FileByMapping)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// The row splitter alone, from bytes in memory, into a sink that keeps every field of a row as
// the session builder does and looks at one: on each quote index this CPU runs, and with none
// (every row field by field).
void rowSplit(benchmark::State& state, QuoteIndexer indexer) {
  struct Sink final : RowSplitter::Sink {
    std::size_t columns = 0;
    std::size_t rows = 0;
    std::size_t bytes = 0;
    void headerField(std::size_t index, std::string_view) override { columns = index + 1; }
    std::optional<std::size_t> headerEnd() override { return columns; }
    bool row(const RowSplitter::Row& row) override {
      ++rows;
      bytes += row.field(0).size();
      return true;
    }
  };
  const std::string bytes = slurp(sessionFile().path);
  for (auto _ : state) {
    Sink sink;
    RowSplitter splitter(&sink);
    splitter.useQuoteIndexer(indexer);
    splitter.feed(bytes, true);
    if (sink.rows != sessionFile().stats.rows) state.SkipWithError("wrong row count");
    benchmark::DoNotOptimize(sink.bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
const bool kRowSplits = [] {
  for (const NamedQuoteIndexer& indexer : quoteIndexers()) {
    benchmark::RegisterBenchmark((std::string("BM_RowSplit/") + indexer.name).c_str(), rowSplit,
                                 indexer.index)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RegisterBenchmark("BM_RowSplit/fields", rowSplit, nullptr)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  return true;
}();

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
  figureRatio("BM_FileByMapping/1", "BM_FileByReads/256",
              "the file's bytes by a populated mapping against 256 KiB reads");
  figureRatio("BM_FileByMapping/0", "BM_FileByReads/256",
              "the file's bytes by a mapping faulted in against 256 KiB reads");
  figureRatio("BM_FileByReads/1024", "BM_FileByReads/256",
              "the file's bytes by 1 MiB reads against 256 KiB reads");
  goalCounterAtMost("BM_SessionFootprint", "peak_over_file_MiB", 20.0,
                    "peak heap while reading, above the file size (MiB)");
  goalCounterAtMost("BM_SessionFootprint", "bytes_per_row", 64.0,
                    "heap kept by the loaded session per row (bytes)");
  return true;
}();

}  // namespace
}  // namespace veltrow::bench
