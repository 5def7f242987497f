#include "ui/chart_widget.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "ui/logic/keypads_view.h"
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

QString ChartWidget::summary() const {
  return summary_ ? ts(summary_()) : QString();
}

void ChartWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setClipRect(rect());
  paintPlan(painter, currentPlan(), this);
}

namespace {

// A plan's colours, each resolved against the palette once per paint.
class PlanColors {
 public:
  explicit PlanColors(const QWidget* widget) : widget_(widget) {}
  const QColor& operator()(SemanticColor color) {
    const auto index = static_cast<std::size_t>(color);
    if (index >= colors_.size()) {
      other_ = colorOf(color, widget_);
      return other_;
    }
    std::optional<QColor>& slot = colors_[index];
    if (!slot) slot = colorOf(color, widget_);
    return *slot;
  }

 private:
  const QWidget* widget_;
  std::array<std::optional<QColor>, static_cast<std::size_t>(SemanticColor::brown) + 1> colors_;
  QColor other_;  // a colour added to the list later than this table
};

// Antialiased dots stamped from small images rendered once per colour, diameter, device scale
// and eighth-of-a-pixel offset. A 30-minute timeline has about 5,000 dots; drawn one by one as
// ellipses they take several milliseconds per redraw, stamped well under one.
class DotStamps {
 public:
  static constexpr int kPhases = 8;  // offsets per device pixel, on each axis

  // The stamp of a dot whose box starts `phaseX` and `phaseY` eighths into its first device
  // pixel, one transparent pixel from the stamp's edge.
  const QImage& stamp(QRgb rgba, double diameter, double scale, int phaseX, int phaseY) {
    const Key key{rgba, diameter, scale};
    auto it = stamps_.find(key);
    if (it == stamps_.end()) {
      // A plan uses a handful of colours and sizes; a long-running session with changing
      // palettes or screens must not collect them forever.
      if (stamps_.size() >= 64) stamps_.clear();
      it = stamps_.emplace(key, Phases{}).first;
    }
    QImage& image = it->second.at(static_cast<std::size_t>(phaseY * kPhases + phaseX));
    if (image.isNull()) image = render(rgba, diameter * scale, phaseX, phaseY, scale);
    return image;
  }

 private:
  struct Key {
    QRgb rgba;
    double diameter;
    double scale;
    auto operator<=>(const Key&) const = default;
  };
  using Phases = std::array<QImage, kPhases * kPhases>;

  static QImage render(QRgb rgba, double deviceDiameter, int phaseX, int phaseY, double scale) {
    const int side = static_cast<int>(std::ceil(deviceDiameter)) + 3;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(rgba));
    painter.drawEllipse(QRectF(1.0 + static_cast<double>(phaseX) / kPhases,
                               1.0 + static_cast<double>(phaseY) / kPhases, deviceDiameter,
                               deviceDiameter));
    painter.end();
    image.setDevicePixelRatio(scale);
    return image;
  }

  std::map<Key, Phases> stamps_;
};

DotStamps& dotStamps() {
  // Painting may happen on any thread that owns a painter; each keeps its own stamps.
  thread_local DotStamps stamps;
  return stamps;
}

// The device pixel a stamp starts at for a box edge at device coordinate `edge`, and the edge's
// offset into that pixel, to the nearest eighth.
void place(double edge, int& pixel, int& phase) {
  const double start = std::floor(edge);
  pixel = static_cast<int>(start);
  phase = static_cast<int>(std::lround((edge - start) * DotStamps::kPhases));
  if (phase == DotStamps::kPhases) {
    phase = 0;
    ++pixel;
  }
}

