#include "platform/posix/stop_signals.h"

#include <gtest/gtest.h>

#include <poll.h>

namespace veltrow {
namespace {

void (*handlerOf(int signal))(int) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return current.sa_handler;
}

TEST(StopSignals, ASignalBecomesAReadablePipe) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    StopSignals stop;
    ASSERT_TRUE(stop.installed());
    EXPECT_FALSE(stop.pending());
    ASSERT_EQ(std::raise(signal), 0);
    pollfd ready{stop.fd(), POLLIN, 0};
    EXPECT_EQ(::poll(&ready, 1, 0), 1);
    EXPECT_TRUE(stop.pending());
    EXPECT_TRUE(stop.pending());  // stays seen once consumed
    // A second one would end the program at once.
    EXPECT_EQ(handlerOf(signal), SIG_DFL);
  }
}

extern "C" void countSignal(int) {}

TEST(StopSignals, PutsThePreviousHandlersBack) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const auto previous = std::signal(signal, countSignal);
    {
      StopSignals stop;
      ASSERT_TRUE(stop.installed());
      EXPECT_NE(handlerOf(signal), countSignal);
    }
    EXPECT_EQ(handlerOf(signal), countSignal);
    std::signal(signal, previous);
  }
}

// Under nohup SIGHUP and SIGINT are ignored: a hangup after logging out must not stop the
// recording, while SIGTERM still stops it cleanly.
TEST(StopSignals, ASignalIgnoredAtTheStartStaysIgnored) {
  const auto previousHup = std::signal(SIGHUP, SIG_IGN);
  const auto previousInt = std::signal(SIGINT, SIG_IGN);
  {
    StopSignals stop;
    ASSERT_TRUE(stop.installed());
    EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
    EXPECT_EQ(handlerOf(SIGINT), SIG_IGN);
    ASSERT_EQ(std::raise(SIGHUP), 0);
    ASSERT_EQ(std::raise(SIGINT), 0);
    EXPECT_FALSE(stop.pending());
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_TRUE(stop.pending());
  }
  EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
  EXPECT_EQ(handlerOf(SIGINT), SIG_IGN);
  std::signal(SIGHUP, previousHup);
  std::signal(SIGINT, previousInt);
}

}  // namespace
}  // namespace veltrow
