#include "sessionlog/usable_cores.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <optional>
#include <thread>

namespace veltrow {
namespace {

TEST(UsableCores, QuotaLinesRoundUp) {
  struct Case {
    const char* line;
    std::optional<std::size_t> cores;
  };
  const Case cases[] = {
      {"max 100000", std::nullopt},     {"200000 100000", 2}, {"150000 100000", 2},
      {"50000 100000", 1},              {"100000 100000", 1}, {"1500000 100000", 15},
      {"", std::nullopt},               {"0 100000", std::nullopt},
      {"100000 0", std::nullopt},       {"x 100000", std::nullopt},
      {"100000", std::nullopt},         {"100000 100000 1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(coresOfQuota(c.line), c.cores) << c.line;
}

// As `taskset -c N` starts a process: the affinity mask counts, not the machine's processors.
TEST(UsableCores, TheAffinityMaskCounts) {
  cpu_set_t all;
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  std::size_t onOne = 0;
  // On a thread of its own, so that the test's own thread keeps its mask.
  std::thread([&] {
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    onOne = usableCores();
  }).join();
  EXPECT_EQ(onOne, 1u);
  EXPECT_LE(usableCores(), static_cast<std::size_t>(CPU_COUNT(&all)));
  EXPECT_GE(usableCores(), 1u);
}

}  // namespace
}  // namespace veltrow
