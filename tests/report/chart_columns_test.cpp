#include "report/chart_columns.h"

#include <gtest/gtest.h>

#include "model/time.h"

namespace veltrow::report {
namespace {

const TimePoint kStart{std::chrono::seconds{1'741'944'000}};

// A day of samples every second folds into the chart's columns: each holds the lowest, highest
// and mean value that fell into it, whatever the number of samples.
TEST(ChartColumns, FoldsEveryValueIntoItsColumn) {
  ChartColumns chart(kStart, 86400, 960);
  for (int t = 0; t <= 86400; ++t) {
    chart.add("Keypad 2", addSeconds(kStart, t), -60 - t % 10);
    if (t % 3 == 0) chart.addNearby(addSeconds(kStart, t), t % 7);
  }
  chart.add("Keypad 2", addSeconds(kStart, -1), 0);     // before the chart
  chart.add("Keypad 2", addSeconds(kStart, 86401), 0);  // after it
  chart.add("Keypad 9", addSeconds(kStart, 5), 0);      // no series of the graphs page
  const auto& series = chart.series(3);                 // kGraphSeries: Wi-Fi ×2, Keypad 1, 2
  ASSERT_EQ(series.size(), 960u);
  EXPECT_EQ(series[0].count, 90);  // 86400 s / 960 columns
  EXPECT_EQ(series[0].low, -69);
  EXPECT_EQ(series[0].high, -60);
  EXPECT_EQ(series[0].sum, 90 * -64.5);
  EXPECT_EQ(series[959].count, 91);  // the last sample lands in the last column
  EXPECT_EQ(chart.series(2)[0].count, 0);
  EXPECT_EQ(chart.nearbyMaximum(), 6);

  // Drawn as a band per column and one mean line per series; the grid first.
  const ChartPlan plan = chart.timelinePlan(480, 175);
  ASSERT_EQ(plan.layers.size(), 3u);
  EXPECT_EQ(plan.layers[1].strokes.size(), 960u);
  ASSERT_EQ(plan.layers[2].strokes.size(), 1u);
  EXPECT_EQ(plan.layers[2].strokes[0].points.size(), 960u);
  EXPECT_EQ(chart.advertiserPlan(480, 44).layers[0].strokes.size(), 1u);
}

// A gap in a series breaks its line rather than joining across it.
TEST(ChartColumns, AGapBreaksTheLine) {
  ChartColumns chart(kStart, 100, 10);
  for (int t : {0, 15, 25, 75, 85}) chart.add("Wi-Fi signal", addSeconds(kStart, t), -50);
  const ChartPlan plan = chart.timelinePlan(100, 100);
  ASSERT_EQ(plan.layers[2].strokes.size(), 2u);
  EXPECT_EQ(plan.layers[2].strokes[0].points.size(), 3u);
  EXPECT_EQ(plan.layers[2].strokes[1].points.size(), 2u);
}

}  // namespace
}  // namespace veltrow::report
