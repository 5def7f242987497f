// The main of every benchmark program: Google Benchmark's own run, then the goal table.

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <fmt/format.h>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/goals.h"

namespace veltrow::bench {
namespace {

struct Figure {
  double seconds = 0;  // per iteration, or per item when items are counted
  std::map<std::string, double> counters;
};
using Figures = std::map<std::string, Figure>;

// One line of the table printed after the run. The needs are names as baseName gives them, and all
// must be among the figures before judge is called, because the judges look them up with at(),
// which throws on an absent name.
struct Goal {
  std::string text;
  bool informational = false;  // a figure without a limit
  std::vector<std::string> needs;
  // Measured value as text, limit as text, and whether it was met.
  std::function<std::tuple<std::string, std::string, bool>(const Figures&)> judge;
};

// The list is made at the first call, not as a namespace-scope variable: other source files add
// goals from their own initializers, and the language sets no order between those and this file's.
std::vector<Goal>& goals() {
  static std::vector<Goal> all;
  return all;
}

// The unit is chosen before rounding: 2e-3 gives "2.00 ms", 200e-6 gives "200.00 µs", and a value
// just under a limit, such as 0.999999, gives "1000.00 ms".
std::string timeText(double seconds) {
  if (seconds < 1e-6) return fmt::format("{:.1f} ns", seconds * 1e9);
  if (seconds < 1e-3) return fmt::format("{:.2f} \u00B5s", seconds * 1e6);
  if (seconds < 1.0) return fmt::format("{:.2f} ms", seconds * 1e3);
  return fmt::format("{:.2f} s", seconds);
}

// The name with its arguments but without the run options: "BM_X/8/real_time" gives "BM_X/8",
// "BM_X/iterations:3" gives "BM_X".
std::string baseName(const benchmark::BenchmarkReporter::Run& run) {
  std::string name = run.run_name.function_name;
  if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
  return name;
}

// Stands in for the console reporter: it prints the usual table and also keeps the numbers main
// hands to the judges.
class Collector final : public benchmark::ConsoleReporter {
 public:
  explicit Collector(bool color) : ConsoleReporter(color ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Failed runs and aggregates (mean, median and the like) leave no figure, so a goal that
      // needs a failed benchmark is left out of the table, not shown as missed.
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      // Runs of one base name share an entry; with repetitions the last run's time and counter
      // values stand.
      Figure& figure = figures_[baseName(run)];
      const double iterations = static_cast<double>(run.iterations);
      // The accumulated time covers the whole run, hence the division. For a benchmark with manual
      // time it is the sum of the times it set.
      double seconds = run.real_accumulated_time / iterations;
      // With items counted, the time is per item: 500,000 items per second becomes 2 µs, whatever
      // the number of iterations.
      if (const auto items = run.counters.find("items_per_second"); items != run.counters.end()) {
        // Items per second is already a rate over the whole run.
        seconds = 1.0 / items->second.value;
      }
      figure.seconds = seconds;
      for (const auto& [name, counter] : run.counters) figure.counters[name] = counter.value;
    }
  }
  const Figures& figures() const { return figures_; }

 private:
  Figures figures_;
};

}  // namespace

// The subject's time over the peer's, so below 1 the subject is faster: 4 ms against 2 ms gives
// "2.00× (4.00 ms vs 2.00 ms)". Both names must have figures.
std::string ratioText(const Figures& f, const std::string& subject, const std::string& peer) {
  return fmt::format("{:.2f}\u00D7 ({} vs {})", f.at(subject).seconds / f.at(peer).seconds,
                     timeText(f.at(subject).seconds), timeText(f.at(peer).seconds));
}

void goalTime(std::string subject, double seconds, std::string goal) {
  // The subject and limit are captured by value, since the judge runs from main long after this
  // call has returned. A time equal to the limit meets the goal.
  goals().push_back({std::move(goal), false, {subject}, [subject, seconds](const Figures& f) {
                       const double measured = f.at(subject).seconds;
                       return std::tuple{timeText(measured), "\u2264 " + timeText(seconds),
                                         measured <= seconds};
                     }});
}

