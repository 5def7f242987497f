#include "mqtt/venue.h"

#include <gtest/gtest.h>

#include "mqtt/venue_view.h"

namespace veltrow::mqtt {
namespace {

using namespace std::chrono_literals;

const Steady t0{};

PanelState sampleState() {
  PanelState state;
  state.time = TimePoint(std::chrono::seconds(1'800'000'000));
  state.position = "Judge 3";
  state.running = true;
  state.slots = {{"Keypad 1", "D4:3A:2C:10:00:01", "Pad A", "Connected", -58, "BLE link", 80},
                 {"Keypad 2", "D4:3A:2C:10:00:02", "Pad B", "Disconnected", std::nullopt, "",
                  std::nullopt},
                 {"Keypad 3", "", "", "Unassigned", std::nullopt, "", std::nullopt}};
  return state;
}

std::string incidentPayload(const std::string& id, const std::string& kind) {
  return encode(IncidentMessage{id, kind, "Keypad 2", TimePoint(std::chrono::seconds(5)), "",
                                "ignored"});
}

TEST(VenueModel, APanelIsSilentWhenOfflineOrItsStateIsOlderThanTenSeconds) {
  VenueModel model;
  ASSERT_TRUE(model.receive("veltrow/v1/Hall A/status", "online", t0));
  EXPECT_TRUE(model.panel("Hall A")->silent(t0));  // no state yet
  ASSERT_TRUE(model.receive("veltrow/v1/Hall A/state", encode(sampleState()), t0));
  EXPECT_FALSE(model.panel("Hall A")->silent(t0 + 10s));
  EXPECT_TRUE(model.panel("Hall A")->silent(t0 + 10s + 1ms));
  EXPECT_EQ(model.tick(t0 + 5s), std::vector<std::string>{});
  EXPECT_EQ(model.tick(t0 + 11s), std::vector<std::string>{"Hall A"});
  EXPECT_EQ(model.tick(t0 + 12s), std::vector<std::string>{});
  ASSERT_TRUE(model.receive("veltrow/v1/Hall A/state", encode(sampleState()), t0 + 12s));
  EXPECT_FALSE(model.panel("Hall A")->silent(t0 + 12s));
  ASSERT_TRUE(model.receive("veltrow/v1/Hall A/status", "offline", t0 + 12s));
  EXPECT_TRUE(model.panel("Hall A")->silent(t0 + 12s));
  EXPECT_EQ(venueRows(model, t0 + 12s).front().state, "Offline");
  // An empty retained status takes a panel away for good.
  ASSERT_TRUE(model.receive("veltrow/v1/Hall A/status", "", t0 + 13s));
  EXPECT_EQ(model.panel("Hall A"), nullptr);
}

TEST(VenueModel, ACopyOfAnIncidentIsDroppedAndTheNewestComeFirst) {
  VenueModel model;
  const auto first = model.receive("veltrow/v1/Hall B/incident",
                                   incidentPayload("0A", "Disconnected"), t0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->incident->panel, "Hall B");  // the topic names the panel
  EXPECT_FALSE(model.receive("veltrow/v1/Hall B/incident", incidentPayload("0A", "Disconnected"), t0));
  ASSERT_TRUE(model.receive("veltrow/v1/Hall C/incident", incidentPayload("0B", "Reconnected"), t0));
  ASSERT_EQ(model.incidents().size(), 2u);
  EXPECT_EQ(model.incidents().front().kind, "Reconnected");
  for (int i = 0; i < 60; ++i)
    model.receive("veltrow/v1/Hall C/incident", incidentPayload("X" + std::to_string(i), "Reconnected"), t0);
  EXPECT_EQ(model.incidents().size(), VenueModel::kNewest);
}

TEST(VenueModel, IgnoresWhatIsNotItsSchema) {
  VenueModel model;
  for (const auto& [topic, payload] : std::vector<std::pair<std::string, std::string>>{
           {"veltrow/v2/Hall/state", encode(sampleState())},
           {"veltrow/v1/Hall/other", "x"},
           {"veltrow/v1//state", encode(sampleState())},
           {"veltrow/v1/Hall/state", "{not json"},
           {"veltrow/v1/Hall/state", "{\"time\":\"yesterday\",\"slots\":[]}"},
           {"veltrow/v1/Hall/status", "maybe"},
           {"veltrow/v1/Hall/incident", "{\"id\":\"\",\"kind\":\"x\"}"}}) {
    EXPECT_FALSE(model.receive(topic, payload, t0)) << topic << " " << payload;
  }
  EXPECT_TRUE(model.panels().empty());
}

TEST(VenueModel, RowsListAssignedKeypadsAndPanelsInNaturalOrder) {
  VenueModel model;
  for (const char* name : {"Hall 10", "Hall 2"}) {
    model.receive(std::string("veltrow/v1/") + name + "/status", "online", t0);
    model.receive(std::string("veltrow/v1/") + name + "/state", encode(sampleState()), t0);
  }
  const auto rows = venueRows(model, t0 + 1s);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, "Hall 2");
  EXPECT_EQ(rows[0].state, "Live");
  EXPECT_EQ(rows[0].position, "Judge 3");
  EXPECT_EQ(rows[0].keypads,
            (std::vector<VenueKeypadCell>{{"Keypad 1", "Connected", "-58 dBm", false},
                                          {"Keypad 2", "Disconnected", "\u2014", true}}));
}

}  // namespace
}  // namespace veltrow::mqtt
