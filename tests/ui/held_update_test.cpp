/*
 * While held, an update keeps just the newest offer, replacing the one before, and release() hands
 * it over once; with no hold in place, offer() returns the value at once and nothing waits.
 */
#include "ui/logic/held_update.h"

#include <gtest/gtest.h>

#include <string>

namespace veltrow {
namespace {

TEST(HeldUpdate, ShowsAtOnceUnlessHeldThenTheNewestOnRelease) {
  HeldUpdate<std::string> update;
  EXPECT_EQ(update.offer("A B"), "A B");
  update.hold();
  EXPECT_TRUE(update.held());
  EXPECT_EQ(update.offer("B A"), std::nullopt);
  EXPECT_EQ(update.offer("C B A"), std::nullopt);
  EXPECT_EQ(update.release(), "C B A");
  EXPECT_FALSE(update.held());
  EXPECT_EQ(update.offer("A"), "A");
  // A hold with nothing new gives nothing on release.
  update.hold();
  EXPECT_EQ(update.release(), std::nullopt);
  EXPECT_EQ(update.release(), std::nullopt);
}

}  // namespace
}  // namespace veltrow
