#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/incident.h"
#include "model/reading.h"
#include "model/slot.h"
#include "model/time.h"

namespace veltrow {
class Monitor;
}

namespace veltrow::mqtt {

// Topics: "veltrow/v1/<panel>/status|state|incident". A change of the schema that old
// receivers cannot read gets a new version level.
inline constexpr std::string_view kTopicPrefix = "veltrow/v1/";
inline constexpr std::string_view kOnline = "online";
inline constexpr std::string_view kOffline = "offline";

// A panel's replay: its session's newest incidents, kReplayBlock to a retained topic
// "veltrow/v1/<panel>/replay/<n>", block b of the session on topic b % kReplayTopics.
enum class Channel { status, state, incident, replay };
inline constexpr std::size_t kReplayBlock = 50;
inline constexpr std::size_t kReplayTopics = 20;

std::string topic(std::string_view panel, Channel channel);
std::string replayTopic(std::string_view panel, std::size_t number);

// What a topic names: its panel and channel (and a replay topic's number); none for a topic
// outside the schema.
struct TopicParts {
  std::string panel;
  Channel channel;
  std::size_t number = 0;

  bool operator==(const TopicParts&) const = default;
};
std::optional<TopicParts> parseTopic(std::string_view topic);

// One keypad slot as a panel publishes it.
struct SlotState {
  std::string title;        // "Keypad 2"
  std::string device;       // the keypad's address; "" when the slot holds none
  std::string name;         // the keypad's name when it was assigned; may be ""
  std::string link;         // the link text: "Connected", "Disconnected", "Unassigned", …
  std::optional<int> strength;  // dBm
  std::string source;       // where the strength came from; "" when none
  std::optional<int> battery;   // percent; none when unknown

  bool operator==(const SlotState&) const = default;
};

// A panel's state after a sample.
struct PanelState {
  TimePoint time;            // the sample's time on the panel's clock
  std::string position;      // "" when none
  bool running = false;
  std::string wifiBand;      // "" when unknown
  std::optional<int> wifiChannel;
  std::optional<int> wifiSignal;  // dBm
  std::optional<int> wifiNoise;   // dBm
  std::vector<SlotState> slots;
  // The publishing session and its newest incident's number (0 before the first), so a venue
  // sees incidents it never received.
  std::string session;
  std::uint64_t seq = 0;
  // The panel's outbox: incidents not yet acknowledged by the broker, and those it gave up.
  std::uint64_t waiting = 0;
  std::uint64_t dropped = 0;

  bool operator==(const PanelState&) const = default;
};

// One incident as it travels: the engine's own identifier, so receivers drop a second copy.
struct IncidentMessage {
  std::string id;      // upper-case UUID
  std::string kind;    // "Disconnected"
  std::string detail;  // may be ""
  TimePoint time;
  std::string position;  // "" when none
  std::string panel;
  // The publishing session (its start, "2027-03-14T09:00:03.250Z") and the incident's number
  // in it, from 1 without a gap; 0 from a panel that numbers none.
  std::string session;
  std::uint64_t seq = 0;

  bool operator==(const IncidentMessage&) const = default;
};

// One replay block: consecutive incidents of one session, oldest first.
struct ReplayBlock {
  std::string session;
  std::vector<IncidentMessage> incidents;

  bool operator==(const ReplayBlock&) const = default;
};

// The slot's published state. Every slot field is taken here and nowhere else.
SlotState slotState(const Slot& slot, const Reading& reading);
// The engine's state after its latest sample.
PanelState panelState(const Monitor& monitor);
IncidentMessage incidentMessage(const Incident& incident, std::string_view panel);

std::string encode(const PanelState& state);
std::string encode(const IncidentMessage& incident);
// A block from incidents already encoded, as the publisher keeps them.
std::string encodeReplay(std::string_view session, const std::vector<std::string>& incidents);
// None for a payload that is no such message: not JSON, nested deeper than any message, a
// field of the wrong type, a number out of its range, a text longer than kLongestText, more
// slots than a panel has. Unknown fields are ignored, so a newer panel may add fields within v1.
std::optional<PanelState> decodeState(std::string_view payload);
std::optional<IncidentMessage> decodeIncident(std::string_view payload);
std::optional<ReplayBlock> decodeReplay(std::string_view payload);

inline constexpr std::size_t kLongestText = 1024;
// The deepest nesting of any message (a replay block's incident object is level 3).
inline constexpr int kDeepest = 4;

// "2027-03-14T09:00:03.250Z" and back.
std::string isoTime(TimePoint time);
std::optional<TimePoint> parseIsoTime(std::string_view text);

}  // namespace veltrow::mqtt
