#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "model/time.h"
#include "ui/logic/chart_plan.h"

namespace veltrow::report {

// A chart of a long span reduced to what can be drawn: for each series of kGraphSeries, and
// for the advertiser count, the lowest, highest and mean value of each drawn column of the
// chart. Fed one value at a time in any order, it holds the same few kilobytes for an hour or
// for a day of samples, so a streaming pass over a session can fill every chart of it.
class ChartColumns {
 public:
  ChartColumns(TimePoint start, double span, std::size_t columns);

  // A value of the series named `series` (a kGraphSeries name; others are ignored) at `date`;
  // values outside the chart's span are ignored.
  void add(std::string_view series, TimePoint date, int value);
  void addNearby(TimePoint date, int count);

  struct Column {
    int low = 0;
    int high = 0;
    long long sum = 0;
    int count = 0;

    bool operator==(const Column&) const = default;
  };
  std::size_t columns() const { return columns_; }
  const std::vector<Column>& series(std::size_t index) const { return series_.at(index); }
  const std::vector<Column>& nearby() const { return nearby_; }
  int nearbyMaximum() const;

  // The signal chart: the timeline's grid, each series' range per column as a pale band and
  // its mean as a line, in the graphs page's colours and order.
  ChartPlan timelinePlan(double width, double height) const;
  // The advertisers: the highest count of each column.
  ChartPlan advertiserPlan(double width, double height) const;

 private:
  std::optional<std::size_t> columnOf(TimePoint date) const;
  static void fold(Column& column, int value);

  TimePoint start_;
  double span_;
  std::size_t columns_;
  std::vector<std::vector<Column>> series_;
  std::vector<Column> nearby_;
};

}  // namespace veltrow::report
