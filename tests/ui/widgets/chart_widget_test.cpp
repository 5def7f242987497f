#include "ui/chart_widget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

#include "support/window_fixture.h"
#include "ui/style.h"

namespace veltrow {
namespace {

constexpr int kSide = 24;

class PaintPlanTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::application(); }

  // A transparent kSide × kSide surface of `scale` device pixels per point, painted by `draw`
  // after `setup` has set the painter's transform.
  static QImage surface(double scale, const std::function<void(QPainter&)>& draw,
                        const std::function<void(QPainter&)>& setup = {}) {
    const int pixels = static_cast<int>(kSide * scale);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (setup) setup(painter);
    draw(painter);
    return image;
  }
  QImage painted(const ChartPlan& plan, double scale = 1.0,
                 const std::function<void(QPainter&)>& setup = {}) const {
    return surface(scale, [&](QPainter& p) { paintPlan(p, plan, &widget); }, setup);
  }
  // The same dots drawn as antialiased ellipses.
  QImage ellipses(const std::vector<PlanDot>& dots, double scale = 1.0,
                  const std::function<void(QPainter&)>& setup = {}) const {
    return surface(
        scale,
        [&](QPainter& p) {
          p.setRenderHint(QPainter::Antialiasing);
          p.setPen(Qt::NoPen);
          for (const PlanDot& dot : dots) {
            p.setBrush(colorOf(dot.color, &widget));
            const double r = dot.diameter / 2;
            p.drawEllipse(QRectF(dot.centre.x - r, dot.centre.y - r, dot.diameter, dot.diameter));
          }
        },
        setup);
  }

  // The largest difference of any channel between two images of one size, 0 to 255.
  static int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) {
        const QRgb p = a.pixel(x, y);
        const QRgb q = b.pixel(x, y);
        largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                            std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
      }
    }
    return largest;
  }
  static double totalAlpha(const QImage& image) {
    double total = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) total += qAlpha(image.pixel(x, y));
    }
    return total / 255.0;
  }

  ChartWidget widget;
};

struct DotCase {
  double x;
  double y;
  double diameter;
  double scale;
};
void PrintTo(const DotCase& c, std::ostream* out) {
  *out << c.diameter << " at (" << c.x << ", " << c.y << ") \u00D7" << c.scale;
}

class PaintPlanDotTest : public PaintPlanTest, public ::testing::WithParamInterface<DotCase> {};

// Dots land where an ellipse would, to the quarter of a device pixel, at any sub-pixel
// position and on high-density surfaces.
TEST_P(PaintPlanDotTest, MatchesTheEllipse) {
  const DotCase c = GetParam();
  const std::vector<PlanDot> dots = {{{c.x, c.y}, c.diameter, SemanticColor::teal},
                                     {{c.x + 5.3, c.y + 2.6}, c.diameter, SemanticColor::pink}};
  const QImage image = painted({{PlanLayer{{}, dots}}}, c.scale);
  const QImage reference = ellipses(dots, c.scale);
  // A sixteenth of a pixel moves an edge pixel's coverage by a few percent; a whole pixel
  // moves it by all of it.
  EXPECT_LE(largestDifference(image, reference), 40);
  EXPECT_NEAR(totalAlpha(image), totalAlpha(reference), totalAlpha(reference) * 0.03);
}

INSTANTIATE_TEST_SUITE_P(Positions, PaintPlanDotTest,
                         ::testing::Values(DotCase{8, 8, 3, 1}, DotCase{8.5, 8.5, 3, 1},
                                           DotCase{8.13, 9.37, 3, 1}, DotCase{8.88, 8.62, 3, 1},
                                           DotCase{10.2, 7.9, 2.4, 1}, DotCase{8.13, 9.37, 3, 2},
                                           DotCase{8.7, 8.2, 2.4, 1.5}));

TEST_F(PaintPlanTest, DotsUnderARotationAreStillDrawn) {
  const auto rotate = [](QPainter& p) {
    p.translate(kSide / 2.0, kSide / 2.0);
    p.rotate(30);
    p.translate(-kSide / 2.0, -kSide / 2.0);
  };
  const std::vector<PlanDot> dots = {{{6.3, 9.1}, 3, SemanticColor::teal}};
  EXPECT_LE(largestDifference(painted({{PlanLayer{{}, dots}}}, 1.0, rotate),
                              ellipses(dots, 1.0, rotate)),
            8);
}

