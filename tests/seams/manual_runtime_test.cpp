/*
 * Pins down the hand-driven runtime that stands in for real clocks and threads. Time moves by
 * calls to it, not by waiting. Queued jobs run when released, or by themselves once auto release
 * is on, and hand their results back through the main queue. The last test covers the short form
 * of Bluetooth UUIDs.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "seams/ble_central.h"
#include "seams/manual_runtime.h"

namespace veltrow {
namespace {

TEST(ManualRuntime, TimersFireInOrderAndStopWhenCancelled) {
  ManualRuntime rt;
  const TimePoint start = rt.now();
  std::vector<std::string> fired;
  auto a = rt.startTimer(3.0, true, [&] { fired.push_back("a@" + std::to_string(int(secondsBetween(start, rt.now())))); });
  auto b = rt.startTimer(4.0, false, [&] { fired.push_back("b@" + std::to_string(int(secondsBetween(start, rt.now())))); });
  rt.advance(7.0);
  EXPECT_EQ(fired, (std::vector<std::string>{"a@3", "b@4", "a@6"}));
  // Dropping the handle cancels the repeating timer, which would otherwise fire again at 9, 12 and
  // 15. The unchanged count also shows that b, started with false, does not come back at 8.
  a.reset();
  rt.advance(10.0);
  EXPECT_EQ(fired.size(), 3u);
  EXPECT_EQ(rt.activeTimers(), 0u);
  EXPECT_DOUBLE_EQ(secondsBetween(start, rt.now()), 17.0);
}

TEST(ManualRuntime, BackgroundJobsWaitForRelease) {
  ManualRuntime rt;
  int result = 0;
  rt.runSerial([&] { rt.postToMain([&] { result = 1; }); });
  rt.advance(5);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(rt.serialJobs(), 1u);
  // One release runs the job and also what it posted to main, so the result is there on return;
  // false means nothing was waiting.
  EXPECT_TRUE(rt.releaseSerial());
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(rt.releaseSerial());
  rt.setAutoRelease(true);
  rt.runPool([&] { rt.postToMain([&] { result = 2; }); });
  rt.drain();
  EXPECT_EQ(result, 2);
}

TEST(ManualRuntime, AJobThatThrowsIsReportedAsAFailure) {
  ManualRuntime rt;
  std::vector<std::string> failures;
  bool ran = false;
  rt.runPool([] { throw std::bad_alloc(); },
             [&](const std::string& what) { failures.push_back(what); });
  rt.runSerial([] { throw std::runtime_error("no report"); },
               [&](const std::string& what) { failures.push_back(what); });
  rt.runSerial([] { throw std::runtime_error("dropped"); });
  rt.runPool([&] { ran = true; });
  EXPECT_NO_THROW(rt.releaseAll());
  // The serial failure comes first although the pool job was queued before it. A bad_alloc is
  // reported with the system's out-of-memory text, and the job without a handler leaves no entry.
  EXPECT_EQ(failures, (std::vector<std::string>{"no report", "Cannot allocate memory"}));
  EXPECT_TRUE(ran);

  rt.setAutoRelease(true);
  rt.runPool([] { throw std::bad_alloc(); },
             [&](const std::string& what) { failures.push_back(what); });
  EXPECT_NO_THROW(rt.advance(1));
  EXPECT_EQ(failures.size(), 3u);
}

TEST(ManualRuntime, WallClockJumpLeavesUptime) {
  ManualRuntime rt;
  const auto up = rt.uptime();
  const auto wall = rt.now();
  rt.jumpWallClock(-30);
  EXPECT_EQ(rt.uptime(), up);
  EXPECT_DOUBLE_EQ(secondsBetween(wall, rt.now()), -30);
}

TEST(BleUuid, ShortForm) {
  EXPECT_EQ(shortUuid("0000180f-0000-1000-8000-00805f9b34fb"), "180F");
  EXPECT_EQ(shortUuid("e2c56db5-dffb-48d2-b060-d0f5a71096e0"), "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0");
  EXPECT_EQ(shortUuid("180a"), "180A");
}

}  // namespace
}  // namespace veltrow
