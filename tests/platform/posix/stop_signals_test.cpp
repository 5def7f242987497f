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

TEST(StopSignals, PutsThePreviousHandlersBack) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const auto previous = std::signal(signal, SIG_IGN);
    {
      StopSignals stop;
      ASSERT_TRUE(stop.installed());
      EXPECT_NE(handlerOf(signal), SIG_IGN);
    }
    EXPECT_EQ(handlerOf(signal), SIG_IGN);
    std::signal(signal, previous);
  }
}

}  // namespace
}  // namespace veltrow
