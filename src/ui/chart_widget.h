#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "ui/logic/chart_plan.h"

namespace veltrow {

// A drawing surface that paints a chart plan. The plan is asked for at every paint with the
// surface's current size, so the chart always shows the engine's present state and keeps no
// copy of it. Clipped to its bounds; transparent where nothing is drawn.
class ChartWidget : public QWidget {
  Q_OBJECT
 public:
  using Plan = std::function<ChartPlan(double width, double height)>;
  using Summary = std::function<std::string()>;

  explicit ChartWidget(QWidget* parent = nullptr);
  void setPlan(Plan plan);
  // The plan for the current size; empty when none is set.
  ChartPlan currentPlan() const;
  // What the chart shows, in words: the value screen readers read. Asked for when they ask,
  // like the plan.
  void setSummary(Summary summary) { summary_ = std::move(summary); }
  QString summary() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Plan plan_;
  Summary summary_;
};

// Paints `plan` with `painter`; colours are resolved against `widget`'s palette.
void paintPlan(QPainter& painter, const ChartPlan& plan, const QWidget* widget);

// The two-minute sparkline of a keypad, 153 × 29 points.
class SignalChart final : public ChartWidget {
  Q_OBJECT
 public:
  // `points` is asked for at every paint: the samples, oldest first (none: empty), and the
  // right-hand edge.
  using Source = std::function<std::pair<std::span<const SignalPoint>, TimePoint>()>;

  explicit SignalChart(QWidget* parent = nullptr);
  void setSource(Source source);
  // The latest strength drawn, in dBm; none when the chart is empty.
  std::optional<int> latest() const;

 private:
  Source source_;
};

}  // namespace veltrow
