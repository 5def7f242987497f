#include "ui/chart_widget.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/keypads_view.h"
#include "ui/style.h"

namespace veltrow {

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ChartWidget::setPlan(Plan plan) {
  plan_ = std::move(plan);
  update();
}

ChartPlan ChartWidget::currentPlan() const {
  return plan_ ? plan_(width(), height()) : ChartPlan{};
}

void ChartWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setClipRect(rect());
  paintPlan(painter, currentPlan(), this);
}

void paintPlan(QPainter& painter, const ChartPlan& plan, const QWidget* widget) {
  painter.setRenderHint(QPainter::Antialiasing);
  for (const PlanLayer& layer : plan.layers) {
    for (const PlanStroke& stroke : layer.strokes) {
      if (stroke.points.size() < 2) continue;
      QColor color = colorOf(stroke.color, widget);
      color.setAlphaF(color.alphaF() * static_cast<float>(stroke.opacity));
      QPen pen(color, stroke.width);
      pen.setMiterLimit(10);
      if (!stroke.dash.empty()) {
        // Qt measures dash lengths in pen widths.
        QList<qreal> pattern;
        for (double length : stroke.dash) pattern.append(length / stroke.width);
        pen.setDashPattern(pattern);
      }
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      QPainterPath path(QPointF(stroke.points.front().x, stroke.points.front().y));
      for (std::size_t i = 1; i < stroke.points.size(); ++i) {
        path.lineTo(stroke.points[i].x, stroke.points[i].y);
      }
      painter.drawPath(path);
    }
    painter.setPen(Qt::NoPen);
    for (const PlanDot& dot : layer.dots) {
      painter.setBrush(colorOf(dot.color, widget));
      const double r = dot.diameter / 2;
      painter.drawEllipse(QRectF(dot.centre.x - r, dot.centre.y - r, dot.diameter, dot.diameter));
    }
  }
}

SignalChart::SignalChart(QWidget* parent) : ChartWidget(parent) {
  setFixedSize(static_cast<int>(kSparklineWidth), static_cast<int>(kSparklineHeight));
  setAccessibleName(qs(kSparklineAccessibleName));
}

void SignalChart::setSource(Source source) {
  setPlan([source = std::move(source)](double width, double height) {
    const auto [points, now] = source();
    static const std::vector<SignalPoint> none;
    return sparklinePlan(points ? *points : none, now, width, height);
  });
}

}  // namespace veltrow
