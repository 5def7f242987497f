// The wall clock set back and forward during a session: the sampling-gap rule decides which
// samples keep the connection baseline, and nothing breaks on either side of a jump.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>

#include "integration/support/engine_rig.h"
#include "sessionlog/recorded_session.h"
#include "support/fake_session_files.h"

namespace veltrow::integration {
namespace {

struct Jump {
  const char* name;
  double seconds;  // added to the wall clock just before a sample
  bool gap;        // the sample logs "Sampling gap"
  // Frames read back from the file: a sample in the same second as the one before shares
  // its frame, since the file keeps whole seconds.
  std::size_t framesInFile = 102;
};

void PrintTo(const Jump& jump, std::ostream* out) { *out << jump.name; }

class ClockJump : public ::testing::TestWithParam<Jump> {
 protected:
  ClockJump() : rig(files, report) { rig.assignSixPads(); }

  std::size_t gaps() const {
    const auto kinds = rig.kinds();
    return static_cast<std::size_t>(std::count(kinds.begin(), kinds.end(), "Sampling gap"));
  }

  FakeSessionFiles files;
  SixPadReport report;
  EngineRig rig;
};

TEST_P(ClockJump, FollowsTheSamplingGapRule) {
  const Jump& jump = GetParam();
  rig.start();
  for (int i = 0; i < 50; ++i) rig.sample();
  ASSERT_EQ(gaps(), 0u);

  rig.runtime.jumpWallClock(jump.seconds);
  rig.sample();
  EXPECT_EQ(gaps(), jump.gap ? 1u : 0u);
  EXPECT_EQ(rig.monitor.updated(), rig.runtime.now());

  // Samples after the jump are three seconds apart again: no further gap.
  for (int i = 0; i < 50; ++i) rig.sample();
  EXPECT_EQ(gaps(), jump.gap ? 1u : 0u);
  EXPECT_EQ(rig.monitor.readings().size(), 6u);
  EXPECT_TRUE(rig.monitor.running());
  EXPECT_EQ(rig.monitor.frames().back().date, rig.runtime.now());

  rig.monitor.stop();
  const auto read = RecordedSession::readBytes(files.last().contents);
  ASSERT_TRUE(std::holds_alternative<RecordedSession>(read));
  EXPECT_EQ(std::get<RecordedSession>(read).frames.size(), jump.framesInFile);
}

INSTANTIATE_TEST_SUITE_P(
    Jumps, ClockJump,
    ::testing::Values(
        // The sample comes 3 s plus the jump after the one before it.
        Jump{"ForwardWithinTheLimit", 9.0, false},     // 12.0 s: the baseline is kept
        Jump{"ForwardPastTheLimit", 9.1, true},        // 12.1 s
        Jump{"ForwardADay", 86'400.0, true},
        Jump{"BackLessThanATick", -2.0, false},       // 1.0 s later, still forward
        Jump{"BackToTheSameSecond", -3.0, false, 101},  // 0 s: not negative
        Jump{"BackBeforeTheLastSample", -3.5, true},  // −0.5 s
        Jump{"BackAnHour", -3'600.0, true},
        Jump{"BackAYear", -31'536'000.0, true}),
    [](const ::testing::TestParamInfo<Jump>& info) { return std::string(info.param.name); });

TEST(ClockJumps, BackAndForthEverySampleForAnHourStaysBounded) {
  FakeSessionFiles files;
  SixPadReport report;
  EngineRig rig(files, report);
  rig.assignSixPads();
  rig.start();
  constexpr int kSamples = 1200;
  for (int i = 0; i < kSamples; ++i) {
    // Alternately a day forward and a day back, then an ordinary tick.
    if (i % 3 == 0) rig.runtime.jumpWallClock(i % 2 == 0 ? 86'400.0 : -86'400.0);
    rig.sample();
    ASSERT_EQ(rig.monitor.updated(), rig.runtime.now()) << i;
  }
  EXPECT_TRUE(rig.monitor.running());
  EXPECT_EQ(rig.monitor.events().size(), Monitor::kEventLimit);
  EXPECT_EQ(rig.monitor.readings().size(), 6u);
  rig.monitor.stop();
  const auto read = RecordedSession::readBytes(files.last().contents);
  ASSERT_TRUE(std::holds_alternative<RecordedSession>(read));
  const RecordedSession& session = std::get<RecordedSession>(read);
  EXPECT_EQ(session.frames.size(), 1u + kSamples);
  EXPECT_TRUE(std::is_sorted(session.frames.begin(), session.frames.end(),
                             [](const RadioFrame& a, const RadioFrame& b) { return a.date < b.date; }));
}

}  // namespace
}  // namespace veltrow::integration
