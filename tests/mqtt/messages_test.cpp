#include "mqtt/messages.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace veltrow::mqtt {
namespace {

TEST(Messages, TopicsNameThePanelAndTheChannel) {
  EXPECT_EQ(topic("Hall A", Channel::state), "veltrow/v1/Hall A/state");
  EXPECT_EQ(parseTopic("veltrow/v1/Hall A/incident"),
            (TopicParts{"Hall A", Channel::incident}));
  EXPECT_EQ(parseTopic("veltrow/v1/Hall A/status/extra"), std::nullopt);
  EXPECT_EQ(parseTopic("veltrow/v1/Hall A"), std::nullopt);
}

TEST(Messages, StateTravelsWithEveryField) {
  PanelState state;
  state.time = TimePoint(std::chrono::milliseconds(1'800'000'003'250));
  state.position = "Judge 3";
  state.running = true;
  state.wifiBand = "2.4 GHz";
  state.wifiChannel = 6;
  state.wifiSignal = -55;
  state.wifiNoise = -92;
  state.slots = {{"Keypad 1", "D4:3A:2C:10:00:01", "Pad A", "Connected", -58, "BLE link", 80},
                 {"Keypad 2", "", "", "Unassigned", std::nullopt, "", std::nullopt}};
  const std::string payload = encode(state);
  EXPECT_EQ(decodeState(payload), state);
  const auto json = nlohmann::json::parse(payload);
  EXPECT_EQ(json["time"], "2027-01-15T08:00:03.250Z");
  EXPECT_TRUE(json["slots"][1]["strength"].is_null());
  EXPECT_TRUE(json["slots"][1]["battery"].is_null());
  EXPECT_EQ(json["wifi"]["channel"], 6);
}

TEST(Messages, IncidentTravelsWithItsId) {
  const Incident incident(TimePoint(std::chrono::seconds(1'800'000'000)),
                          IncidentKind::disconnected, "Keypad 2 (Pad B)", "Judge 3");
  const IncidentMessage message = incidentMessage(incident, "Hall A");
  EXPECT_EQ(message.id, incident.id.text());
  EXPECT_EQ(message.kind, "Disconnected");
  EXPECT_EQ(decodeIncident(encode(message)), message);
}

TEST(Messages, TimesAreUtcWithMilliseconds) {
  for (const char* text : {"2027-03-14T09:00:00.000Z", "1999-12-31T23:59:59.999Z"}) {
    const auto time = parseIsoTime(text);
    ASSERT_TRUE(time) << text;
    EXPECT_EQ(isoTime(*time), text);
  }
  for (const char* text : {"2027-03-14T09:00:00Z", "2027-02-30T09:00:00.000Z",
                           "2027-03-14 09:00:00.000Z", "2027-03-14T24:00:00.000Z"})
    EXPECT_EQ(parseIsoTime(text), std::nullopt) << text;
}

}  // namespace
}  // namespace veltrow::mqtt
