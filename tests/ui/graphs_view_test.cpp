/*
 * Builds small live and recorded states by hand and checks the view, chart geometry and drawing
 * plan computed from them. A test makes frames with frame(), puts series readings in them with
 * pad(), and passes them to graphsView() with a GraphState; the chart functions then work from the
 * view it returns. The view hands out frames and events as pointers, so the deques and states stay
 * in named variables while it is read. Times are seconds from one fixed origin, which makes the
 * expected windows and positions exact numbers.
 */
#include "ui/logic/graphs_view.h"

#include <gtest/gtest.h>

#include "model/wifi_reading.h"
#include "ui/logic/chart_plan.h"

namespace veltrow {
namespace {

const TimePoint kT0{std::chrono::seconds{1'800'000'000}};

TimePoint at(double seconds) { return addSeconds(kT0, seconds); }

// Leaving out `nearby` means that no count was taken, which differs from a count of zero: zero
// draws a dot, a missing count draws none.
RadioFrame frame(double seconds, std::optional<int> nearby = std::nullopt) {
  RadioFrame f(at(seconds), "", WiFiReading{});
  f.nearby = nearby;
  return f;
}

// `observed` is when the value was measured and need not match the frame's date, so a test can
// carry an old measurement into later frames. A second call for the same series and frame replaces
// the first reading.
void pad(RadioFrame& f, const std::string& series, double observed, int value,
         const std::string& origin = "AA · Pad/Mac report") {
  f.traces.insert_or_assign(series, TraceReading{at(observed), value, origin});
}

// Frames every 3 s over `seconds`, each with a keypad value measured at the frame time.
std::vector<RadioFrame> recording(double seconds) {
  std::vector<RadioFrame> frames;
  // The end is included: 300 seconds gives 101 frames, from 0 to 300. The callers pass multiples
  // of three, so the last frame falls exactly on `seconds`.
  for (double t = 0; t <= seconds; t += 3) {
    frames.push_back(frame(t, 4));
    pad(frames.back(), "Keypad 1", t, -60);
  }
  return frames;
}

// The offset keeps its default, so the window starts out at the newest end of the recording.
GraphState recorded(double seconds, double duration) {
  GraphState state;
  RecordedSession session;
  session.frames = recording(seconds);
  session.disconnects = 2;
  state.archive = std::move(session);
  state.filename = "Keypads 2026.csv";
  state.duration = duration;
  return state;
}

// Without an archive the state is live, and graphsView() takes frames and events from the deques
// passed to it.
const GraphState kLive;
const std::deque<RadioFrame> kNoFrames;
const std::deque<Incident> kNoEvents;

// Keeps expected text independent of time zone and locale. The cast drops fractions of a second.
const TimeText kClock = [](TimePoint t) {
  return "t" + std::to_string(static_cast<int>(secondsBetween(kT0, t)));
};

TEST(GraphsView, LiveWindowEndsAtNewestFrame) {
  std::deque<RadioFrame> frames;
  for (const auto& f : recording(300)) frames.push_back(f);  // five minutes
  GraphState state;
  state.offset = 50;  // ignored while live
  // The default duration is 120 seconds and the newest frame is at 300, so the window opens at 180
  // and holds (300 - 180) / 3 + 1 = 41 frames. The current time, 10'000, has no effect while there
  // are frames.
  const GraphsView view = graphsView(state, frames, kNoEvents, at(10'000));
  EXPECT_EQ(view.title, "Live signal timeline");
  EXPECT_FALSE(view.recorded);
  EXPECT_EQ(view.window, (TimeWindow{at(180), at(300)}));
  ASSERT_EQ(view.frames.size(), 41u);  // 180, 183, … 300 inclusive
  EXPECT_EQ(view.frames.front()->date, at(180));
  EXPECT_FALSE(view.slider);
  EXPECT_FALSE(view.recordedLine);
  EXPECT_FALSE(view.empty);
  EXPECT_EQ(view.openButton, "Open session CSV…");
  EXPECT_TRUE(view.openEnabled);
}

TEST(GraphsView, EmptyPageEndsAtCurrentTime) {
  // With no frame to end at, the window ends at the current time and starts at 500 - 120 = 380.
  const GraphsView view = graphsView(kLive, kNoFrames, kNoEvents, at(500));
  EXPECT_TRUE(view.empty);
  EXPECT_EQ(view.window, (TimeWindow{at(380), at(500)}));
  EXPECT_TRUE(view.frames.empty());
  EXPECT_EQ(view.nearbyStatus, "No scan reading");
  for (const LegendEntry& e : view.legend) EXPECT_EQ(e.value, "—") << e.name;
  const TimelineGeometry g = signalTimeline(view, 147, 147);
  EXPECT_EQ(g.grid, (std::vector<double>{0, 20, 40, 60, 80, 100, 120, 140}));
  // Without counts the scale still has a maximum of 1, so heights are never divided by zero.
  EXPECT_EQ(advertiserChart(view, 100, 44).maximum, 1);
}

TEST(GraphsView, RecordedSliderAndClamping) {
  GraphState state = recorded(1800, 600);
  ASSERT_EQ(scrubRange(state), 1200);
  GraphsView view = graphsView(state, kNoFrames, kNoEvents, at(0));
  EXPECT_EQ(view.title, "Recorded signal timeline");
  EXPECT_EQ(view.recordedLine, "Keypads 2026.csv · Recorded disconnects: 2");
  // The slider grows towards the newest window while the offset counts back from it, so value =
  // range - offset. An offset of 0 puts the slider at 1200, and scrubbing to 900 below gives an
  // offset of 300.
  EXPECT_EQ(view.slider, (ScrubSlider{1200, 1200}));
  EXPECT_EQ(view.window, (TimeWindow{at(1200), at(1800)}));

  scrub(state, 0);  // fully left: the first ten minutes
  EXPECT_EQ(state.offset, 1200);
  view = graphsView(state, kNoFrames, kNoEvents, at(0));
  EXPECT_EQ(view.window, (TimeWindow{at(0), at(600)}));
  EXPECT_EQ(view.slider, (ScrubSlider{1200, 0}));

  scrub(state, 900);
  EXPECT_EQ(state.offset, 300);

  setDuration(state, 1800);  // the whole recording fits: offset clamps to 0, no slider
  EXPECT_EQ(state.offset, 0);
  view = graphsView(state, kNoFrames, kNoEvents, at(0));
  EXPECT_FALSE(view.slider);
  EXPECT_EQ(view.window, (TimeWindow{at(0), at(1800)}));

  // A 120 second window can move over 1800 - 120 = 1680 seconds, so 1000 is not clamped.
  state.offset = 1000;
  setDuration(state, 120);  // a shorter window keeps an offset that still fits
  EXPECT_EQ(state.offset, 1000);
}

// The slider is exact at both ends for any recording, an arrow moves one sample and a page a
// tenth of the window.
TEST(GraphsView, SliderScaleFitsEveryRecording) {
  struct Case {
    double range;
    double window;
    double value;
  };
  // At one millisecond a position, 24.9 days would need 2,151,360,000 positions, more than the
  // 2,147,483,647 a 32-bit int holds, so long recordings need a coarser unit. The last range is
  // shorter than a single arrow step.
  const Case cases[] = {
      {1200, 600, 300},
      {24.9 * 86400, 600, 12 * 86400},  // past the milliseconds an int holds
      {365 * 86400.0, 86400, 100 * 86400},
      {0.4, 600, 0.2},
  };
  // The ends are compared for equality, since a rounded end would put the first or last moment out
  // of reach; a value in between may be off by one unit. Steps are multiplied by the unit to
  // compare them in seconds.
  for (const Case& c : cases) {
    const ScrubSlider slider{c.range, c.value};
    const SliderScale scale = sliderScale(slider, c.window);
    EXPECT_GT(scale.maximum, 0) << c.range;
    EXPECT_EQ(sliderSeconds(scale, slider, scale.maximum), c.range) << c.range;
    EXPECT_EQ(sliderSeconds(scale, slider, 0), 0.0) << c.range;
    EXPECT_NEAR(sliderSeconds(scale, slider, scale.value), c.value, scale.unit) << c.range;
    EXPECT_NEAR(scale.singleStep * scale.unit, 3.0, scale.unit) << c.range;
    EXPECT_NEAR(scale.pageStep * scale.unit, c.window / 10, scale.unit) << c.range;
  }
  // Within an int's reach a position is one millisecond.
  EXPECT_EQ(sliderScale(ScrubSlider{1200, 1200}, 600),
            (SliderScale{0.001, 1'200'000, 1'200'000, 3000, 60'000}));
}

TEST(GraphsView, LoadingAndReturningToLive) {
  GraphState state;
  state.problem = "old";
  beginLoading(state);
  EXPECT_TRUE(state.loading);
  EXPECT_EQ(state.problem, "");
  GraphsView view = graphsView(state, kNoFrames, kNoEvents, at(0));
  EXPECT_EQ(view.openButton, "Opening…");
  EXPECT_FALSE(view.openEnabled);

  finishLoading(state, RecordedSession::formatError(), "notes.csv");
  EXPECT_FALSE(state.loading);
  EXPECT_EQ(state.problem, "Choose a Veltrow session CSV containing signal samples.");
  EXPECT_FALSE(state.archive);

  GraphState shown = recorded(900, 120);
  shown.offset = 40;
  shown.hidden.insert("Wi-Fi noise");
  // A copy, so that the comparison after the failed read would notice a change to the archive.
  const auto before = shown.archive;
  beginLoading(shown);
  finishLoading(shown, GraphReadError{"File", 2, "Could not read the file."}, "gone.csv");
  EXPECT_EQ(shown.archive, before);  // the previous recording stays
  EXPECT_EQ(shown.filename, "Keypads 2026.csv");
  EXPECT_EQ(shown.offset, 40);
  EXPECT_EQ(shown.problem, "Could not read the file.");

  // A successful read replaces the recording and its name and returns to the newest end, because
  // the old offset belonged to another recording. The duration and the hidden series carry over.
  RecordedSession next;
  next.frames = recording(30);
  beginLoading(shown);
  finishLoading(shown, next, "next.csv");
  EXPECT_EQ(shown.archive, next);
  EXPECT_EQ(shown.filename, "next.csv");
  EXPECT_EQ(shown.offset, 0);
  EXPECT_EQ(shown.duration, 120);
  EXPECT_TRUE(shown.hidden.contains("Wi-Fi noise"));
  EXPECT_EQ(shown.problem, "");

  // A recording whose torn last row was skipped says so beside it.
  RecordedSession torn = next;
  // This read succeeded, so its notice comes with a new archive, unlike the error above; both end
  // up in `problem`.
  torn.notice = "The last row was incomplete and was skipped.";
  beginLoading(shown);
  finishLoading(shown, torn, "torn.csv");
  EXPECT_EQ(shown.archive, torn);
  EXPECT_EQ(shown.problem, "The last row was incomplete and was skipped.");

  shown.problem = "stale";
  returnToLive(shown);
  EXPECT_FALSE(shown.archive);
  EXPECT_EQ(shown.problem, "");
}

TEST(GraphsView, EventsMarkedAndListed) {
  // The newest frame is at 100, so the window runs from -20 to 100 and holds every event below.
  // Any event not marked is therefore left out for its kind.
  std::deque<RadioFrame> frames = {frame(0), frame(100)};
  std::deque<Incident> events;  // the engine keeps them newest first
  events.emplace_front(at(1), "Session started", "Monitoring every three seconds.", "");
  for (int i = 0; i < 15; ++i) {
    events.emplace_front(at(10 + i), "Disconnected", "Keypad " + std::to_string(i), "");
  }
  events.emplace_front(at(50), "Wi-Fi survey completed", "", "");
  events.emplace_front(at(60), "Position marked", "Stage", "Stage");
  const GraphsView view = graphsView(kLive, frames, events, at(0));
  // Eighteen events go in; the session start and the completed survey are not marked, which leaves
  // fifteen disconnects and the marked position.
  EXPECT_EQ(view.markers.size(), 16u);
  ASSERT_EQ(view.listed.size(), 12u);
  // The list stops at twelve: the marked position, then Keypad 14 down to Keypad 4.
  EXPECT_EQ(view.listed[0]->kind, "Position marked");
  EXPECT_EQ(view.listed[1]->detail, "Keypad 14");
  EXPECT_EQ(view.listed[11]->detail, "Keypad 4");
  EXPECT_EQ(eventLine(*view.listed[0], kClock), "t60   Position marked   Stage");
  for (const Incident* e : view.markers) EXPECT_NE(e->kind, "Session started");

  // A recording's events come in file order and are listed newest first as well.
  GraphState state;
  RecordedSession session;
  session.frames = {frame(0), frame(120)};
  session.events = {Incident(at(5), "Disconnected", "a", ""), Incident(at(20), "Reconnected", "b", ""),
                    Incident(at(121), "Disconnected", "after the end", "")};
  state.archive = session;
  const GraphsView old = graphsView(state, kNoFrames, kNoEvents, at(0));
  ASSERT_EQ(old.listed.size(), 2u);
  EXPECT_EQ(old.listed[0]->detail, "b");
  EXPECT_EQ(old.listed[1]->detail, "a");
  const TimelineGeometry g = signalTimeline(old, 240, 147);
  EXPECT_EQ(g.markers, (std::vector<double>{10, 40}));  // 5 s and 20 s into a 120 s window
}

TEST(GraphsView, LegendKeepsHiddenSeriesAndLatestValues) {
  std::deque<RadioFrame> frames = {frame(0), frame(3, 7)};
  pad(frames[1], "Wi-Fi signal", 3, -55, "2.4 GHz/6/aa");
  pad(frames[1], "Wi-Fi noise", 3, -91, "2.4 GHz/6/aa");
  pad(frames[1], "Keypad 2", 2, -67);
  GraphState state;
  // Hiding a series takes it out of the drawing but not out of the legend, where its latest value
  // stays readable.
  setSeriesShown(state, "Wi-Fi noise", false);
  const GraphsView view = graphsView(state, frames, kNoEvents, at(0));
  ASSERT_EQ(view.legend.size(), 8u);
  // The two Wi-Fi series come first and Keypad n follows at index n + 1. Later tests rely on this
  // order when they take series 2 as Keypad 1.
  EXPECT_EQ(view.legend[0], (LegendEntry{"Wi-Fi signal", SemanticColor::blue, true, "-55"}));
  EXPECT_EQ(view.legend[1], (LegendEntry{"Wi-Fi noise", SemanticColor::orange, false, "-91"}));
  EXPECT_EQ(view.legend[3], (LegendEntry{"Keypad 2", SemanticColor::pink, true, "-67"}));
  EXPECT_EQ(view.legend[7], (LegendEntry{"Keypad 6", SemanticColor::brown, true, "—"}));
  EXPECT_EQ(view.shown.size(), 7u);
  EXPECT_EQ(view.nearbyStatus, "7 in the last 15 seconds");
  const TimelineGeometry g = signalTimeline(view, 120, 147);
  for (const SeriesGeometry& s : g.series) EXPECT_NE(s.name, "Wi-Fi noise");

  setSeriesShown(state, "Wi-Fi noise", true);
  EXPECT_TRUE(state.hidden.empty());
}

TEST(SignalTimeline, JoinRules) {
  const std::string mac = "AA · Pad/Mac report";
  const std::string adv = "AA · Pad/Advertisement";
  // Frames are three seconds apart whatever the measurement times are, which shows that joining
  // goes by when a value was measured: those measured at 0 and 9 sit in neighbouring frames and
  // still stay apart.
  struct Case {
    const char* name;
    std::vector<std::pair<double, std::string>> values;  // (measured at, origin), one per frame
    std::size_t lines;
    std::vector<std::size_t> lineSizes;
    std::size_t dots;
  };
  // A repeat has the same time and the same origin. In the fifth case the second 0 adds no dot and
  // does not end the run, so 6 joins 0. In the sixth the origin differs, so the second 0 gets its
  // own dot and starts the run that 3 joins.
  const Case cases[] = {
      {"8 s gap joined", {{0, mac}, {8, mac}}, 1, {2}, 2},
      {"9 s gap not joined", {{0, mac}, {9, mac}}, 0, {}, 2},
      {"alternating sources never joined", {{0, mac}, {3, adv}, {6, mac}, {9, adv}}, 0, {}, 4},
      {"same measurement in three frames is one dot", {{0, mac}, {0, mac}, {0, mac}}, 0, {}, 1},
      {"repeat then a fresh value joins", {{0, mac}, {0, mac}, {6, mac}}, 1, {2}, 2},
      {"origin change at the same time starts afresh", {{0, mac}, {0, adv}, {3, adv}}, 1, {2}, 3},
  };
  for (const Case& c : cases) {
    std::deque<RadioFrame> frames;
    double t = 0;
    for (const auto& [measured, origin] : c.values) {
      frames.push_back(frame(t));
      pad(frames.back(), "Keypad 1", measured, -60, origin);
      t += 3;
    }
    // A last frame without a reading sets the window to -20 to 100, with every measurement inside
    // it.
    frames.push_back(frame(100));
    const GraphsView view = graphsView(kLive, frames, kNoEvents, at(0));
    const TimelineGeometry g = signalTimeline(view, 120, 147);
    const auto& trace = g.series.at(2).trace;  // Keypad 1
    ASSERT_EQ(g.series.at(2).name, "Keypad 1");
    EXPECT_EQ(trace.lines.size(), c.lines) << c.name;
    // The EXPECT above does not stop the test, so the loop is bounded by both sizes to avoid
    // indexing lines that were not drawn.
    for (std::size_t i = 0; i < c.lineSizes.size() && i < trace.lines.size(); ++i) {
      EXPECT_EQ(trace.lines[i].size(), c.lineSizes[i]) << c.name;
    }
    EXPECT_EQ(trace.dots.size(), c.dots) << c.name;
  }
}

TEST(SignalTimeline, PositionsAndWindowStart) {
  std::deque<RadioFrame> frames = {frame(0), frame(120), frame(123), frame(240)};
  pad(frames[1], "Keypad 1", 110, -60);  // measured before the window starts: not drawn
  pad(frames[2], "Keypad 1", 123, 20);
  pad(frames[3], "Keypad 1", 240, -127);
  const GraphsView view = graphsView(kLive, frames, kNoEvents, at(0));
  ASSERT_EQ(view.window, (TimeWindow{at(120), at(240)}));
  // The 120 second window is 240 wide, so 123, three seconds in, lands at x = 6. The height runs
  // from 20 down to -127 dBm, which puts the two values on the edges.
  const TimelineGeometry g = signalTimeline(view, 240, 147);
  const auto& dots = g.series.at(2).trace.dots;
  ASSERT_EQ(dots.size(), 2u);
  EXPECT_DOUBLE_EQ(dots[0].x, 6);
  EXPECT_DOUBLE_EQ(dots[0].y, 0);
  EXPECT_DOUBLE_EQ(dots[1].x, 240);
  EXPECT_DOUBLE_EQ(dots[1].y, 147);
}

TEST(AdvertiserChart, ScaleAndJoins) {
  // The window runs from -102 to 18 at one point a second, so time 0 is at x = 102. The largest
  // count, 4, reaches the top and 2 lies halfway, at y = 20. The count of 0 gets a dot on the
  // bottom edge.
  std::deque<RadioFrame> frames = {frame(0, 2), frame(3, 4), frame(6), frame(9, 1), frame(18, 0)};
  const GraphsView view = graphsView(kLive, frames, kNoEvents, at(0));
  const AdvertiserGeometry g = advertiserChart(view, 120, 40);
  EXPECT_EQ(g.maximum, 4);
  ASSERT_EQ(g.trace.dots.size(), 4u);
  EXPECT_EQ(g.trace.dots[0], (ChartPoint{102, 20}));
  EXPECT_EQ(g.trace.dots[1], (ChartPoint{105, 0}));
  EXPECT_EQ(g.trace.dots[3], (ChartPoint{120, 40}));
  // 0 → 3 s joined; the frame without a count breaks; 9 → 18 s is too far apart.
  ASSERT_EQ(g.trace.lines.size(), 1u);
  EXPECT_EQ(g.trace.lines[0].size(), 2u);

  const std::deque<RadioFrame> uncounted = {frame(0), frame(3)};
  const GraphsView none = graphsView(kLive, uncounted, kNoEvents, at(0));
  EXPECT_EQ(advertiserChart(none, 120, 40).maximum, 1);
  EXPECT_EQ(none.nearbyStatus, "No scan reading");
  const std::deque<RadioFrame> small = {frame(0, 1), frame(3, 0)};
  const GraphsView one = graphsView(kLive, small, kNoEvents, at(0));
  EXPECT_EQ(advertiserChart(one, 120, 40).maximum, 1);
}

// Counts 8 s apart are joined; a hair more than 8 s apart they are not.
TEST(AdvertiserChart, JoinsUpToAGapOfEightSeconds) {
  struct Case {
    double gap;
    std::size_t lines;
  };
  for (const Case c : {Case{3, 1}, Case{8, 1}, Case{8.001, 0}, Case{9, 0}}) {
    const std::deque<RadioFrame> frames = {frame(0, 2), frame(c.gap, 3)};
    const GraphsView view = graphsView(kLive, frames, kNoEvents, at(0));
    const AdvertiserGeometry g = advertiserChart(view, 120, 40);
    EXPECT_EQ(g.trace.lines.size(), c.lines) << c.gap;
    EXPECT_EQ(g.trace.dots.size(), 2u) << c.gap;
  }
}

TEST(TimelinePlan, LayersInDrawingOrder) {
  std::deque<RadioFrame> frames = {frame(0), frame(3)};
  pad(frames[0], "Wi-Fi signal", 0, -50, "o");
  pad(frames[1], "Wi-Fi signal", 3, -51, "o");
  std::deque<Incident> events = {Incident(at(1), "Reconnected", "", "")};
  const GraphsView view = graphsView(kLive, frames, events, at(0));
  const ChartPlan plan = timelinePlan(view, 120, 147);
  // The grid comes first, then the event markers, then one layer for each of the eight series. A
  // series without readings keeps its layer, so the indexes do not shift with the data.
  ASSERT_EQ(plan.layers.size(), 2u + 8u);
  ASSERT_EQ(plan.layers[0].strokes.size(), 8u);
  EXPECT_DOUBLE_EQ(plan.layers[0].strokes[0].opacity, 0.24);
  EXPECT_DOUBLE_EQ(plan.layers[0].strokes[0].width, 0.7);
  ASSERT_EQ(plan.layers[1].strokes.size(), 1u);
  EXPECT_EQ(plan.layers[1].strokes[0].dash, (std::vector<double>{3, 4}));
  EXPECT_DOUBLE_EQ(plan.layers[1].strokes[0].opacity, 0.7);
  const PlanLayer& wifi = plan.layers[2];
  ASSERT_EQ(wifi.strokes.size(), 1u);
  EXPECT_EQ(wifi.strokes[0].color, SemanticColor::blue);
  EXPECT_DOUBLE_EQ(wifi.strokes[0].width, 1.7);
  ASSERT_EQ(wifi.dots.size(), 2u);
  EXPECT_DOUBLE_EQ(wifi.dots[0].diameter, 3.0);
}

TEST(OpenStartFolder, LogFolderThenSessionsFolder) {
  // The folder of a log already open wins over the sessions folder given second. With neither, the
  // result is nullopt and not an empty path.
  EXPECT_EQ(openStartFolder(std::string("/home/a/Sessions/Keypads 1.csv"), "/x"),
            std::filesystem::path("/home/a/Sessions"));
  EXPECT_EQ(openStartFolder(std::nullopt, "/home/a/.local/share/Veltrow/Sessions"),
            std::filesystem::path("/home/a/.local/share/Veltrow/Sessions"));
  EXPECT_EQ(openStartFolder(std::nullopt, ""), std::nullopt);
}

}  // namespace
}  // namespace veltrow