TEST_F(PaintPlanTest, DotsLeftOfTheSurfaceAreClipped) {
  const std::vector<PlanDot> dots = {{{-0.4, 5}, 3, SemanticColor::teal},
                                     {{-9, 5}, 3, SemanticColor::teal}};
  EXPECT_LE(largestDifference(painted({{PlanLayer{{}, dots}}}), ellipses(dots)), 48);
}

TEST_F(PaintPlanTest, DotsWithNowhereToGoDrawNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<PlanDot> dots = {{{1e12, 5}, 3, SemanticColor::teal},
                                     {{nan, 5}, 3, SemanticColor::teal},
                                     {{5, 5}, 0, SemanticColor::teal},
                                     {{5, 5}, nan, SemanticColor::teal}};
  EXPECT_EQ(totalAlpha(painted({{PlanLayer{{}, dots}}})), 0.0);
}

// A dashed line of 3 drawn and 4 blank shows exactly that, not dashes lengthened by caps.
TEST_F(PaintPlanTest, DashesHaveTheirLengths) {
  const PlanStroke dashed{{{0, 5.5}, {kSide, 5.5}}, SemanticColor::teal, 1.0, 1.0, {3, 4}};
  const QImage image = painted({{PlanLayer{{dashed}, {}}}});
  std::string row;
  for (int x = 0; x < 14; ++x) row += qAlpha(image.pixel(x, 5)) > 128 ? '#' : '.';
  EXPECT_EQ(row, "###....###....");
}

// A solid polyline covers everything Qt's own stroke of it covers, and nothing away from it.
TEST_F(PaintPlanTest, PolylineCoversItsStroke) {
  const PlanStroke line{{{2, 20}, {8, 4}, {14, 18}, {22, 10.5}}, SemanticColor::blue, 1.0, 1.7, {}};
  const QImage image = painted({{PlanLayer{{line}, {}}}});
  const QImage reference = surface(1.0, [&](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colorOf(SemanticColor::blue, &widget), 1.7));
    QPainterPath path(QPointF(2, 20));
    for (std::size_t i = 1; i < line.points.size(); ++i) path.lineTo(line.points[i].x, line.points[i].y);
    p.drawPath(path);
  });
  int missing = 0;
  int stray = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const int mine = qAlpha(image.pixel(x, y));
      const int theirs = qAlpha(reference.pixel(x, y));
      if (theirs > 192 && mine < 128) ++missing;
      // Anything painted must touch the reference's stroke.
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const QPoint q(x + dx, y + dy);
          if (reference.rect().contains(q) && qAlpha(reference.pixel(q)) > 0) near = true;
        }
      }
      if (mine > 64 && !near) ++stray;
    }
  }
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(stray, 0);
  EXPECT_NEAR(totalAlpha(image), totalAlpha(reference), totalAlpha(reference) * 0.1);
}

// Opacity multiplies the colour's own alpha; the secondary colour is already translucent.
TEST_F(PaintPlanTest, StrokeOpacity) {
  const PlanStroke grid{{{0, 4.5}, {kSide, 4.5}}, SemanticColor::secondary, 0.5, 1.0, {}};
  const QImage image = painted({{PlanLayer{{grid}, {}}}});
  const int expected = qRound(colorOf(SemanticColor::secondary, &widget).alphaF() * 0.5 * 255);
  EXPECT_NEAR(qAlpha(image.pixel(10, 4)), expected, 2);
  EXPECT_EQ(qAlpha(image.pixel(10, 7)), 0);
}

// Each layer's strokes go under its dots, and later layers over earlier ones.
TEST_F(PaintPlanTest, LayersInOrder) {
  const PlanStroke under{{{0, 10.5}, {kSide, 10.5}}, SemanticColor::blue, 1.0, 3.0, {}};
  const PlanDot dot{{12, 10.5}, 5, SemanticColor::orange};
  const PlanStroke over{{{12.5, 0}, {12.5, kSide}}, SemanticColor::green, 1.0, 1.0, {}};
  const QImage image = painted({{PlanLayer{{under}, {dot}}, PlanLayer{{over}, {}}}});
  EXPECT_EQ(image.pixelColor(10, 10).rgb(), colorOf(SemanticColor::orange, &widget).rgb());
  EXPECT_EQ(image.pixelColor(12, 10).rgb(), colorOf(SemanticColor::green, &widget).rgb());
  EXPECT_EQ(image.pixelColor(3, 10).rgb(), colorOf(SemanticColor::blue, &widget).rgb());
}

}  // namespace
}  // namespace veltrow
