#include "mqtt/messages.h"

#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/monitor.h"
#include "model/link.h"
#include "sessionlog/internet_time.h"

namespace veltrow::mqtt {
namespace {

using nlohmann::json;

json optionalNumber(const std::optional<int>& value) {
  return value ? json(*value) : json(nullptr);
}

std::optional<int> readNumber(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int>();
}

std::string readText(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return "";
  return it->get<std::string>();
}

std::optional<json> parseObject(std::string_view payload) {
  json value = json::parse(payload, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  return value;
}

}  // namespace

std::string topic(std::string_view panel, Channel channel) {
  const char* leaf = channel == Channel::status  ? "/status"
                     : channel == Channel::state ? "/state"
                                                 : "/incident";
  return std::string(kTopicPrefix) + std::string(panel) + leaf;
}

std::optional<TopicParts> parseTopic(std::string_view text) {
  if (text.substr(0, kTopicPrefix.size()) != kTopicPrefix) return std::nullopt;
  text.remove_prefix(kTopicPrefix.size());
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos || slash == 0) return std::nullopt;
  const std::string_view leaf = text.substr(slash + 1);
  TopicParts parts{std::string(text.substr(0, slash)), Channel::status};
  if (leaf == "status") return parts;
  if (leaf == "state") {
    parts.channel = Channel::state;
    return parts;
  }
  if (leaf == "incident") {
    parts.channel = Channel::incident;
    return parts;
  }
  return std::nullopt;
}

SlotState slotState(const Slot& slot, const Reading& reading) {
  return SlotState{
      .title = slot.title(),
      .device = slot.device,
      .name = slot.deviceName,
      .link = std::string(text(reading.link)),
      .strength = reading.strength,
      .source = reading.source,
      .battery = reading.battery,
  };
}

PanelState panelState(const Monitor& monitor) {
  PanelState state;
  state.time = monitor.updated().value_or(TimePoint{});
  state.position = monitor.location();
  state.running = monitor.running();
  const WiFiReading& wifi = monitor.wifi();
  state.wifiBand = wifi.band;
  state.wifiChannel = wifi.channel;
  state.wifiSignal = wifi.signal;
  state.wifiNoise = wifi.noise;
  const Reading none;
  for (const Slot& slot : monitor.slots()) {
    const auto it = monitor.readings().find(slot.id);
    state.slots.push_back(slotState(slot, it != monitor.readings().end() ? it->second : none));
  }
  return state;
}

IncidentMessage incidentMessage(const Incident& incident, std::string_view panel) {
  return IncidentMessage{incident.id.text(), incident.kind,     incident.detail,
                         incident.date,      incident.location, std::string(panel)};
}

std::string encode(const PanelState& state) {
  json slots = json::array();
  for (const SlotState& s : state.slots) {
    slots.push_back({{"title", s.title},
                     {"device", s.device},
                     {"name", s.name},
                     {"link", s.link},
                     {"strength", optionalNumber(s.strength)},
                     {"source", s.source},
                     {"battery", optionalNumber(s.battery)}});
  }
  const json message = {{"time", isoTime(state.time)},
                        {"position", state.position},
                        {"running", state.running},
                        {"wifi",
                         {{"band", state.wifiBand},
                          {"channel", optionalNumber(state.wifiChannel)},
                          {"signal", optionalNumber(state.wifiSignal)},
                          {"noise", optionalNumber(state.wifiNoise)}}},
                        {"slots", slots}};
  return message.dump();
}

std::string encode(const IncidentMessage& incident) {
  const json message = {{"id", incident.id},         {"kind", incident.kind},
                        {"detail", incident.detail}, {"time", isoTime(incident.time)},
                        {"position", incident.position}, {"panel", incident.panel}};
  return message.dump();
}

std::optional<PanelState> decodeState(std::string_view payload) {
  const auto message = parseObject(payload);
  if (!message) return std::nullopt;
  const auto time = parseIsoTime(readText(*message, "time"));
  const auto slots = message->find("slots");
  if (!time || slots == message->end() || !slots->is_array()) return std::nullopt;
  PanelState state;
  state.time = *time;
  state.position = readText(*message, "position");
  const auto running = message->find("running");
  state.running = running != message->end() && running->is_boolean() && running->get<bool>();
  if (const auto wifi = message->find("wifi"); wifi != message->end() && wifi->is_object()) {
    state.wifiBand = readText(*wifi, "band");
    state.wifiChannel = readNumber(*wifi, "channel");
    state.wifiSignal = readNumber(*wifi, "signal");
    state.wifiNoise = readNumber(*wifi, "noise");
  }
  for (const json& s : *slots) {
    if (!s.is_object()) return std::nullopt;
    state.slots.push_back(SlotState{readText(s, "title"), readText(s, "device"),
                                    readText(s, "name"), readText(s, "link"),
                                    readNumber(s, "strength"), readText(s, "source"),
                                    readNumber(s, "battery")});
  }
  return state;
}

std::optional<IncidentMessage> decodeIncident(std::string_view payload) {
  const auto message = parseObject(payload);
  if (!message) return std::nullopt;
  const auto time = parseIsoTime(readText(*message, "time"));
  IncidentMessage incident{readText(*message, "id"),       readText(*message, "kind"),
                           readText(*message, "detail"),   time.value_or(TimePoint{}),
                           readText(*message, "position"), readText(*message, "panel")};
  if (!time || incident.id.empty() || incident.kind.empty()) return std::nullopt;
  return incident;
}

std::string isoTime(TimePoint time) {
  return internetTimeMillis(time);
}

std::optional<TimePoint> parseIsoTime(std::string_view text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  char end = 0;
  const std::string copy(text);
  if (copy.size() != 24 || std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c", &year,
                                       &month, &day, &hour, &minute, &second, &millis,
                                       &end) != 8 ||
      end != 'Z')
    return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
    return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(year),
                                         std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok()) return std::nullopt;
  return TimePoint(std::chrono::sys_days(date).time_since_epoch() + std::chrono::hours(hour) +
                   std::chrono::minutes(minute) + std::chrono::seconds(second) +
                   std::chrono::milliseconds(millis));
}

}  // namespace veltrow::mqtt
