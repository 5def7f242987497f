// One redraw of the Graphs page's charts at the size they have in a window of the default size,
// over a 30-minute window of all eight series (600 frames): the geometry plan computed from the
// frames, the plan painted into an offscreen image, and both through the widget's own paint
// path. Runs on Qt's offscreen platform unless another one is asked for.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <deque>
#include <variant>

#include "sessionlog/recorded_session.h"
#include "support/goals.h"
#include "support/session_generator.h"
#include "ui/logic/chart_plan.h"
#include "ui/chart_widget.h"
#include "ui/logic/graphs_view.h"

namespace veltrow::bench {
namespace {

// The drawing surfaces of the Graphs page as the window's layout sizes them at its default
// 970 × 720 points.
constexpr int kChartWidth = 870;
constexpr int kTimelineChartHeight = static_cast<int>(kTimelineHeight);
constexpr int kAdvertiserChartHeight = static_cast<int>(kAdvertiserHeight);

QApplication& application() {
  static int argc = 1;
  static char name[] = "bench_chart";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Kept to the end of the process, so Qt's clean-up never runs among the static destructors.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Half an hour of a six-keypad session as the engine records it, held as the live engine
// holds its frames and events, with the page showing its 30-minute window.
struct Page {
  std::deque<RadioFrame> frames;
  std::deque<Incident> events;
  GraphState state;
  TimePoint now;

  Page() {
    auto read = RecordedSession::readBytes(makeSessionCsv(0.5));
    RecordedSession& session = std::get<RecordedSession>(read);
    frames.assign(session.frames.begin(), session.frames.end());
    events.assign(session.events.begin(), session.events.end());
    // A few marked events inside the window, as a lively session has.
    for (int i = 1; i <= 6; ++i) {
      events.emplace_back(frames[static_cast<std::size_t>(i) * 90].date, "Disconnected",
                          "Keypad " + std::to_string(i) + " \u00B7 Judge Pad", "");
    }
    setDuration(state, kWindowChoices.back().seconds);
    now = frames.back().date;
  }
  GraphsView view() const { return graphsView(state, frames, events, now); }
};

const Page& page() {
  static const Page shared;
  return shared;
}

// `scale` device pixels per point: 2 on a high-density screen.
QImage surface(int height, double scale = 1.0) {
  QImage image(static_cast<int>(kChartWidth * scale), static_cast<int>(height * scale),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  return image;
}

std::size_t dotsOf(const ChartPlan& plan) {
  std::size_t dots = 0;
  for (const PlanLayer& layer : plan.layers) dots += layer.dots.size();
  return dots;
}

void countPlan(benchmark::State& state, const ChartPlan& plan) {
  std::size_t strokes = 0;
  for (const PlanLayer& layer : plan.layers) strokes += layer.strokes.size();
  const GraphsView view = page().view();
  state.counters["frames"] = static_cast<double>(view.frames.size());
  state.counters["markers"] = static_cast<double>(view.markers.size());
  state.counters["strokes"] = static_cast<double>(strokes);
  state.counters["dots"] = static_cast<double>(dotsOf(plan));
}

// The view and the timeline's plan from the frames: the pure part of a redraw.
void BM_TimelineGeometry(benchmark::State& state) {
  const Page& p = page();
  for (auto _ : state) {
    ChartPlan plan = timelinePlan(p.view(), kChartWidth, kTimelineChartHeight);
    benchmark::DoNotOptimize(plan);
  }
  countPlan(state, timelinePlan(p.view(), kChartWidth, kTimelineChartHeight));
}
BENCHMARK(BM_TimelineGeometry)->Unit(benchmark::kMicrosecond);

// Painting a computed plan into a cleared image, as the backing store is cleared.
void paintInto(benchmark::State& state, const ChartPlan& plan, int height) {
  ChartWidget widget;
  widget.resize(kChartWidth, height);
  QImage image = surface(height);
  for (auto _ : state) {
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setClipRect(image.rect());
    paintPlan(painter, plan, &widget);
  }
  benchmark::DoNotOptimize(image.constBits());
}

void BM_TimelinePaint(benchmark::State& state) {
  application();
  const ChartPlan plan = timelinePlan(page().view(), kChartWidth, kTimelineChartHeight);
  paintInto(state, plan, kTimelineChartHeight);
}
BENCHMARK(BM_TimelinePaint)->Unit(benchmark::kMicrosecond);

// A whole redraw through the page's chart widget: its paint event asks for the view and the
// plan, then paints it.
void redraw(benchmark::State& state, ChartWidget::Plan plan, int height, double scale = 1.0) {
  application();
  ChartWidget widget;
  widget.resize(kChartWidth, height);
  widget.setPlan(std::move(plan));
  QImage image = surface(height, scale);
  for (auto _ : state) {
    image.fill(Qt::transparent);
    widget.render(&image);
  }
  benchmark::DoNotOptimize(image.constBits());
}

void BM_TimelineRedraw(benchmark::State& state) {
  redraw(state, [](double w, double h) { return timelinePlan(page().view(), w, h); },
         kTimelineChartHeight);
}
BENCHMARK(BM_TimelineRedraw)->Unit(benchmark::kMicrosecond);

// The same on a surface of two device pixels per point, for comparison.
void BM_TimelineRedrawHighDensity(benchmark::State& state) {
  redraw(state, [](double w, double h) { return timelinePlan(page().view(), w, h); },
         kTimelineChartHeight, 2.0);
}
BENCHMARK(BM_TimelineRedrawHighDensity)->Unit(benchmark::kMicrosecond);

void BM_AdvertiserGeometry(benchmark::State& state) {
  const Page& p = page();
  for (auto _ : state) {
    ChartPlan plan = advertiserPlan(p.view(), kChartWidth, kAdvertiserChartHeight);
    benchmark::DoNotOptimize(plan);
  }
  countPlan(state, advertiserPlan(p.view(), kChartWidth, kAdvertiserChartHeight));
}
BENCHMARK(BM_AdvertiserGeometry)->Unit(benchmark::kMicrosecond);

void BM_AdvertiserPaint(benchmark::State& state) {
  application();
  const ChartPlan plan = advertiserPlan(page().view(), kChartWidth, kAdvertiserChartHeight);
  paintInto(state, plan, kAdvertiserChartHeight);
}
BENCHMARK(BM_AdvertiserPaint)->Unit(benchmark::kMicrosecond);

void BM_AdvertiserRedraw(benchmark::State& state) {
  redraw(state, [](double w, double h) { return advertiserPlan(page().view(), w, h); },
         kAdvertiserChartHeight);
}
BENCHMARK(BM_AdvertiserRedraw)->Unit(benchmark::kMicrosecond);

const bool kGoals = [] {
  goalTime("BM_TimelineRedraw", 4e-3,
           "signal timeline redraw, 30 minutes of eight series, 870 \u00D7 175 offscreen");
  goalTime("BM_AdvertiserRedraw", 4e-3,
           "advertiser chart redraw, 30 minutes, 870 \u00D7 44 offscreen");
  figureRatio("BM_TimelineGeometry", "BM_TimelineRedraw", "timeline geometry share of a redraw");
  figureRatio("BM_TimelinePaint", "BM_TimelineRedraw", "timeline painting share of a redraw");
  figureRatio("BM_TimelineRedrawHighDensity", "BM_TimelineRedraw",
              "timeline redraw at two device pixels per point");
  return true;
}();

}  // namespace
}  // namespace veltrow::bench
