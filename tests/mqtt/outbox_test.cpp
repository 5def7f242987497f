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

TEST(Outbox, AnIncidentInFlightIsNeverHandedOverTwice) {
  // The client library sends what it holds again after a reconnect, under the same id; the
  // outbox handing it over too would send each incident in flight twice.
  Outbox outbox;
  for (int i = 0; i < 4; ++i) outbox.addIncident(incident(i));
  int mid = 0;
  EXPECT_EQ(handAll(outbox, mid).size(), 4u);
  outbox.acknowledged(2);  // "1" arrived
  EXPECT_EQ(handAll(outbox, mid), std::vector<std::string>{});
  EXPECT_EQ(outbox.waiting(), 3u);
  outbox.acknowledged(2);  // a second acknowledgment of the same id counts once
  EXPECT_EQ(outbox.waiting(), 3u);
  for (int m : {1, 3, 4}) outbox.acknowledged(m);
  EXPECT_TRUE(outbox.empty());
}

TEST(Outbox, AfterALongOutageWithAFullQueueTheNewestWaitInOrder) {
  Outbox outbox(1000);
  for (int i = 0; i < 12990; ++i) outbox.addIncident(incident(i));
  EXPECT_EQ(outbox.waiting(), 1000u);
  EXPECT_EQ(outbox.dropped(), 11990u);
  int mid = 0;
  std::vector<std::string> delivered;
  while (!outbox.empty()) {
    const auto handed = handAll(outbox, mid);
    delivered.insert(delivered.end(), handed.begin(), handed.end());
    for (int m = mid - static_cast<int>(handed.size()) + 1; m <= mid; ++m) outbox.acknowledged(m);
  }
  ASSERT_EQ(delivered.size(), 1000u);
  EXPECT_EQ(delivered.front(), "11990");
  EXPECT_EQ(delivered.back(), "12989");
  EXPECT_EQ(outbox.dropped(), 11990u);  // the count stays for the end of the session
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
