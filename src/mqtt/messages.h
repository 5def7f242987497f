#pragma once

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

enum class Channel { status, state, incident };

std::string topic(std::string_view panel, Channel channel);

// What a topic names: its panel and channel; none for a topic outside the schema.
struct TopicParts {
  std::string panel;
  Channel channel;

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

  bool operator==(const IncidentMessage&) const = default;
};

// The slot's published state. Every slot field is taken here and nowhere else.
SlotState slotState(const Slot& slot, const Reading& reading);
// The engine's state after its latest sample.
PanelState panelState(const Monitor& monitor);
IncidentMessage incidentMessage(const Incident& incident, std::string_view panel);

std::string encode(const PanelState& state);
std::string encode(const IncidentMessage& incident);
// None for a payload that is no such message. Unknown fields are ignored, so a newer panel
// may add fields within v1.
std::optional<PanelState> decodeState(std::string_view payload);
std::optional<IncidentMessage> decodeIncident(std::string_view payload);

// "2027-03-14T09:00:03.250Z" and back.
std::string isoTime(TimePoint time);
std::optional<TimePoint> parseIsoTime(std::string_view text);

}  // namespace veltrow::mqtt
