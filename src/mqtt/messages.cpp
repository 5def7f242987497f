/*
 * Turns a panel's state, incidents and replay blocks into JSON payloads and topic strings, and
 * reads them back. Outgoing data goes from the engine's objects through plain message structs to
 * encode(); incoming payloads pass a nesting check, a parser that does not throw and then
 * field-by-field checks, so a decoder gives either a complete message or none. Incidents have one
 * writer and one reader, shared by the single message and the replay block. Times and session
 * names use the same text form, and parseIsoTime() decides whether either is valid.
 */
#include "mqtt/messages.h"

#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/monitor.h"
#include "model/link.h"
#include "sessionlog/internet_time.h"
#include "model/slot.h"
#include "model/text.h"

namespace veltrow::mqtt {
namespace {

using nlohmann::json;

// An unknown value is written as null rather than left out; Fields::find() treats both alike when
// the message is read back.
json optionalNumber(const std::optional<int>& value) {
  return value ? json(*value) : json(nullptr);
}

// The fields of one JSON object as a receiver trusts them: a field of the wrong type or out of
// its range spoils the whole message (`ok`); an absent or null one is simply unknown.
struct Fields {
  // Borrowed, as are the pointers find() returns: the parsed message must outlive this object.
  const json& object;
  bool ok = true;

  const json* find(const char* key) const {
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
  }
  // Both bounds are inclusive, and `highest` must not be negative because it is compared as
  // unsigned below. A missing field gives none and leaves `ok` alone; a bad one gives none and
  // clears it.
  std::optional<int> number(const char* key, long long lowest, long long highest) {
    const json* value = find(key);
    if (value == nullptr) return std::nullopt;
    // A float, or an integer past the range, never wraps into a plausible value.
    if (!value->is_number_integer()) return fail<int>();
    // Checked before the signed read: 18446744073709551615 would otherwise turn into -1 and pass
    // for a signal in -127 to 0.
    if (value->is_number_unsigned() &&
        value->get<unsigned long long>() > static_cast<unsigned long long>(highest))
      return fail<int>();
    const long long v = value->get<long long>();
    if (v < lowest || v > highest) return fail<int>();
    return static_cast<int>(v);
  }
  // Zero stands for both an absent and a bad count, so callers must look at `ok` to tell them
  // apart. The parser stores negative integers as signed, so they fail the unsigned test.
  std::uint64_t count(const char* key) {
    const json* value = find(key);
    if (value == nullptr) return 0;
    // Up to 2^53, what every JSON reader holds exactly.
    if (!value->is_number_unsigned() || value->get<std::uint64_t>() > (1ULL << 53)) {
      ok = false;
      return 0;
    }
    return value->get<std::uint64_t>();
  }
  std::string text(const char* key) {
    const json* value = find(key);
    if (value == nullptr) return "";
    // The limit counts bytes, not characters, and is tested on a reference so that an overlong
    // text is never copied.
    if (!value->is_string() || value->get_ref<const std::string&>().size() > kLongestText) {
      ok = false;
      return "";
    }
    return value->get<std::string>();
  }
  bool flag(const char* key) {
    const json* value = find(key);
    if (value == nullptr) return false;
    // Assigns and returns in one step: the message is spoiled and the flag reads as false.
    if (!value->is_boolean()) return ok = false;
    return value->get<bool>();
  }

