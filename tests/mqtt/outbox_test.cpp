#include "mqtt/outbox.h"

#include <gtest/gtest.h>

#include <vector>

namespace veltrow::mqtt {
namespace {

OutMessage incident(int n) {
  return {"veltrow/v1/p/incident", std::to_string(n)};
}

// Hands over every incident the outbox offers, numbering them from `mid`.
std::vector<std::string> handAll(Outbox& outbox, int& mid) {
  std::vector<std::string> handed;
  while (const OutMessage* next = outbox.nextIncident()) {
    handed.push_back(next->payload);
    outbox.handedOver(++mid);
  }
  return handed;
}

TEST(Outbox, HandsIncidentsOverInOrderWithinTheWindow) {
  Outbox outbox;
  for (int i = 0; i < 150; ++i) outbox.addIncident(incident(i));
  int mid = 0;
  const auto first = handAll(outbox, mid);
  ASSERT_EQ(first.size(), Outbox::kWindow);
  EXPECT_EQ(first.front(), "0");
  EXPECT_EQ(first.back(), "99");
  outbox.acknowledged(1);
  outbox.acknowledged(2);
  EXPECT_EQ(handAll(outbox, mid), (std::vector<std::string>{"100", "101"}));
  EXPECT_EQ(outbox.waiting(), 148u);
}

TEST(Outbox, ALostConnectionHandsTheUnacknowledgedOverAgainInOrder) {
  Outbox outbox;
  for (int i = 0; i < 4; ++i) outbox.addIncident(incident(i));
  int mid = 0;
  handAll(outbox, mid);
  outbox.acknowledged(2);  // "1" arrived
  outbox.connectionLost();
  outbox.acknowledged(1);  // a late acknowledgment of the old connection counts for nothing
  EXPECT_EQ(outbox.waiting(), 3u);
  EXPECT_EQ(handAll(outbox, mid), (std::vector<std::string>{"0", "2", "3"}));
  for (int m = 5; m <= 7; ++m) outbox.acknowledged(m);
  EXPECT_TRUE(outbox.empty());
}

TEST(Outbox, TheLatestStateReplacesTheWaitingOne) {
  Outbox outbox;
  outbox.setState({"s", "1"});
  outbox.setState({"s", "2"});
  EXPECT_EQ(outbox.takeState(), (OutMessage{"s", "2"}));
  EXPECT_EQ(outbox.takeState(), std::nullopt);
  outbox.restoreState({"s", "2"});
  outbox.setState({"s", "3"});
  outbox.restoreState({"s", "2"});  // a newer one came meanwhile
  EXPECT_EQ(outbox.takeState(), (OutMessage{"s", "3"}));
}

TEST(Outbox, WhenFullTheOldestGivesWayAndIsCounted) {
  Outbox outbox(3);
  for (int i = 0; i < 5; ++i) outbox.addIncident(incident(i));
  EXPECT_EQ(outbox.dropped(), 2u);
  int mid = 0;
  EXPECT_EQ(handAll(outbox, mid), (std::vector<std::string>{"2", "3", "4"}));
  outbox.addIncident(incident(5));  // drops "2", which was in flight
  EXPECT_EQ(outbox.dropped(), 3u);
  EXPECT_EQ(handAll(outbox, mid), (std::vector<std::string>{"5"}));
}

}  // namespace
}  // namespace veltrow::mqtt
