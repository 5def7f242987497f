#include "mqtt/messages.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "model/link.h"
#include "model/slot.h"

namespace veltrow::mqtt {
namespace {

TEST(Messages, TopicsNameThePanelAndTheChannel) {
  EXPECT_EQ(topic("Hall A", Channel::state), "veltrow/v1/Hall A/state");
  EXPECT_EQ(parseTopic("veltrow/v1/Hall A/incident"),
            (TopicParts{"Hall A", Channel::incident}));
  EXPECT_EQ(parseTopic("veltrow/v1/Hall A/status/extra"), std::nullopt);
  EXPECT_EQ(parseTopic(replayTopic("Hall A", 19)), (TopicParts{"Hall A", Channel::replay, 19}));
  for (const char* bad : {"veltrow/v1/Hall A/replay/20", "veltrow/v1/Hall A/replay/07",
                          "veltrow/v1/Hall A/replay/", "veltrow/v1/Hall A/replay/x"})
    EXPECT_EQ(parseTopic(bad), std::nullopt) << bad;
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
  state.session = "2027-01-15T07:00:00.000Z";
  state.seq = 12;
  state.waiting = 3;
  state.dropped = 2;
  const std::string payload = encode(state);
  EXPECT_EQ(decodeState(payload), state);
  const auto json = nlohmann::json::parse(payload);
  EXPECT_EQ(json["time"], "2027-01-15T08:00:03.250Z");
  EXPECT_TRUE(json["slots"][1]["strength"].is_null());
  EXPECT_TRUE(json["slots"][1]["battery"].is_null());
  EXPECT_EQ(json["wifi"]["channel"], 6);
  EXPECT_EQ(json["seq"], 12);
  EXPECT_EQ(json["outbox"]["waiting"], 3);
  EXPECT_EQ(json["outbox"]["dropped"], 2);
}

TEST(Messages, AReplayBlockHoldsConsecutiveIncidentsOfItsSession) {
  const std::string session = "2027-01-15T07:00:00.000Z";
  std::vector<std::string> encoded;
  std::vector<IncidentMessage> incidents;
  for (std::uint64_t seq = 51; seq <= 53; ++seq) {
    incidents.push_back({"ID" + std::to_string(seq), "Disconnected", "Keypad 2",
                         TimePoint(std::chrono::seconds(seq)), "", "Hall A", session, seq});
    encoded.push_back(encode(incidents.back()));
  }
  EXPECT_EQ(decodeReplay(encodeReplay(session, encoded)), (ReplayBlock{session, incidents}));
  // Out of order, of another session, or unnumbered: no block of this schema.
  auto swapped = encoded;
  std::swap(swapped[0], swapped[1]);
  EXPECT_EQ(decodeReplay(encodeReplay(session, swapped)), std::nullopt);
  EXPECT_EQ(decodeReplay(encodeReplay("2027-01-15T08:00:00.000Z", encoded)), std::nullopt);
  auto unnumbered = incidents[0];
  unnumbered.seq = 0;
  EXPECT_EQ(decodeReplay(encodeReplay(session, {encode(unnumbered)})), std::nullopt);
}

// Every field is checked for its type and range: a value out of range never wraps into a
// plausible one, and a message with one bad field is no message.
TEST(Messages, AStateWithAnyFieldOutOfItsTypeOrRangeIsRefused) {
  const auto slot = [](const std::string& field) {
    return R"({"time":"2027-01-15T08:00:03.250Z","slots":[{"title":"Keypad 1",)" + field + "}]}";
  };
  const auto wifi = [](const std::string& field) {
    return R"({"time":"2027-01-15T08:00:03.250Z","slots":[],"wifi":{)" + field + "}}";
  };
  const std::string deep = R"({"time":"2027-01-15T08:00:03.250Z","slots":[],"x":[[[[[1]]]]]})";
  struct Case {
    std::string name;
    std::string payload;
  };
  const std::vector<Case> refused = {
      {"strength past 32 bits", slot(R"("strength":4294967236)")},
      {"strength below any radio", slot(R"("strength":-128)")},
      {"strength as a float", slot(R"("strength":-60.5)")},
      {"strength as text", slot(R"("strength":"-60")")},
      {"battery over 100", slot(R"("battery":101)")},
      {"battery negative", slot(R"("battery":-1)")},
      {"title as a number", slot(R"("title":5)")},
      {"a text too long", slot(R"("name":")" + std::string(kLongestText + 1, 'x') + "\"")},
      {"Wi-Fi channel 0", wifi(R"("channel":0)")},
      {"Wi-Fi signal positive", wifi(R"("signal":3)")},
      {"Wi-Fi noise out of range", wifi(R"("noise":-1000)")},
      {"running as text", R"({"time":"2027-01-15T08:00:03.250Z","slots":[],"running":"yes"})"},
      {"seven slots", R"({"time":"2027-01-15T08:00:03.250Z","slots":[{},{},{},{},{},{},{}]})"},
      {"sequence negative", R"({"time":"2027-01-15T08:00:03.250Z","slots":[],"seq":-1})"},
      {"sequence past 2^53", R"({"time":"2027-01-15T08:00:03.250Z","slots":[],"seq":9007199254740993})"},
      {"session not a start time", R"({"time":"2027-01-15T08:00:03.250Z","slots":[],"session":"~"})"},
      {"nested deeper than any message", deep},
      {"not an object", "[1,2]"},
  };
  for (const Case& c : refused) EXPECT_EQ(decodeState(c.payload), std::nullopt) << c.name;
  const auto fine = decodeState(slot(R"("strength":-127,"battery":100)"));
  ASSERT_TRUE(fine);
  EXPECT_EQ(fine->slots[0].strength, -127);
  EXPECT_EQ(fine->slots[0].battery, 100);
  // Unknown fields and nulls are fine: a newer panel may add fields within v1.
  EXPECT_TRUE(decodeState(slot(R"("strength":null,"future":{"a":1})")));
}

// Each field of a keypad's published state comes from its slot or its reading, and only there.
TEST(Messages, ASlotsStateTakesEachFieldFromTheSlotAndItsReading) {
  const Slot slot(4, "D4:3A:2C:10:00:04", "Scoring Keypad D", "", "");
  Reading reading;
  reading.link = Link::signalOnly;
  reading.strength = -71;
  reading.source = "Advertisement";
  reading.battery = 42;
  EXPECT_EQ(slotState(slot, reading),
            (SlotState{"Keypad 4", "D4:3A:2C:10:00:04", "Scoring Keypad D", "Signal only", -71,
                       "Advertisement", 42}));
  const SlotState empty = slotState(Slot(6), Reading{});
  EXPECT_EQ(empty, (SlotState{"Keypad 6", "", "", "Unassigned", std::nullopt, "", std::nullopt}));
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
                           "2027-03-14 09:00:00.000Z", "2027-03-14T24:00:00.000Z",
                           "4054-03-14T09:00:00.000Z", "1677-03-14T09:00:00.000Z",
                           "2027-03-14T09:00:00.-01Z"})
    EXPECT_EQ(parseIsoTime(text), std::nullopt) << text;
}

}  // namespace
}  // namespace veltrow::mqtt