  template <typename T>
  std::optional<T> fail() {
    ok = false;
    return std::nullopt;
  }
};

// A session is named by its start: anything else could not be ordered against the next one.
bool sessionName(const std::string& session) {
  // Empty passes, since a panel that numbers no incidents sends no session; decodeReplay() needs
  // one and rules out empty itself.
  return session.empty() || parseIsoTime(session).has_value();
}

// Counted before parsing, so no payload makes the parser build a deep tree.
bool shallow(std::string_view payload) {
  // Counts brackets outside strings only, so a detail such as "[[[[[[" does not add depth. Closing
  // brackets that match nothing are left for the parser to refuse.
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < payload.size(); ++i) {
    const char c = payload[i];
    if (inString) {
      // Skips the escaped byte, so that \" does not end the string and the brackets after it are
      // not counted.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      // With kDeepest at 4, "[[[[" passes and the fifth open bracket refuses the payload.
      if (++depth > kDeepest) return false;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return true;
}

std::optional<json> parseObject(std::string_view payload) {
  if (!shallow(payload)) return std::nullopt;
  // The last argument turns exceptions off: malformed text comes back as a discarded value, which
  // the next line turns into none.
  json value = json::parse(payload, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  return value;
}

json incidentJson(const IncidentMessage& incident) {
  json message = {{"id", incident.id},         {"kind", incident.kind},
                  {"detail", incident.detail}, {"time", isoTime(incident.time)},
                  {"position", incident.position}, {"panel", incident.panel}};
  // Session and number travel together or not at all; without them the reader ends up with "" and
  // 0.
  if (incident.seq > 0) {
    message["session"] = incident.session;
    message["seq"] = incident.seq;
  }
  return message;
}

std::optional<IncidentMessage> readIncident(const json& object) {
  if (!object.is_object()) return std::nullopt;
  Fields f{object};
  const auto time = parseIsoTime(f.text("time"));
  // Braces evaluate their items in order, so every field has been read before `ok` is tested. The
  // default time only fills the place until the `!time` check below refuses the message.
  IncidentMessage incident{f.text("id"),       f.text("kind"),  f.text("detail"),
                           time.value_or(TimePoint{}), f.text("position"), f.text("panel"),
                           f.text("session"),  f.count("seq")};
  if (!f.ok || !time || incident.id.empty() || incident.kind.empty()) return std::nullopt;
  // A number means nothing without the session it counts in, while a session without a number is
  // accepted.
  if ((incident.seq > 0 && incident.session.empty()) || !sessionName(incident.session))
    return std::nullopt;
  return incident;
}

}  // namespace

// For the replay channel this gives a filter with the "+" wildcard, fit for subscribing only; a
// block is published to replayTopic(). The panel name is inserted as it is and must already be a
// single topic level.
std::string topic(std::string_view panel, Channel channel) {
  const char* leaf = channel == Channel::status     ? "/status"
                     : channel == Channel::state    ? "/state"
                     : channel == Channel::incident ? "/incident"
                                                    : "/replay/+";
  return std::string(kTopicPrefix) + std::string(panel) + leaf;
}

// Takes the topic's number, not the block's: block 23 belongs on 23 % 20, so on "replay/3". The
// caller does the modulo, and parseTopic() refuses 20 and above.
std::string replayTopic(std::string_view panel, std::size_t number) {
  return std::string(kTopicPrefix) + std::string(panel) + "/replay/" + std::to_string(number);
}

std::optional<TopicParts> parseTopic(std::string_view text) {
  if (text.substr(0, kTopicPrefix.size()) != kTopicPrefix) return std::nullopt;
  text.remove_prefix(kTopicPrefix.size());
  const std::size_t slash = text.find('/');
  // A topic needs a panel name that is not empty and something after it.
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
  constexpr std::string_view kReplay = "replay/";
  if (leaf.substr(0, kReplay.size()) == kReplay) {
    const std::string_view number = leaf.substr(kReplay.size());
    // Two digits cover every topic number and keep the sum below from overflowing.
    if (number.empty() || number.size() > 2) return std::nullopt;
    std::size_t n = 0;
    for (const char c : number) {
      if (!isAsciiDigit(c)) return std::nullopt;
      n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    // Each topic has one spelling: "7" is read, "07" and "20" are refused.
    if (n >= kReplayTopics || (number.size() > 1 && number[0] == '0')) return std::nullopt;
    parts.channel = Channel::replay;
    parts.number = n;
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

// Leaves session, seq, waiting and dropped at their defaults; the publisher fills them in under
// its lock.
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
  // Stands in for a slot the monitor has no reading for, so that the slot is still published.
  const Reading none;
  for (const Slot& slot : monitor.slots()) {
    const auto it = monitor.readings().find(slot.id);
    state.slots.push_back(slotState(slot, it != monitor.readings().end() ? it->second : none));
  }
  return state;
}

// Session and number stay unset here, because the publisher assigns them when it queues the
// incident.
IncidentMessage incidentMessage(const Incident& incident, std::string_view panel) {
  return IncidentMessage{incident.id.text(), incident.kind,     incident.detail,
                         incident.date,      incident.location, std::string(panel)};
}

std::string encode(const PanelState& state) {
  // Starts as an array so that a state without slots writes [] and not null, which decodeState()
  // would refuse as missing.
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
                        {"slots", slots},
                        {"session", state.session},
                        {"seq", state.seq},
                        {"outbox", {{"waiting", state.waiting}, {"dropped", state.dropped}}}};
  // Texts must be valid UTF-8, since dump() throws on anything else.
  return message.dump();
}

std::string encode(const IncidentMessage& incident) {
  return incidentJson(incident).dump();
}

std::string encodeReplay(std::string_view session, const std::vector<std::string>& incidents) {
  // The incidents are joined as they are, without parsing them again; only the session needs
  // quoting. Two incidents a and b give {"session":"…","incidents":[a,b]}. The caller must pass
  // consecutive incidents of this session, or decodeReplay() refuses the block.
  std::string text = "{\"session\":" + json(std::string(session)).dump() + ",\"incidents\":[";
  for (std::size_t i = 0; i < incidents.size(); ++i) {
    if (i > 0) text += ',';
    text += incidents[i];
  }
  return text + "]}";
}

std::optional<PanelState> decodeState(std::string_view payload) {
  const auto message = parseObject(payload);
  if (!message) return std::nullopt;
  Fields f{*message};
  const auto time = parseIsoTime(f.text("time"));
  const json* slots = f.find("slots");
  // Time and slots are required. Fewer slots than kSlotCount are accepted, more are not.
  if (!time || slots == nullptr || !slots->is_array() || slots->size() > kSlotCount)
    return std::nullopt;
  PanelState state;
  state.time = *time;
  state.position = f.text("position");
  state.running = f.flag("running");
  state.session = f.text("session");
  if (!sessionName(state.session)) return std::nullopt;
  state.seq = f.count("seq");
  if (const json* wifi = f.find("wifi")) {
    if (!wifi->is_object()) return std::nullopt;
    // A nested object has its own `ok`, which does not reach `f`, so it is tested before the block
    // ends.
    Fields w{*wifi};
    state.wifiBand = w.text("band");
    state.wifiChannel = w.number("channel", 1, 233);
    state.wifiSignal = w.number("signal", -127, 0);
    state.wifiNoise = w.number("noise", -127, 0);
    if (!w.ok) return std::nullopt;
  }
  if (const json* outbox = f.find("outbox")) {
    if (!outbox->is_object()) return std::nullopt;
    Fields o{*outbox};
    state.waiting = o.count("waiting");
    state.dropped = o.count("dropped");
    if (!o.ok) return std::nullopt;
  }
  for (const json& s : *slots) {
    if (!s.is_object()) return std::nullopt;
    Fields slot{s};
    // The order of the reads must follow the order of SlotState's members, several of which share
    // a type and could be swapped unnoticed.
    state.slots.push_back(SlotState{slot.text("title"), slot.text("device"), slot.text("name"),
                                    slot.text("link"), slot.number("strength", -127, 20),
                                    slot.text("source"), slot.number("battery", 0, 100)});
    if (!slot.ok) return std::nullopt;
  }
  // Tested after the last read through `f`: a "running" of the wrong type, for example, shows up
  // only here.
  if (!f.ok) return std::nullopt;
  return state;
}

std::optional<IncidentMessage> decodeIncident(std::string_view payload) {
  const auto message = parseObject(payload);
  if (!message) return std::nullopt;
  return readIncident(*message);
}

std::optional<ReplayBlock> decodeReplay(std::string_view payload) {
  const auto message = parseObject(payload);
  if (!message) return std::nullopt;
  Fields f{*message};
  // Unlike a state or a single incident, a block must name its session, as its incidents are
  // compared with it.
  ReplayBlock block{f.text("session"), {}};
  const json* incidents = f.find("incidents");
  if (!f.ok || block.session.empty() || !sessionName(block.session) || incidents == nullptr ||
      !incidents->is_array() ||
      incidents->size() > kReplayBlock)
    return std::nullopt;
  // The first incident may have any number from 1, and each later one must be exactly one higher:
  // 51, 52, 54 fails at 54. One bad incident refuses the whole block.
  for (const json& item : *incidents) {
    auto incident = readIncident(item);
    // A block holds its own session's numbered incidents, one after another.
    if (!incident || incident->session != block.session || incident->seq == 0 ||
        (!block.incidents.empty() && incident->seq != block.incidents.back().seq + 1))
      return std::nullopt;
    block.incidents.push_back(std::move(*incident));
  }
  return block;
}

// Must keep writing the form parseIsoTime() reads, because sessions and times are checked with it
// on arrival.
std::string isoTime(TimePoint time) {
  return internetTimeMillis(time);
}

std::optional<TimePoint> parseIsoTime(std::string_view text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  char end = 0;
  // sscanf needs a terminating null, which a string_view does not promise.
  const std::string copy(text);
  // Eight conversions are the seven numbers and the closing character, so text that stops early or
  // lacks the "Z" is refused.
  if (copy.size() != 24 || std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c", &year,
                                       &month, &day, &hour, &minute, &second, &millis,
                                       &end) != 8 ||
      end != 'Z')
    return std::nullopt;
  // The clock counts nanoseconds: years far from now do not fit it.
  if (year < 1900 || year > 2200 || month < 1 || month > 12 || day < 1 || day > 31 ||
      hour > 23 || minute > 59 || second > 60 || millis < 0)
    return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(year),
                                         std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  // Catches days that pass the plain range check but are not in the calendar, such as 30 February.
  if (!date.ok()) return std::nullopt;
  // A leap second rolls over by plain addition: 23:59:60 becomes 00:00:00 of the next day.
  return TimePoint(std::chrono::sys_days(date).time_since_epoch() + std::chrono::hours(hour) +
                   std::chrono::minutes(minute) + std::chrono::seconds(second) +
                   std::chrono::milliseconds(millis));
}

}  // namespace veltrow::mqtt
