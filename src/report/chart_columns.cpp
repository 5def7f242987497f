/*
 * Condenses timed samples into a fixed number of columns and draws them as chart plans. Each added
 * value is placed by its time and folded into its column's range, sum and count; the plans then
 * read those columns without changing them. A column with a count of zero has no data, and breaks
 * a line instead of drawing a value.
 */
#include "report/chart_columns.h"

#include <algorithm>
#include <cmath>

#include "ui/logic/graphs_view.h"

namespace veltrow::report {

// At least one second and one column, so the divisions by span and column count never meet zero.
// `columns_` is declared before the vectors and so is ready to size them.
ChartColumns::ChartColumns(TimePoint start, double span, std::size_t columns)
    : start_(start),
      span_(std::max(1.0, span)),
      columns_(std::max<std::size_t>(1, columns)),
      series_(kGraphSeries.size(), std::vector<Column>(columns_)),
      nearby_(columns_) {}

std::optional<std::size_t> ChartColumns::columnOf(TimePoint date) const {
  const double at = secondsBetween(start_, date);
  if (at < 0 || at > span_) return std::nullopt;
  // With a span of 100 s and 10 columns, 25 s falls in column 2. Exactly 100 s would give 10, one
  // past the end, and is held to 9.
  return std::min(columns_ - 1, static_cast<std::size_t>(at / span_ * static_cast<double>(columns_)));
}

void ChartColumns::fold(Column& column, int value) {
  // The initial zeros are not measurements: compared with them, a first value of -60 would leave
  // `high` at 0.
  if (column.count == 0) {
    column.low = value;
    column.high = value;
  } else {
    column.low = std::min(column.low, value);
    column.high = std::max(column.high, value);
  }
  column.sum += value;
  ++column.count;
}

void ChartColumns::add(std::string_view series, TimePoint date, int value) {
  const auto column = columnOf(date);
  if (!column) return;
  for (std::size_t i = 0; i < kGraphSeries.size(); ++i) {
    if (kGraphSeries[i].name == series) {
      fold(series_[i][*column], value);
      return;
    }
  }
}

void ChartColumns::addNearby(TimePoint date, int count) {
  if (const auto column = columnOf(date)) fold(nearby_[*column], count);
}

int ChartColumns::nearbyMaximum() const {
  int most = 0;
  for (const Column& c : nearby_) {
    if (c.count > 0) most = std::max(most, c.high);
  }
  return most;
}

ChartPlan ChartColumns::timelinePlan(double width, double height) const {
  const std::vector<double> grid = timelineGrid(height);
  // The grid's values map linearly onto its lines.
  const double top = grid.front();
  const double bottom = grid.back();
  const double highest = kTimelineGrid.front();
  const double lowest = kTimelineGrid.back();
  const auto y = [&](double value) {
    return top + (highest - value) / (highest - lowest) * (bottom - top);
  };
  const double step = width / static_cast<double>(columns_);
  const auto x = [&](std::size_t column) { return (static_cast<double>(column) + 0.5) * step; };
  ChartPlan plan;
  // Sized before the references are taken, since growing the vector later would invalidate them.
  // The layers are painted in order, so means lie over bands and bands over the grid.
  plan.layers.resize(3);
  PlanLayer& lines = plan.layers[0];
  PlanLayer& bands = plan.layers[1];
  PlanLayer& means = plan.layers[2];
  for (double g : grid) {
    lines.strokes.push_back({{{0, g}, {width, g}}, SemanticColor::secondary, 0.25, 0.5, {}});
  }
  for (std::size_t s = 0; s < kGraphSeries.size(); ++s) {
    const SemanticColor color = kGraphSeries[s].color;
    PlanStroke mean{{}, color, 1.0, 0.7, {}};
    // Ends one unbroken run of the mean. A run of a single column has no line to draw and is
    // dropped; the stroke keeps its style for the next run.
    const auto flush = [&] {
      if (mean.points.size() >= 2) means.strokes.push_back(mean);
      mean.points.clear();
    };
    for (std::size_t c = 0; c < columns_; ++c) {
      const Column& column = series_[s][c];
      if (column.count == 0) {
        flush();
        continue;
      }
      if (column.high > column.low) {
        bands.strokes.push_back(
            {{{x(c), y(column.high)}, {x(c), y(column.low)}}, color, 0.3, step, {}});
      }
      const double average = static_cast<double>(column.sum) / column.count;
      mean.points.push_back({x(c), y(average)});
    }
    flush();
  }
  return plan;
}

ChartPlan ChartColumns::advertiserPlan(double width, double height) const {
  // At least 1, so a chart whose counts are all zero does not divide by zero.
  const int most = std::max(1, nearbyMaximum());
  const double step = width / static_cast<double>(columns_);
  ChartPlan plan;
  PlanLayer& layer = plan.layers.emplace_back();
  PlanStroke line{{}, SemanticColor::teal, 1.0, 0.8, {}};
  for (std::size_t c = 0; c < columns_; ++c) {
    const Column& column = nearby_[c];
    if (column.count == 0) {
      if (line.points.size() >= 2) layer.strokes.push_back(line);
      line.points.clear();
      continue;
    }
    const double at = (static_cast<double>(c) + 0.5) * step;
    // Keeps 2 units free above and below. At height 100 with a maximum of 4, a count of 2 lands at
    // 98 - 96 * 2 / 4 = 50.
    line.points.push_back({at, height - 2 - (height - 4) * column.high / most});
  }
  if (line.points.size() >= 2) layer.strokes.push_back(line);
  return plan;
}

}  // namespace veltrow::report