// The ratio is the most the subject may take relative to the peer: 10.0 allows up to ten times the
// peer's time.
void goalRatio(std::string subject, std::string peer, double ratio, std::string goal) {
  goals().push_back({std::move(goal), false, {subject, peer}, [subject, peer, ratio](const Figures& f) {
                       const double measured = f.at(subject).seconds / f.at(peer).seconds;
                       return std::tuple{ratioText(f, subject, peer),
                                         fmt::format("\u2264 {:.2f}\u00D7", ratio), measured <= ratio};
                     }});
}

// Has no limit to state; the empty text and the true only fill the judge's result, as main prints
// the value alone for an informational entry.
void figureRatio(std::string subject, std::string peer, std::string figure) {
  Goal goal{std::move(figure), true, {subject, peer}, [subject, peer](const Figures& f) {
              return std::tuple{ratioText(f, subject, peer), std::string(), true};
            }};
  goals().push_back(std::move(goal));
}

namespace {
// Shared body of the two counter goals; atLeast picks the direction of the comparison and the sign
// shown with the limit.
void goalCounter(std::string subject, std::string counter, double limit, bool atLeast,
                 std::string goal) {
  goals().push_back({std::move(goal), false, {subject}, [=](const Figures& f) {
                       const auto& counters = f.at(subject).counters;
                       const auto it = counters.find(counter);
                       // A benchmark that ran without this counter counts as a miss, so a misspelt
                       // counter name shows up in the table.
                       if (it == counters.end()) {
                         return std::tuple{std::string("no counter ") + counter, std::string(), false};
                       }
                       const double v = it->second;
                       // Four significant digits are for display only, so 1e9 prints as "1e+09";
                       // the comparison uses the unrounded value.
                       return std::tuple{fmt::format("{:.4g}", v),
                                         fmt::format("{} {:.4g}", atLeast ? "\u2265" : "\u2264", limit),
                                         atLeast ? v >= limit : v <= limit};
                     }});
}
}  // namespace

void goalCounterAtLeast(std::string subject, std::string counter, double limit, std::string goal) {
  goalCounter(std::move(subject), std::move(counter), limit, true, std::move(goal));
}
void goalCounterAtMost(std::string subject, std::string counter, double limit, std::string goal) {
  goalCounter(std::move(subject), std::move(counter), limit, false, std::move(goal));
}

}  // namespace veltrow::bench

int main(int argc, char** argv) {
  using namespace veltrow::bench;
  // Colours for a terminal only, and never when asked not to (read before Initialize takes
  // the flag out).
  bool color = ::isatty(STDOUT_FILENO) != 0;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--benchmark_color=false") color = false;
  }
  // Initialize removes the flags it knows from argv, so whatever is left afterwards is
  // unrecognized and ends the program with 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Collector collector(color);
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  bool allMet = true;
  bool any = false;
  for (const Goal& goal : goals()) {
    bool measured = true;
    // A filtered run measures only some benchmarks; goals lacking a figure are passed over and do
    // not affect the closing summary.
    for (const std::string& name : goal.needs) measured = measured && collector.figures().contains(name);
    if (!measured) continue;
    if (!any) std::printf("\n");
    any = true;
    const auto [value, limit, met] = goal.judge(collector.figures());
    // Leaves before allMet is touched, so figures without a limit never decide the summary.
    if (goal.informational) {
      std::printf("figure    %s: %s\n", goal.text.c_str(), value.c_str());
      continue;
    }
    allMet = allMet && met;
    std::printf("goal %-4s %s: %s (%s)\n", met ? "met" : "MISS", goal.text.c_str(), value.c_str(),
                limit.c_str());
  }
  // The figures are the product; a missed goal is reported, not an error of the program.
  if (any) std::printf("goals: %s\n", allMet ? "all met" : "some missed");
  return 0;
}
