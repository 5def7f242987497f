// The session report of a generated 24-hour session of six keypads (45 MB), phase by phase
// and whole, in-process. The whole-process figure against its goal comes from
// bench/python/report_process.py in scripts/bench.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <variant>

#include "report/pdf_report.h"
#include "report/report_layout.h"
#include "report/report_reader.h"
#include "report/session_report.h"
#include "support/goals.h"
#include "support/session_generator.h"

namespace veltrow::bench {
namespace {

QGuiApplication& application() {
  static int argc = 3;
  static char name[] = "bench_session_report";
  static char option[] = "-platform";
  static char platform[] = "offscreen";
  static char* argv[] = {name, option, platform, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

struct SessionFile {
  std::filesystem::path path;
  std::string bytes;
  ~SessionFile() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    std::filesystem::remove(std::filesystem::path(path).replace_extension(".pdf"), ignored);
  }
};

// Generated once per run and removed at exit.
const SessionFile& session() {
  static const SessionFile file = [] {
    SessionFile f{std::filesystem::temp_directory_path() /
                      ("veltrow-bench-report-" + std::to_string(::getpid()) + ".csv"),
                  makeSessionCsv(24.0)};
    writeSessionCsv(f.path, 24.0);
    return f;
  }();
  return file;
}

const report::StreamedReport& streamed() {
  static const report::StreamedReport s = std::get<report::StreamedReport>(
      report::reportOfBytes(session().bytes, {session().path, "", {}, ""}, report::kA4));
  return s;
}

double advance(std::string_view text, report::FontRole role) {
  return static_cast<double>(text.size()) * report::fontSize(role) * 0.55;
}

void BM_ReportHash(benchmark::State& state) {
  const std::string& bytes = session().bytes;
  for (auto _ : state) benchmark::DoNotOptimize(report::sha256Hex(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReportHash)->Unit(benchmark::kMillisecond)->UseRealTime();

// The one pass: the file's rows into the report's figures and chart columns.
void BM_ReportPass(benchmark::State& state) {
  const std::string& bytes = session().bytes;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        report::reportOfBytes(bytes, {session().path, "", {}, ""}, report::kA4));
  }
}
BENCHMARK(BM_ReportPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReportLayout(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        report::layoutReport(streamed().report, streamed().charts, report::kA4, advance));
  }
}
BENCHMARK(BM_ReportLayout)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pages drawn into a PDF in memory, from the laid-out report.
void BM_ReportDraw(benchmark::State& state) {
  application();
  for (auto _ : state) {
    benchmark::DoNotOptimize(report::drawReport(streamed().report, streamed().charts, report::kA4));
  }
}
BENCHMARK(BM_ReportDraw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Everything from the file to the PDF on disk.
void BM_ReportWrite(benchmark::State& state) {
  application();
  const auto out = std::filesystem::path(session().path).replace_extension(".pdf");
  const report::ReportSettings settings{report::kA4, {}, ""};
  session();
  for (auto _ : state) {
    if (report::writeSessionReport(session().path, out, settings)) state.SkipWithError("failed");
  }
  std::error_code ignored;
  state.counters["pdf_MB"] = static_cast<double>(std::filesystem::file_size(out, ignored)) / 1e6;
}
BENCHMARK(BM_ReportWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

const bool kGoals = [] {
  goalTime("BM_ReportWrite", 1.0,
           "the report of a generated 24-hour, six-keypad session (45 MB), file to PDF");
  return true;
}();

}  // namespace
}  // namespace veltrow::bench
