#pragma once

#include <vector>

namespace veltrow {

// A position on a drawing surface, in points, with y growing downwards from the top edge.
struct ChartPoint {
  double x = 0;
  double y = 0;

  bool operator==(const ChartPoint&) const = default;
};

// What one series draws: polylines of two or more joined points, and one dot per drawn sample.
struct ChartTrace {
  std::vector<std::vector<ChartPoint>> lines;
  std::vector<ChartPoint> dots;

  bool operator==(const ChartTrace&) const = default;
};

// Collects a series point by point. A point either continues the current line or starts a new
// one; lines that end up with a single point are dropped (that sample shows only its dot).
class TraceBuilder {
 public:
  void add(ChartPoint point, bool joined);
  ChartTrace finish();

 private:
  void flush();

  ChartTrace trace_;
  std::vector<ChartPoint> current_;
};

}  // namespace veltrow
