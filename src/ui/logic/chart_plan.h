#pragma once

#include <deque>
#include <span>
#include <vector>

#include "model/reading.h"
#include "model/time.h"
#include "ui/logic/chart_geometry.h"
#include "ui/logic/graphs_view.h"
#include "ui/logic/semantic_color.h"

namespace veltrow {

// A polyline to stroke. Lengths are in points; `dash` alternates drawn and blank lengths and is
// empty for a solid line.
struct PlanStroke {
  std::vector<ChartPoint> points;
  SemanticColor color = SemanticColor::secondary;
  double opacity = 1.0;
  double width = 1.0;
  std::vector<double> dash;

  bool operator==(const PlanStroke&) const = default;
};

struct PlanDot {
  ChartPoint centre;
  double diameter = 1.0;
  SemanticColor color = SemanticColor::secondary;

  bool operator==(const PlanDot&) const = default;
};

// One step of the drawing: its strokes, then its dots.
struct PlanLayer {
  std::vector<PlanStroke> strokes;
  std::vector<PlanDot> dots;

  bool operator==(const PlanLayer&) const = default;
};

// Everything a chart paints, in order. The surface is clipped to its bounds.
struct ChartPlan {
  std::vector<PlanLayer> layers;

  bool operator==(const ChartPlan&) const = default;
};

// The keypad sparkline: dashed guides, then the teal trace.
ChartPlan sparklinePlan(std::span<const SignalPoint> points, TimePoint now, double width,
                        double height);
// The signal timeline: grid, dashed event markers, then each shown series in table order.
ChartPlan timelinePlan(const GraphsView& view, double width, double height);
// The advertiser count: one teal trace.
ChartPlan advertiserPlan(const GraphsView& view, double width, double height);

}  // namespace veltrow
