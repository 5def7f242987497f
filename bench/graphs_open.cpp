// veltrow-bench-graphs-open FILE [whole]: opens a session CSV as the graphs page does (the
// outline, then the frames of the last 2-minute window), then moves a 30-minute window to 20
// places across the recording, reading each window's frames as the page does; prints the times
// and the process's peak resident memory. With "whole", reads the whole session as the page did
// before the outline, for comparison in the same run.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "sessionlog/recorded_session.h"
#include "sessionlog/session_outline.h"

namespace {

double peakMiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace veltrow;
  if (argc < 2 || argc > 3 || (argc == 3 && std::string(argv[2]) != "whole")) {
    std::fprintf(stderr, "usage: veltrow-bench-graphs-open FILE [whole]\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  if (argc == 3) {
    auto read = RecordedSession::read(argv[1]);
    if (auto* error = std::get_if<GraphReadError>(&read)) {
      std::fprintf(stderr, "%s\n", error->description.c_str());
      return 1;
    }
    const auto& session = std::get<RecordedSession>(read);
    std::printf("whole: opened in %.3f s, %zu frames, %zu events, peak RSS %.1f MiB\n",
                secondsSince(start), session.frames.size(), session.events.size(), peakMiB());
    return 0;
  }
  auto read = readOutlined(argv[1]);
  if (auto* error = std::get_if<GraphReadError>(&read)) {
    std::fprintf(stderr, "%s\n", error->description.c_str());
    return 1;
  }
  const auto& session = std::get<OutlinedSession>(read);
  if (!session.outline) {
    std::printf("outline: not in date order, kept whole in %.3f s, peak RSS %.1f MiB\n",
                secondsSince(start), peakMiB());
    return 0;
  }
  const SessionOutline& outline = *session.outline;
  const auto around = [&](double duration, double offset) {
    const TimePoint end = addSeconds(outline.last, -offset);
    return std::make_pair(addSeconds(end, -2 * duration), addSeconds(end, duration));
  };
  // The page's first window: the last 2 minutes, with a window's length either side.
  const auto [firstStart, firstEnd] = around(120, 0);
  auto frames = readFrames(outline, firstStart, firstEnd);
  if (auto* error = std::get_if<GraphReadError>(&frames)) {
    std::fprintf(stderr, "%s\n", error->description.c_str());
    return 1;
  }
  const double opened = secondsSince(start);
  const std::size_t shown = std::get<std::vector<RadioFrame>>(frames).size();
  const double length = secondsBetween(outline.first, outline.last);
  std::vector<double> moves;
  for (int k = 0; k < 20; ++k) {
    const auto moved = std::chrono::steady_clock::now();
    const auto [s, e] = around(1800, length * k / 20.0);
    if (std::holds_alternative<GraphReadError>(readFrames(outline, s, e))) return 1;
    moves.push_back(secondsSince(moved));
  }
  std::sort(moves.begin(), moves.end());
  std::printf(
      "outline: opened in %.3f s (%zu frames, %zu marks, %zu events; %zu frames read for the "
      "first window); 30-minute window moved: median %.1f ms, slowest %.1f ms; peak RSS %.1f MiB\n",
      opened, outline.frames, outline.marks.size(), session.session.events.size(), shown,
      moves[moves.size() / 2] * 1e3, moves.back() * 1e3, peakMiB());
  return 0;
}
