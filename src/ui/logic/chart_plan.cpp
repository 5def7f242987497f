/*
 * Turns chart geometry into an ordered list of layers to paint. Each plan function computes its
 * geometry for the given width and height, puts guides, grid or markers in the first layers and
 * adds the traces after them, so the data lies on top of its background. The functions keep no
 * state between calls.
 */
#include "ui/logic/chart_plan.h"

#include "ui/logic/keypads_view.h"

namespace veltrow {

namespace {

PlanLayer traceLayer(const ChartTrace& trace, SemanticColor color, double lineWidth,
                     double dotDiameter) {
  PlanLayer layer;
  // The empty dash list makes the line solid, and the opacity of 1.0 sets traces apart from the
  // fainter guides.
  for (const auto& line : trace.lines) layer.strokes.push_back({line, color, 1.0, lineWidth, {}});
  for (const ChartPoint& dot : trace.dots) layer.dots.push_back({dot, dotDiameter, color});
  return layer;
}

PlanStroke horizontal(double y, double width, double opacity, double lineWidth,
                      std::vector<double> dash) {
  return {{{0.0, y}, {width, y}}, SemanticColor::secondary, opacity, lineWidth, std::move(dash)};
}

}  // namespace

ChartPlan sparklinePlan(std::span<const SignalPoint> points, TimePoint now, double width,
                        double height) {
  const SparklineGeometry geometry = sparkline(points, now, width, height);
  ChartPlan plan;
  PlanLayer guides;
  for (double y : geometry.guides) guides.strokes.push_back(horizontal(y, width, 0.35, 0.6, {2, 3}));
  // Added even when there are no guides, so the trace is the second layer in every sparkline plan.
  plan.layers.push_back(std::move(guides));
  plan.layers.push_back(
      traceLayer(geometry.trace, SemanticColor::teal, kSparklineLineWidth, kSparklineDot));
  return plan;
}

ChartPlan timelinePlan(const GraphsView& view, double width, double height) {
  const TimelineGeometry geometry = signalTimeline(view, width, height);
  ChartPlan plan;
  PlanLayer grid;
  for (double y : geometry.grid) grid.strokes.push_back(horizontal(y, width, 0.24, 0.7, {}));
  plan.layers.push_back(std::move(grid));
  PlanLayer markers;
  for (double x : geometry.markers) {
    markers.strokes.push_back(
        {{{x, 0.0}, {x, height}}, SemanticColor::secondary, 0.7, 1.0, {3, 4}});
  }
  // Grid and markers each take a layer even when empty, so the series start at index 2.
  plan.layers.push_back(std::move(markers));
  for (const SeriesGeometry& series : geometry.series) {
    plan.layers.push_back(
        traceLayer(series.trace, series.color, kTimelineLineWidth, kTimelineDot));
  }
  return plan;
}

ChartPlan advertiserPlan(const GraphsView& view, double width, double height) {
  const AdvertiserGeometry geometry = advertiserChart(view, width, height);
  ChartPlan plan;
  plan.layers.push_back(
      traceLayer(geometry.trace, SemanticColor::teal, kAdvertiserLineWidth, kAdvertiserDot));
  return plan;
}

}  // namespace veltrow