void paintDots(QPainter& painter, const std::vector<PlanDot>& dots, PlanColors& colors) {
  if (dots.empty()) return;
  painter.setPen(Qt::NoPen);
  const auto ellipse = [&](const PlanDot& dot) {
    painter.setBrush(colors(dot.color));
    const double r = dot.diameter / 2;
    painter.drawEllipse(QRectF(dot.centre.x - r, dot.centre.y - r, dot.diameter, dot.diameter));
  };
  const QTransform device = painter.deviceTransform();
  // Stamps stand on the device's pixel grid, so they need a transform without rotation or
  // uneven scaling; any other transform draws the ellipses themselves.
  const double scale = device.m11();
  if (device.type() > QTransform::TxScale || !(scale > 0) || scale != device.m22()) {
    for (const PlanDot& dot : dots) ellipse(dot);
    return;
  }
  // Far beyond any surface (or not a number) a position has no pixel to stand on, and a
  // huge dot no stamp worth keeping; Qt draws those.
  constexpr double kFar = 1e6;
  constexpr double kLargestStamp = 64;
  const QTransform toLogical = device.inverted();
  DotStamps& stamps = dotStamps();
  for (const PlanDot& dot : dots) {
    const QPointF centre = device.map(QPointF(dot.centre.x, dot.centre.y));
    const double deviceDiameter = dot.diameter * scale;
    if (!(std::abs(centre.x()) < kFar && std::abs(centre.y()) < kFar &&
          deviceDiameter > 0 && deviceDiameter < kLargestStamp)) {
      ellipse(dot);
      continue;
    }
    int x = 0, y = 0, phaseX = 0, phaseY = 0;
    place(centre.x() - deviceDiameter / 2 - 1.0, x, phaseX);
    place(centre.y() - deviceDiameter / 2 - 1.0, y, phaseY);
    const QImage& stamp =
        stamps.stamp(colors(dot.color).rgba(), dot.diameter, scale, phaseX, phaseY);
    painter.drawImage(toLogical.map(QPointF(x, y)), stamp);
  }
}

void paintStroke(QPainter& painter, const PlanStroke& stroke, PlanColors& colors,
                 std::vector<QLineF>& segments) {
  QColor color = colors(stroke.color);
  color.setAlphaF(color.alphaF() * static_cast<float>(stroke.opacity));
  QPen pen(color, stroke.width);
  pen.setMiterLimit(10);
  painter.setBrush(Qt::NoBrush);
  if (!stroke.dash.empty()) {
    // Qt measures dash lengths in pen widths, and square caps would lengthen every dash by
    // one width.
    QList<qreal> pattern;
    for (double length : stroke.dash) pattern.append(length / stroke.width);
    pen.setDashPattern(pattern);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    QPainterPath path(QPointF(stroke.points.front().x, stroke.points.front().y));
    for (std::size_t i = 1; i < stroke.points.size(); ++i) {
      path.lineTo(stroke.points[i].x, stroke.points[i].y);
    }
    painter.drawPath(path);
    return;
  }
  // Solid lines go segment by segment: Qt strokes an antialiased polyline by filling its whole
  // outline, which for the timeline's long traces costs several times more. The square caps
  // fill the outside of each turn; on the traces every point carries a dot wider than the
  // line as well.
  painter.setPen(pen);
  segments.clear();
  for (std::size_t i = 1; i < stroke.points.size(); ++i) {
    const ChartPoint& a = stroke.points[i - 1];
    const ChartPoint& b = stroke.points[i];
    segments.emplace_back(a.x, a.y, b.x, b.y);
  }
  painter.drawLines(segments.data(), static_cast<int>(segments.size()));
}

}  // namespace

void paintPlan(QPainter& painter, const ChartPlan& plan, const QWidget* widget) {
  painter.setRenderHint(QPainter::Antialiasing);
  PlanColors colors(widget);
  std::vector<QLineF> segments;
  for (const PlanLayer& layer : plan.layers) {
    for (const PlanStroke& stroke : layer.strokes) {
      if (stroke.points.size() >= 2) paintStroke(painter, stroke, colors, segments);
    }
    paintDots(painter, layer.dots, colors);
  }
}

SignalChart::SignalChart(QWidget* parent) : ChartWidget(parent) {
  setFixedSize(static_cast<int>(kSparklineWidth), static_cast<int>(kSparklineHeight));
  setAccessibleName(ts(kSparklineAccessibleName));
}

void SignalChart::setSource(Source source) {
  source_ = std::move(source);
  setPlan([this](double width, double height) {
    const auto [points, now] = source_();
    return sparklinePlan(points, now, width, height);
  });
  setSummary([this] {
    const auto [points, now] = source_();
    return sparklineValue(points, now);
  });
}

std::optional<int> SignalChart::latest() const {
  if (!source_) return std::nullopt;
  const auto [points, now] = source_();
  return sparklineLatest(points, now);
}

}  // namespace veltrow
