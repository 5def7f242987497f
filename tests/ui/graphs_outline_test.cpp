// A recording read in outline, its window's frames read from the file as the window moves,
// must draw exactly what the whole session, kept in memory, draws.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sessionlog/internet_time.h"
#include "sessionlog/session_csv.h"
#include "sessionlog/session_outline.h"
#include "sessionlog/session_source.h"
#include "ui/logic/graphs_view.h"

namespace veltrow {
namespace {

using Column = SessionCSV::Column;
const TimePoint kT0{std::chrono::seconds{1'800'000'000}};

struct Row {
  std::vector<std::string> cells = std::vector<std::string>(SessionCSV::kColumnCount);
  std::string& operator[](Column c) { return cells[static_cast<std::size_t>(c)]; }
  std::string line() const {
    std::string out;
    for (const std::string& cell : cells) {
      if (!out.empty()) out += ',';
      out += SessionCSV::cell(cell);
    }
    return out + "\r\n";
  }
};

std::string timeAt(double seconds) { return internetTime(addSeconds(kT0, seconds)); }

// A recording of `samples` samples 3 s apart, with what the charts draw differently: two
// keypads, one of them carrying an older measurement for several samples, one reporting from
// another origin now and then, gaps longer than the join, scan counts coming and going, the
// Wi-Fi values of each sample's first row, marked and unmarked events between the samples.
// `back` sets the clock back by that many seconds halfway through.
std::string recording(int samples, double back = 0) {
  std::string csv(SessionCSV::header());
  double t = 0;
  for (int i = 0; i < samples; ++i) {
    t += (i % 97 == 50) ? 20 : 3;  // a gap every so often
    if (back > 0 && i == samples / 2) t -= back;
    Row sample;
    sample[Column::time] = timeAt(t);
    sample[Column::position] = i < 100 ? "Stage left" : "Table 4";
    sample[Column::record] = "Sample";
    sample[Column::wifiBand] = "2.4 GHz";
    sample[Column::wifiChannel] = "6";
    sample[Column::wifiBSSID] = "a0:b1:c2:d3:e4:f5";
    if (i % 11 != 3) sample[Column::wifiSignal] = std::to_string(-50 - i % 17);
    if (i % 13 != 4) sample[Column::wifiNoise] = std::to_string(-88 - i % 5);
    if (i % 7 != 0) sample[Column::nearby] = std::to_string(i % 9);
    Row one = sample;
    one[Column::keypad] = "Keypad 1";
    one[Column::device] = i % 40 < 30 ? "AA:BB:CC:DD:EE:01 · Judge 1" : "Tag · 1096E0";
    one[Column::signalSource] = i % 40 < 30 ? "Mac report" : "Advertisement";
    if (i % 23 != 5) {
      one[Column::signal] = std::to_string(-55 - i % 31);
      one[Column::signalObserved] = timeAt(t - (i % 3));
    }
    one[Column::battery] = std::to_string(90 - i % 50);
    Row two = sample;
    two[Column::keypad] = "Keypad 2";
    two[Column::device] = "AA:BB:CC:DD:EE:02 · Judge 2";
    two[Column::signalSource] = "BLE link";
    // Measured every fifth sample and carried into the next four.
    const double measured = t - 3.0 * (i % 5);
    two[Column::signal] = std::to_string(-70 - (i / 5) % 19);
    two[Column::signalObserved] = timeAt(measured);
    csv += one.line() + two.line();
    if (i % 29 == 7) {
      Row event;
      event[Column::time] = timeAt(t + 1);
      event[Column::position] = sample[Column::position];
      event[Column::record] = i % 2 ? "Disconnected" : "Note";
      event[Column::detail] = "Keypad 1 · event " + std::to_string(i);
      csv += event.line();
    }
  }
  return csv;
}

class GraphsOutlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "veltrow-outline-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::filesystem::path write(const std::string& name, const std::string& bytes) {
    const auto path = folder / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::filesystem::path folder;
};

// Reads the frames the outlined state asks for until it asks for none, as the page does.
int readShown(GraphState& state) {
  int reads = 0;
  while (const auto window = framesToRead(state)) {
    finishFrames(state, *window, readFrames(*state.outline, window->start, window->end));
    if (++reads > 2) break;  // one read must always cover the window
  }
  return reads;
}

std::vector<RadioFrame> framesOf(const GraphsView& view) {
  std::vector<RadioFrame> frames;
  for (const RadioFrame* f : view.frames) frames.push_back(*f);
  return frames;
}
// Every read makes each event's identifier afresh; the rest must be equal.
Incident withoutId(Incident incident) {
  incident.id = Uuid{};
  return incident;
}
std::vector<Incident> incidentsOf(const std::vector<const Incident*>& incidents) {
  std::vector<Incident> out;
  for (const Incident* i : incidents) out.push_back(withoutId(*i));
  return out;
}
std::vector<Incident> incidentsOf(const std::vector<Incident>& incidents) {
  std::vector<Incident> out;
  for (const Incident& i : incidents) out.push_back(withoutId(i));
  return out;
}

void expectSameDrawing(const GraphState& whole, const GraphState& outlined,
                       const std::string& where) {
  SCOPED_TRACE(where);
  const TimePoint now = kT0;
  const std::deque<RadioFrame> noFrames;
  const std::deque<Incident> noEvents;
  const GraphsView a = graphsView(whole, noFrames, noEvents, now);
  const GraphsView b = graphsView(outlined, noFrames, noEvents, now);
  EXPECT_EQ(a.window, b.window);
  EXPECT_EQ(a.slider, b.slider);
  EXPECT_EQ(a.recordedLine, b.recordedLine);
  EXPECT_EQ(a.legend, b.legend);
  EXPECT_EQ(a.shown, b.shown);
  EXPECT_EQ(a.nearbyStatus, b.nearbyStatus);
  EXPECT_EQ(a.empty, b.empty);
  EXPECT_EQ(framesOf(a), framesOf(b));
  EXPECT_EQ(incidentsOf(a.markers), incidentsOf(b.markers));
  EXPECT_EQ(incidentsOf(a.listed), incidentsOf(b.listed));
  for (const double width : {320.0, 1400.0}) {
    EXPECT_EQ(signalTimeline(a, width, kTimelineHeight), signalTimeline(b, width, kTimelineHeight));
    EXPECT_EQ(advertiserChart(a, width, kAdvertiserHeight),
              advertiserChart(b, width, kAdvertiserHeight));
  }
  EXPECT_EQ(outlined.problem, whole.problem);
}

struct Fixture {
  std::string name;
  std::string bytes;
  bool outlined;  // frames in date order: read in outline
};

TEST_F(GraphsOutlineTest, EveryWindowDrawsAsTheWholeSession) {
  const std::string junk(kLongestRow + 5000, '\0');
  const std::string long_ = recording(900);
  const std::vector<Fixture> fixtures = {
      {"short", recording(20), true},  // fewer frames than a mark holds
      {"long", long_, true},           // 14 marks
      // A power cut's NUL-filled stretch inside, and a torn last row.
      {"junk", long_.substr(0, long_.size() / 2) + junk + "\r\n" + long_.substr(long_.size() / 2),
       true},
      {"torn", long_ + "\"" + timeAt(5000) + "\",\"Stage", true},
      // The clock went back: the whole session is kept.
      {"clock", recording(300, 200), false},
  };
  for (const Fixture& fixture : fixtures) {
    SCOPED_TRACE(fixture.name);
    const auto path = write(fixture.name + ".csv", fixture.bytes);
    GraphState whole;
    finishLoading(whole, RecordedSession::read(path), "f.csv");
    ASSERT_TRUE(whole.archive);
    GraphState outlined;
    finishLoadingOutline(outlined, readOutlined(path), "f.csv");
    ASSERT_TRUE(outlined.archive);
    ASSERT_EQ(outlined.outline.has_value(), fixture.outlined);
    EXPECT_EQ(incidentsOf(outlined.archive->events), incidentsOf(whole.archive->events));
    if (outlined.outline) {
      EXPECT_EQ(outlined.outline->frames, whole.archive->frames.size());
      EXPECT_EQ(outlined.outline->marks.size(),
                (whole.archive->frames.size() + SessionOutline::kFramesPerMark - 1) /
                    SessionOutline::kFramesPerMark);
      EXPECT_TRUE(outlined.archive->frames.empty());
    }
    readShown(outlined);
    expectSameDrawing(whole, outlined, "opened");
    for (const WindowChoice& choice : kWindowChoices) {
      setDuration(whole, choice.seconds);
      setDuration(outlined, choice.seconds);
      const double range = scrubRange(whole);
      EXPECT_EQ(scrubRange(outlined), range);
      // Across the whole recording in uneven steps, back and forth, and to both ends.
      std::vector<double> values = {0.0, range, range / 2};
      for (double v = 0; v < range; v += range / 37 + 1) values.push_back(v);
      for (double v = range; v > 0; v -= choice.seconds / 3) values.push_back(v);
      for (const double value : values) {
        scrub(whole, value);
        scrub(outlined, value);
        EXPECT_LE(readShown(outlined), 1);
        expectSameDrawing(whole, outlined,
                          std::string(choice.title) + " at " + std::to_string(value));
      }
    }
  }
}

TEST_F(GraphsOutlineTest, MovingWithinTheFramesReadReadsNothing) {
  const auto path = write("r.csv", recording(3000));
  GraphState state;
  finishLoadingOutline(state, readOutlined(path), "r.csv");
  ASSERT_TRUE(state.outline);
  ASSERT_EQ(framesToRead(state),
            framesAround(state.outline->last, state.duration, 0.0));  // nothing read yet
  EXPECT_EQ(readShown(state), 1);
  const double range = scrubRange(state);
  // A window's length either side is read: less than that moves read nothing.
  scrub(state, range - 100);
  EXPECT_FALSE(framesToRead(state));
  scrub(state, range - 130);
  EXPECT_TRUE(framesToRead(state));
  EXPECT_EQ(readShown(state), 1);
  // Only the recording's own part of a window longer than it must be covered.
  setDuration(state, 1800);
  scrub(state, 0);
  EXPECT_EQ(readShown(state), 1);
  EXPECT_LE(state.framesRead->start, state.outline->first);
  EXPECT_FALSE(framesToRead(state));

  // A file gone since it was opened keeps the frames shown and says why.
  std::filesystem::remove(path);
  setDuration(state, 120);
  scrub(state, scrubRange(state));
  ASSERT_TRUE(framesToRead(state));
  const auto read = *state.framesRead;
  const auto frames = state.archive->frames;
  readShown(state);
  EXPECT_NE(state.problem.find("Could not read the file"), std::string::npos) << state.problem;
  EXPECT_EQ(state.archive->frames, frames);
  EXPECT_EQ(state.framesRead, read);

  returnToLive(state);
  EXPECT_FALSE(state.outline);
  EXPECT_FALSE(framesToRead(state));
}

// The file of the session running now can be opened: what is written after it was opened is
// not shown, as the whole read, made when it was opened, does not show it.
TEST_F(GraphsOutlineTest, RowsWrittenAfterOpeningAreLeftOut) {
  const std::string first = recording(300);
  const auto path = write("live.csv", first);
  GraphState whole;
  finishLoading(whole, RecordedSession::read(path), "live.csv");
  GraphState outlined;
  finishLoadingOutline(outlined, readOutlined(path), "live.csv");
  const std::string more = recording(330);
  std::ofstream(path, std::ios::binary | std::ios::app) << more.substr(first.size());
  readShown(outlined);
  expectSameDrawing(whole, outlined, "at the end");
}

TEST(SessionOutlineTest, RangeStartsBeforeTheFirstFrameOfTheWindow) {
  SessionOutline outline;
  const auto at = [](double s) { return addSeconds(kT0, s); };
  outline.marks = {{at(0), 100}, {at(192), 9000}, {at(384), 18000}};
  using Range = std::pair<std::uint64_t, std::uint64_t>;
  // Frames dated before a mark may be in the run before it.
  EXPECT_EQ(outline.range(at(192), at(200)), Range(100, 18000));
  EXPECT_EQ(outline.range(at(193), at(384)), Range(9000, kToTheEnd));
  EXPECT_EQ(outline.range(at(-50), at(-10)), Range(100, 100));
  EXPECT_EQ(outline.range(at(500), at(600)), Range(18000, kToTheEnd));
}

}  // namespace
}  // namespace veltrow
