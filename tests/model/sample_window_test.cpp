/*
 * Checks that SampleWindow keeps just the samples between two times, both included, and otherwise
 * behaves like an ordinary sequence. Samples are built at offsets in seconds from the fixed kStart
 * and turned back into offsets for comparison. A long run then puts the window and a plain vector
 * through the same trims and appends and compares them after each step.
 */
#include "model/sample_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <span>
#include <vector>

namespace veltrow {
namespace {

using ::testing::ElementsAre;

const TimePoint kStart{std::chrono::seconds{1'800'000'000}};

// The sample's date and its reading's observation time are the same moment; strength is a
// parameter so that two samples can differ in it alone.
SignalPoint point(double seconds, int strength = -60) {
  const TimePoint at = addSeconds(kStart, seconds);
  return SignalPoint{at, Reading{Link::signalOnly, strength, "Advertisement", at}};
}

std::vector<double> secondsOf(std::span<const SignalPoint> points) {
  std::vector<double> out;
  for (const SignalPoint& p : points) out.push_back(secondsBetween(kStart, p.date));
  return out;
}

TEST(SampleWindow, KeepsWhatLiesWithinAtBothEnds) {
  struct Case {
    const char* name;
    double oldest;
    double newest;
    std::vector<double> kept;
  };
  const Case cases[] = {
      {"all within", 0, 4, {0, 1, 2, 3, 4}},
      {"the bounds are kept", 1, 3, {1, 2, 3}},
      {"older ones go", 2.5, 10, {3, 4}},
      {"later ones go, as after a clock set back", -5, 1.5, {0, 1}},
      {"none within", 10, 20, {}},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh window, since keepWithin discards samples for good.
    SampleWindow window{point(0), point(1), point(2), point(3), point(4)};
    window.keepWithin(addSeconds(kStart, c.oldest), addSeconds(kStart, c.newest));
    EXPECT_EQ(secondsOf(window), c.kept) << c.name;
    EXPECT_EQ(window.size(), c.kept.size()) << c.name;
    EXPECT_EQ(window.empty(), c.kept.empty()) << c.name;
  }
}

// Hours of one sample a second with a two-minute window, compacted along the way, against
// a plain vector filtered at every step; with the clock set back now and then.
TEST(SampleWindow, AMovingWindowHoldsWhatAFilteredVectorHolds) {
  SampleWindow window;
  std::vector<SignalPoint> plain;
  std::mt19937 random(7);
  double now = 0;
  for (int step = 0; step < 20000; ++step) {
    // The first step already goes back, to -30, and the same jump returns every 997 steps.
    now += step % 997 == 0 ? -30.0 : 1.0 + static_cast<double>(random() % 3);
    const TimePoint newest = addSeconds(kStart, now);
    const TimePoint oldest = addSeconds(kStart, now - 120);
    // Trimming must precede the append: after a jump back, samples later than the new time have to
    // go before an earlier one is added, or the dates would no longer ascend.
    window.keepWithin(oldest, newest);
    std::erase_if(plain, [&](const SignalPoint& p) { return p.date < oldest || p.date > newest; });
    const SignalPoint next = point(now, -60 - step % 40);
    window.push_back(next);
    plain.push_back(next);
    // The sizes are compared first, and a mismatch ends the test at once, so the indexing below
    // runs on sequences of equal length.
    ASSERT_EQ(window.size(), plain.size()) << step;
    ASSERT_TRUE(std::equal(window.begin(), window.end(), plain.begin(), plain.end())) << step;
    ASSERT_EQ(window.front(), plain.front()) << step;
    ASSERT_EQ(window.back(), plain.back()) << step;
    ASSERT_EQ(window[window.size() / 2], plain[plain.size() / 2]) << step;
    const std::span<const SignalPoint> view = window;
    ASSERT_EQ(view.size(), plain.size()) << step;
    ASSERT_EQ(view.front(), plain.front()) << step;
  }
}

TEST(SampleWindow, EqualityLooksAtTheKeptSamplesOnly) {
  SampleWindow moved{point(0), point(1), point(2)};
  moved.keepWithin(addSeconds(kStart, 1), addSeconds(kStart, 2));
  EXPECT_EQ(moved, (SampleWindow{point(1), point(2)}));
  // Same dates but a different strength: equality covers the reading, not only the time.
  EXPECT_NE(moved, (SampleWindow{point(1), point(2, -70)}));
  EXPECT_NE(moved, (SampleWindow{point(1)}));
  EXPECT_THAT(moved, ElementsAre(point(1), point(2)));
}

}  // namespace
}  // namespace veltrow
