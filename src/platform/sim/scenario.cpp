/*
 * Turns the JSON text of a simulated radio world into a checked Scenario, or into one message that
 * names where the first fault was found. The text passes limits on size and nesting, then the JSON
 * library, then reader functions that each take a value together with its path in the document. A
 * reader that meets a bad value throws Fault, which abandons the whole parse, so a caller gets a
 * complete Scenario or an error. Battery and signal points leave the readers sorted by time, and
 * the interpolation near the end of the file depends on that order.
 */
#include "platform/sim/scenario.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "model/json_screen.h"

#include "model/accessory.h"
#include "model/text.h"
#include "model/utf8.h"
#include "platform/sim/builtin_scenario.h"
#include "sessionlog/file_reading.h"
#include "sessionlog/internet_time.h"

namespace veltrow {
namespace {

using nlohmann::json;

// The limit is inclusive: 4194304 bytes pass and one more is refused. The message in `parse`
// spells out 4 MiB, so the two must change together.
constexpr std::size_t kLargestDocument = 4 * 1024 * 1024;
constexpr int kDeepestNesting = 64;
constexpr std::size_t kMostKeypads = 64;
constexpr std::size_t kMostEntries = 1000;
constexpr std::size_t kMostPresses = 10000;
constexpr std::size_t kMostActions = 10000;
constexpr int kMostAdvertisers = 500;
// The message for `reportLatency` contains this 60 as plain text and has to follow any change
// here.
constexpr double kLongestLatency = 60;
constexpr double kFastestRate = 100000;

// Keypads named without a peripheral identifier get one made from their address, so the same
// keypad keeps it from run to run.
const Uuid kKeypadNamespace = *Uuid::parse("6C1B7E0A-3F52-4C8E-9D21-5A0B7E3C9F14");

// Thrown inside the reader only; `parse` turns it into the error it returns.
struct Fault {
  std::string message;
};

// Never returns, so callers use the checked value straight after the test. The path comes first in
// the message, as in "keypads[2].battery[0].level: must be an integer from 0 to 100".
[[noreturn]] void fail(const std::string& path, std::string_view problem) {
  throw Fault{fmt::format("{}: {}", path, problem)};
}

// The top level has an empty path and must not produce a leading dot: "" and "wifi" give "wifi",
// while "wifi" and "rate" give "wifi.rate".
std::string member(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : fmt::format("{}.{}", path, key);
}

// Indexes count from zero, so the third keypad is reported as "keypads[2]".
std::string element(const std::string& path, std::size_t index) {
  return fmt::format("{}[{}]", path, index);
}

// NUL bytes are never valid JSON (and the reader stops at them); nesting far beyond anything a
// scenario needs is refused before the reader recurses into it.
std::optional<std::string> refusedBeforeParsing(std::string_view text) {
  const JsonScreen screen = screenJson(text, kDeepestNesting);
  switch (screen.problem) {
    case JsonScreen::Problem::nulByte:
      // An offset of 0 is reported as byte 1, which matches the count from one that the JSON
      // library uses in its own parse errors.
      return fmt::format("The scenario is not valid JSON (byte {}).", screen.offset + 1);
    case JsonScreen::Problem::tooDeep:
      return fmt::format("The scenario nests deeper than {} levels.", kDeepestNesting);
    case JsonScreen::Problem::none:
      break;
  }
  return std::nullopt;
}

// Returns a reference into the document, not a copy, so the document has to outlive every use of
// the result.
const json::object_t& object(const json& value, const std::string& path) {
  if (!value.is_object()) fail(path, "must be an object.");
  return value.get_ref<const json::object_t&>();
}

// The size is checked here, before the caller reads any entry, so an oversized list costs no
// per-entry work.
const json::array_t& list(const json& value, const std::string& path, std::size_t most) {
  if (!value.is_array()) fail(path, "must be a list.");
  const auto& items = value.get_ref<const json::array_t&>();
  if (items.size() > most) fail(path, fmt::format("must hold at most {} entries.", most));
  return items;
}

// The members of one object, checked against the names it may hold.
class Members {
 public:
  // `object_` is declared before `path_` and is therefore initialised first, while `path` still
  // holds its text for a possible error. Swapping the two fields would read `path` after it was
  // moved from.
  Members(const json& value, std::string path, std::initializer_list<std::string_view> allowed)
      : object_(object(value, path)), path_(std::move(path)) {
    // Unknown names are refused because the readers only look up names they know: a misspelt
    // optional member would otherwise be ignored and its default used unnoticed.
    for (const auto& [key, unused] : object_) {
      if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
        fail(member(path_, key), "this member is unknown.");
      }
    }
  }

  // Gives nullptr only for an absent member. One that is present with the value null is found, and
  // `scenario` relies on the difference for "wifi".
  const json* find(std::string_view key) const {
    const auto it = object_.find(std::string(key));
    return it == object_.end() ? nullptr : &it->second;
  }
  const json& require(std::string_view key) const {
    const json* value = find(key);
    if (value == nullptr) fail(member(path_, key), "this member is required.");
    return *value;
  }
  std::string path(std::string_view key) const { return member(path_, key); }
  const std::string& path() const { return path_; }

 private:
  // Refers to the value passed in, so a Members object must not outlive the JSON document.
  const json::object_t& object_;
  std::string path_;
};

std::optional<double> number(const json& value) {
  if (!value.is_number()) return std::nullopt;
  const double n = value.get<double>();
  if (!std::isfinite(n)) return std::nullopt;
  return n;
}

// Both ends of the range are allowed. The limit is cast to a whole number only for the message, so
// that it prints without a fraction or an exponent.
double seconds(const json& value, const std::string& path) {
  const std::optional<double> n = number(value);
  if (!n || *n < 0 || *n > Scenario::kLongestRun) {
    fail(path, fmt::format("must be a number of seconds from 0 to {}.",
                           static_cast<long long>(Scenario::kLongestRun)));
  }
  return *n;
}

// Reads a whole number however the JSON library stored it, leaving `n` empty when the value has
// the wrong type or cannot be held. One test at the end then covers both the missing value and the
// range.
long long integer(const json& value, const std::string& path, long long lowest, long long highest,
                  std::string_view what = "an integer") {
  std::optional<long long> n;
  // This test has to come first, because is_number_integer is also true for unsigned values.
  if (value.is_number_unsigned()) {
    // Unsigned values beyond the signed range are out of every range asked for here.
    const auto u = value.get<std::uint64_t>();
    // The check for a negative `highest` protects the cast, which would turn -1 into the largest
    // unsigned number and let everything through.
    if (highest >= 0 && u <= static_cast<std::uint64_t>(highest)) n = static_cast<long long>(u);
  } else if (value.is_number_integer()) {
    n = value.get<long long>();
  } else if (value.is_number_float()) {
    const double d = value.get<double>();
    // A float counts when it has no fraction: 5.0 is read as 5, 5.5 is refused. Below 1e15 a
    // double holds whole numbers exactly and the cast cannot overflow.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) {
      n = static_cast<long long>(d);
    }
  }
  if (!n || *n < lowest || *n > highest) {
    fail(path, fmt::format("must be {} from {} to {}.", what, lowest, highest));
  }
  return *n;
}

bool boolean(const json& value, const std::string& path) {
  if (!value.is_boolean()) fail(path, "must be true or false.");
  return value.get<bool>();
}

// An empty text is accepted here; members that need content go through `nonEmptyText`. The
// reference points into the document.
const std::string& text(const json& value, const std::string& path) {
  if (!value.is_string()) fail(path, "must be a text.");
  return value.get_ref<const std::string&>();
}

std::string nonEmptyText(const json& value, const std::string& path) {
  // A value that is not a string is read as an empty one, which keeps the call valid until the
  // next line refuses it. The trimmed text is both what is tested and what is returned.
  std::string t = trimmed(value.is_string() ? value.get_ref<const std::string&>() : "");
  if (!value.is_string() || t.empty()) fail(path, "must be a non-empty text.");
  return t;
}

ScenarioWindow window(const json& value, const std::string& path) {
  const Members m(value, path, {"from", "to"});
  ScenarioWindow w;
  w.from = seconds(m.require("from"), m.path("from"));
  if (const json* to = m.find("to")) {
    w.to = seconds(*to, m.path("to"));
    // Equal bounds are accepted: from 5 to 5 passes, from 5 to 4 fails. Without "to" the window
    // has no end.
    if (*w.to < w.from) fail(m.path("to"), "must not be before \u201Cfrom\u201D.");
  }
  return w;
}

// Windows keep the order of the document and may overlap; nothing here sorts or merges them.
std::vector<ScenarioWindow> windows(const json& value, const std::string& path) {
  std::vector<ScenarioWindow> out;
  const auto& items = list(value, path, kMostEntries);
  for (std::size_t i = 0; i < items.size(); ++i) out.push_back(window(items[i], element(path, i)));
  return out;
}

// A slot list as the assignment operation takes it: ids 1…6 at most once each, and no keypad
// or signal in two slots (the engine would refuse the whole list).
std::vector<Slot> slots(const json& value, const std::string& path) {
  std::vector<Slot> out;
  // Each of these maps leads from a value to the index of the entry that used it first, so that
  // the message about a duplicate can name that entry.
  std::map<std::string, std::size_t> devices;
  std::map<std::string, std::size_t> beacons;
  std::map<int, std::size_t> ids;
  const auto& items = list(value, path, kSlotCount);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string at = element(path, i);
    const Members m(items[i], at, {"id", "device", "deviceName", "beacon", "beaconName"});
    Slot slot(
        static_cast<int>(integer(m.require("id"), m.path("id"), 1, kSlotCount, "a slot number")));
    if (!ids.emplace(slot.id, i).second) {
      fail(m.path("id"), fmt::format("slot {} is listed twice.", slot.id));
    }
    if (const json* v = m.find("device")) {
      // Normalised before the comparison below, so that the same address in two spellings still
      // counts as one keypad.
      slot.device = Accessory::normalizedAddress(text(*v, m.path("device")));
    }
    if (const json* v = m.find("deviceName")) slot.deviceName = text(*v, m.path("deviceName"));
    if (const json* v = m.find("beacon")) slot.beacon = upper(trimmed(text(*v, m.path("beacon"))));
    if (const json* v = m.find("beaconName")) slot.beaconName = text(*v, m.path("beaconName"));
    // An empty device means that the slot has no keypad, and several slots may be in that state,
    // so only filled ones are compared. Beacons follow the same rule.
    if (!slot.device.empty()) {
      const auto [it, added] = devices.emplace(slot.device, i);
      if (!added) {
        fail(m.path("device"), fmt::format("{} has the same keypad.", element(path, it->second)));
      }
    }
    if (!slot.beacon.empty()) {
      const auto [it, added] = beacons.emplace(slot.beacon, i);
      if (!added) {
        fail(m.path("beacon"), fmt::format("{} has the same signal.", element(path, it->second)));
      }
    }
    out.push_back(std::move(slot));
  }
  return out;
}

ScenarioKeypad keypad(const json& value, const std::string& path) {
  const Members m(value, path,
                  {"name", "address", "peripheral", "kind", "rssi", "jitter", "advertises",
                   "connected", "presses", "battery"});
  ScenarioKeypad k;
  k.name = nonEmptyText(m.require("name"), m.path("name"));
  // The address is normalised before it is checked and stored. `keypads` compares the stored form,
  // and a derived identifier is made from it.
  k.address = Accessory::normalizedAddress(text(m.require("address"), m.path("address")));
  if (!Accessory::isNormalizedAddress(k.address)) {
    fail(m.path("address"), "must be a Bluetooth address such as \u201CD4:3A:2C:10:00:01\u201D.");
  }
  if (const json* v = m.find("peripheral")) {
    const std::optional<Uuid> id = Uuid::parse(text(*v, m.path("peripheral")));
    if (!id) {
      fail(m.path("peripheral"),
           "must be a UUID such as \u201C5B3C1F7E-2A4D-4E8B-9C61-0D7F3A2B8E45\u201D.");
    }
    k.peripheral = *id;
  } else {
    // Uses the normalised address, so writing the same address differently in the document does
    // not change the identifier.
    k.peripheral = Uuid::fromName(kKeypadNamespace, k.address);
  }
  if (const json* v = m.find("kind")) {
    const std::string& kind = text(*v, m.path("kind"));
    if (kind == "classic") {
      k.kind = ScenarioKeypadKind::classic;
    } else if (kind == "ble-hid") {
      k.kind = ScenarioKeypadKind::bleHid;
    } else {
      fail(m.path("kind"), "must be \u201Cclassic\u201D or \u201Cble-hid\u201D.");
    }
  }
  if (const json* v = m.find("rssi")) {
    // The signal is either one fixed number or a list of points over time, from which `rssiAt`
    // interpolates.
    if (v->is_array()) {
      const auto& items = list(*v, m.path("rssi"), kMostEntries);
      for (std::size_t i = 0; i < items.size(); ++i) {
        const Members point(items[i], element(m.path("rssi"), i), {"at", "dbm"});
        k.rssiPoints.push_back(
            {seconds(point.require("at"), point.path("at")),
             static_cast<int>(integer(point.require("dbm"), point.path("dbm"), -127, 20))});
      }
      // `rssiAt` walks the points in time order. The stable sort keeps points with equal times as
      // listed, so a pair at one moment describes a jump in the intended direction.
      std::stable_sort(k.rssiPoints.begin(), k.rssiPoints.end(),
                       [](const auto& a, const auto& b) { return a.at < b.at; });
      // The fixed value is set to the first point as well, so code that reads `rssi` alone sees
      // the starting signal. An empty list leaves the default.
      if (!k.rssiPoints.empty()) k.rssi = k.rssiPoints.front().dbm;
    } else {
      k.rssi = static_cast<int>(integer(*v, m.path("rssi"), -127, 20));
    }
  }
  if (const json* v = m.find("jitter")) {
    k.jitter = static_cast<int>(integer(*v, m.path("jitter"), 0, 40));
  }
  if (const json* v = m.find("advertises")) k.advertises = boolean(*v, m.path("advertises"));
  if (const json* v = m.find("connected")) {
    k.connected = windows(*v, m.path("connected"));
  } else {
    // Leaving out "connected" means one window from the start without an end. An empty list is
    // different: it gives no window at all.
    k.connected = {ScenarioWindow{0, std::nullopt}};
  }
  if (const json* v = m.find("presses")) {
    const auto& items = list(*v, m.path("presses"), kMostPresses);
    for (std::size_t i = 0; i < items.size(); ++i) {
      k.presses.push_back(seconds(items[i], element(m.path("presses"), i)));
    }
    // Equal press times cannot be told apart, so an unstable sort is enough here. Duplicates are
    // kept.
    std::sort(k.presses.begin(), k.presses.end());
  }
  if (const json* v = m.find("battery")) {
    const auto& items = list(*v, m.path("battery"), kMostEntries);
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Members point(items[i], element(m.path("battery"), i), {"at", "level"});
      k.battery.push_back(
          {seconds(point.require("at"), point.path("at")),
           static_cast<int>(integer(point.require("level"), point.path("level"), 0, 100))});
    }
    // Order matters for points at the same time. With levels 80 at 0 s, 80 at 10 s and 20 at 10 s,
    // `batteryAt` stays at 80 up to 10 s and then drops to 20; with the last two exchanged it
    // would slope down to 20 instead.
    std::stable_sort(k.battery.begin(), k.battery.end(),
                     [](const auto& a, const auto& b) { return a.at < b.at; });
  }
  return k;
}

std::vector<ScenarioKeypad> keypads(const json& value, const std::string& path) {
  std::vector<ScenarioKeypad> out;
  std::map<std::string, std::size_t> addresses;
  std::map<Uuid, std::size_t> peripherals;
  const auto& items = list(value, path, kMostKeypads);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string at = element(path, i);
    ScenarioKeypad k = keypad(items[i], at);
    // emplace leaves an existing entry alone, so `it` points at the earlier keypad with this
    // address and the message can name it.
    if (const auto [it, added] = addresses.emplace(k.address, i); !added) {
      fail(member(at, "address"),
           fmt::format("{} has the same address.", element(path, it->second)));
    }
    // Checked separately from the address, because a "peripheral" written in the document can
    // repeat an identifier even when the addresses differ.
    if (const auto [it, added] = peripherals.emplace(k.peripheral, i); !added) {
      fail(member(at, "peripheral"),
           fmt::format("{} has the same identifier.", element(path, it->second)));
    }
    out.push_back(std::move(k));
  }
  return out;
}

std::vector<ScenarioBluetoothChange> bluetooth(const json& value, const std::string& path) {
  std::vector<ScenarioBluetoothChange> out;
  const auto& items = list(value, path, kMostEntries);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Members m(items[i], element(path, i), {"at", "state"});
    ScenarioBluetoothChange change;
    change.at = seconds(m.require("at"), m.path("at"));
    // The range check runs before the cast, so only 0 to 5 can become a BleState. A change to that
    // enumeration's values has to be matched here.
    change.state = static_cast<BleState>(
        integer(m.require("state"), m.path("state"), 0, 5, "a Bluetooth state"));
    out.push_back(change);
  }
  // Two changes at the same time stay in document order, so the one listed later also comes later
  // in the result.
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.at < b.at; });
  return out;
}

ScenarioAdvertisers advertisers(const json& value, const std::string& path) {
  const Members m(value, path, {"count", "rssi"});
  ScenarioAdvertisers a;
  if (const json* v = m.find("count")) {
    a.count = static_cast<int>(integer(*v, m.path("count"), 0, kMostAdvertisers));
  }
  if (const json* v = m.find("rssi")) {
    const std::string at = m.path("rssi");
    // The length is checked before the elements are read, because indexing a constant JSON array
    // past its end is undefined.
    if (!v->is_array() || v->size() != 2) {
      fail(at, "must be a list of two signals, the weakest and the strongest.");
    }
    a.minimum = static_cast<int>(integer((*v)[0], element(at, 0), -127, 20));
    a.maximum = static_cast<int>(integer((*v)[1], element(at, 1), -127, 20));
    // Signals are negative dBm values, so the weaker one is the smaller number: -90 then -50
    // passes, -50 then -90 is refused. Equal values are allowed.
    if (a.minimum > a.maximum) fail(at, "the first signal must not be stronger than the second.");
  }
  return a;
}

ScenarioWifi wifi(const json& value, const std::string& path) {
  const Members m(value, path,
                  {"power", "band", "channel", "width", "rssi", "noise", "rate", "phy", "security",
                   "ssid", "bssid", "country", "noiseBursts"});
  // Every member is optional, and one that is left out keeps the default from ScenarioWifi.
  ScenarioWifi w;
  if (const json* v = m.find("power")) w.power = boolean(*v, m.path("power"));
  if (const json* v = m.find("band")) w.band = integer(*v, m.path("band"), 0, 255);
  if (const json* v = m.find("channel")) w.channel = integer(*v, m.path("channel"), 0, 255);
  if (const json* v = m.find("width")) w.width = integer(*v, m.path("width"), 0, 255);
  if (const json* v = m.find("rssi")) w.rssi = integer(*v, m.path("rssi"), -127, 0);
  if (const json* v = m.find("noise")) w.noise = integer(*v, m.path("noise"), -127, 0);
  if (const json* v = m.find("rate")) {
    // The rate may have a fraction, so it goes through `number` and gets its own range check
    // instead of using `integer`.
    const std::optional<double> rate = number(*v);
    if (!rate || *rate < 0 || *rate > kFastestRate) {
      fail(m.path("rate"),
           fmt::format("must be a number from 0 to {}.", static_cast<long long>(kFastestRate)));
    }
    w.rate = *rate;
  }
  if (const json* v = m.find("phy")) w.phy = integer(*v, m.path("phy"), 0, 255);
  if (const json* v = m.find("security")) w.security = integer(*v, m.path("security"), -1, 255);
  if (const json* v = m.find("ssid")) w.ssid = text(*v, m.path("ssid"));
  if (const json* v = m.find("bssid")) w.bssid = text(*v, m.path("bssid"));
  if (const json* v = m.find("country")) w.country = text(*v, m.path("country"));
  if (const json* v = m.find("noiseBursts")) {
    const std::string at = m.path("noiseBursts");
    const auto& items = list(*v, at, kMostEntries);
    for (std::size_t i = 0; i < items.size(); ++i) {
      // The bounds are read here and not through `window`, which would refuse "noise" as an
      // unknown member.
      const Members b(items[i], element(at, i), {"from", "to", "noise"});
      ScenarioNoiseBurst burst;
      burst.window.from = seconds(b.require("from"), b.path("from"));
      if (const json* to = b.find("to")) {
        burst.window.to = seconds(*to, b.path("to"));
        if (*burst.window.to < burst.window.from) {
          fail(b.path("to"), "must not be before \u201Cfrom\u201D.");
        }
      }
      burst.noise = static_cast<int>(integer(b.require("noise"), b.path("noise"), -127, 0));
      w.noiseBursts.push_back(burst);
    }
  }
  return w;
}

std::vector<ScenarioNetwork> networks(const json& value, const std::string& path) {
  std::vector<ScenarioNetwork> out;
  const auto& items = list(value, path, kMostEntries);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Members m(items[i], element(path, i), {"channel", "band", "rssi"});
    ScenarioNetwork n;
    // A network must name a channel of at least 1, whereas the channel in "wifi" may also be 0.
    n.channel = integer(m.require("channel"), m.path("channel"), 1, 255);
    if (const json* v = m.find("band")) n.band = integer(*v, m.path("band"), 0, 255);
    n.rssi = integer(m.require("rssi"), m.path("rssi"), -127, 0);
    out.push_back(n);
  }
  return out;
}

std::vector<ScenarioAction> actions(const json& value, const std::string& path) {
  std::vector<ScenarioAction> out;
  const auto& items = list(value, path, kMostActions);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string at = element(path, i);
    const Members m(items[i], at, {"at", "markPosition", "assign", "survey", "stop"});
    ScenarioAction action;
    action.at = seconds(m.require("at"), m.path("at"));
    // Counts which members are present, whatever their values. An entry with "survey" set to false
    // therefore counts as a survey here and is refused further down, with a message about that
    // member.
    const int kinds = (m.find("markPosition") ? 1 : 0) + (m.find("assign") ? 1 : 0) +
                      (m.find("survey") ? 1 : 0) + (m.find("stop") ? 1 : 0);
    if (kinds != 1) {
      fail(at,
           "must hold exactly one of \u201CmarkPosition\u201D, \u201Cassign\u201D, "
           "\u201Csurvey\u201D and \u201Cstop\u201D.");
    }
    if (const json* v = m.find("markPosition")) {
      action.kind = ScenarioAction::Kind::markPosition;
      action.position = nonEmptyText(*v, m.path("markPosition"));
    } else if (const json* v = m.find("assign")) {
      action.kind = ScenarioAction::Kind::assign;
      action.slots = slots(*v, m.path("assign"));
    } else if (const json* v = m.find("survey")) {
      action.kind = ScenarioAction::Kind::survey;
      // False is refused because the entry would then name an action and ask for nothing.
      if (!boolean(*v, m.path("survey"))) fail(m.path("survey"), "must be true.");
    } else {
      // Exactly one kind is present and the other three are ruled out, so this must be "stop" and
      // `require` finds it.
      action.kind = ScenarioAction::Kind::stop;
      if (!boolean(m.require("stop"), m.path("stop"))) fail(m.path("stop"), "must be true.");
    }
    out.push_back(std::move(action));
  }
  // Actions given for the same second keep the order in which the document lists them.
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.at < b.at; });
  return out;
}

Scenario scenario(const json& document) {
  // Thrown directly, since `fail` would print an empty path and a colon before the message.
  if (!document.is_object()) throw Fault{"The scenario must be a JSON object."};
  const Members m(document, "",
                  {"seed", "start", "bluetooth", "reportFailures", "reportLatency", "keypads",
                   "slots", "advertisers", "wifi", "networks", "actions"});
  Scenario s;
  if (const json* v = m.find("seed")) {
    // `integer` returns a signed number and cannot carry the upper half of the seed's range, so
    // the seed is checked by hand. The library keeps literals above 18446744073709551615 as
    // floats, which fail this test, as does 5.0.
    if (!v->is_number_integer() || (!v->is_number_unsigned() && v->get<std::int64_t>() < 0)) {
      fail("seed", "must be a whole number from 0 to 18446744073709551615.");
    }
    s.seed = v->is_number_unsigned() ? v->get<std::uint64_t>()
                                     : static_cast<std::uint64_t>(v->get<std::int64_t>());
  }
  if (const json* v = m.find("start")) {
    // A value that is not a string becomes an empty result, so a wrong type and an unreadable time
    // share one message.
    const std::optional<TimePoint> start =
        v->is_string() ? parseInternetTime(v->get_ref<const std::string&>()) : std::nullopt;
    if (!start) fail("start", "must be a UTC time such as \u201C2027-03-14T09:00:00Z\u201D.");
    s.start = *start;
  }
  if (const json* v = m.find("bluetooth")) s.bluetooth = bluetooth(*v, "bluetooth");
  if (const json* v = m.find("reportFailures")) s.reportFailures = windows(*v, "reportFailures");
  if (const json* v = m.find("reportLatency")) {
    const std::optional<double> latency = number(*v);
    if (!latency || *latency < 0 || *latency > kLongestLatency) {
      fail("reportLatency", "must be a number of seconds from 0 to 60.");
    }
    s.reportLatency = *latency;
  }
  // The only top-level member that is required, though its list may be empty.
  s.keypads = keypads(m.require("keypads"), "keypads");
  if (const json* v = m.find("slots")) s.slots = slots(*v, "slots");
  if (const json* v = m.find("advertisers")) s.advertisers = advertisers(*v, "advertisers");
  if (const json* v = m.find("wifi")) {
    // An explicit null removes the Wi-Fi link, while leaving the member out keeps whatever a
    // default Scenario holds.
    if (v->is_null()) {
      s.wifi.reset();
    } else {
      s.wifi = wifi(*v, "wifi");
    }
  }
  if (const json* v = m.find("networks")) s.networks = networks(*v, "networks");
  if (const json* v = m.find("actions")) s.actions = actions(*v, "actions");
  return s;
}

}  // namespace

ScenarioParse Scenario::parse(std::string_view text) {
  try {
    if (text.size() > kLargestDocument) return ScenarioError{"The scenario is larger than 4 MiB."};
    // A name in a scenario written in another encoding reads with U+FFFD in its place.
    std::string repaired;
    if (!isValidUTF8(text)) {
      repaired = decodeUTF8(text);
      // `text` now views `repaired`, which is declared outside this block so that it lives until
      // parsing is over.
      text = repaired;
    }
    // Must run before json::parse, whose own recursion or early stop the screening is there to
    // prevent.
    if (auto refused = refusedBeforeParsing(text)) return ScenarioError{*refused};
    json document;
    try {
      document = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
      return ScenarioError{fmt::format("The scenario is not valid JSON (byte {}).", e.byte)};
    }
    return scenario(document);
  } catch (const Fault& fault) {
    return ScenarioError{fault.message};
  } catch (const std::exception&) {
    // Only running out of memory gets here; the document is refused rather than the program.
    return ScenarioError{"The scenario could not be read."};
  }
}

ScenarioParse Scenario::load(const std::filesystem::path& file) {
  const auto failure = [&file](int error) {
    return ScenarioError{fmt::format("Could not read the scenario \u201C{}\u201D: {}.",
                                     file.string(), readErrorReason(error))};
  };
  auto opened = openRegularFile(file.string());
  // The variant holds either an error number or the open stream; the stream is taken out only
  // after the error has been ruled out.
  if (const int* error = std::get_if<int>(&opened)) return failure(*error);
  const FileStream stream = std::move(std::get<FileStream>(opened));
  std::string text;
  char buffer[65536];
  // One byte past the limit is enough for `parse` to refuse the document.
  while (text.size() <= kLargestDocument) {
    // A file of exactly 4 MiB fills the buffer 64 times and is still within the limit, so a 65th
    // read follows. It returns 0 at the end of the file, or brings the extra bytes that make
    // `parse` refuse the text.
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, stream.get());
    text.append(buffer, n);
    // A short read means the end of the file or an error; ferror tells them apart after the loop.
    if (n < sizeof buffer) break;
  }
  // EIO stands in when errno holds nothing, so the message still gives a reason.
  if (std::ferror(stream.get())) return failure(errno != 0 ? errno : EIO);
  return parse(text);
}

const Scenario& Scenario::builtIn() {
  // Parsed once, on the first call, and kept until the program ends, so the returned reference
  // stays valid. The language makes this initialisation safe when several threads call at once.
  static const Scenario scenario = [] {
    ScenarioParse parsed = parse(builtInScenarioText());
    if (auto* s = std::get_if<Scenario>(&parsed)) return std::move(*s);
    // The built-in text is checked by the tests; an empty room beats no program.
    return Scenario{};
  }();
  return scenario;
}

// Interpolates linearly between the points around `t`, and holds the first level before them and
// the last level after them. Without points there is no level. Requires `battery` sorted by time,
// as `keypad` leaves it.
std::optional<int> ScenarioKeypad::batteryAt(double t) const {
  if (battery.empty()) return std::nullopt;
  if (t <= battery.front().at) return battery.front().level;
  for (std::size_t i = 1; i < battery.size(); ++i) {
    const ScenarioBatteryPoint& a = battery[i - 1];
    const ScenarioBatteryPoint& b = battery[i];
    // Past this line `t` lies after `a` and no later than `b`, because earlier points were already
    // skipped, so the division below has a positive divisor.
    if (t > b.at) continue;
    if (b.at <= a.at) return b.level;
    const double share = (t - a.at) / (b.at - a.at);
    // With 100 at 0 s and 50 at 100 s, a `t` of 25 gives a share of 0.25 and 87.5, which lround
    // takes to 88.
    return static_cast<int>(std::lround(a.level + share * (b.level - a.level)));
  }
  return battery.back().level;
}

// Works like `batteryAt`, but falls back to the fixed `rssi` when there are no points. The jitter
// is not added here.
int ScenarioKeypad::rssiAt(double t) const {
  if (rssiPoints.empty()) return rssi;
  if (t <= rssiPoints.front().at) return rssiPoints.front().dbm;
  for (std::size_t i = 1; i < rssiPoints.size(); ++i) {
    const ScenarioSignalPoint& a = rssiPoints[i - 1];
    const ScenarioSignalPoint& b = rssiPoints[i];
    if (t > b.at) continue;
    if (b.at <= a.at) return b.dbm;
    const double share = (t - a.at) / (b.at - a.at);
    // lround takes halves away from zero, so towards the weaker signal: from -60 at 0 s to -70 at
    // 4 s, a `t` of 1 gives -62.5 and returns -63.
    return static_cast<int>(std::lround(a.dbm + share * (b.dbm - a.dbm)));
  }
  return rssiPoints.back().dbm;
}

// Finds the latest moment the scenario mentions, in seconds, or 0 when it mentions none. A keypad
// connected from 0 without an end, a press at 12.5 and an action at 30 give 30.
double Scenario::horizon() const {
  double latest = 0;
  const auto note = [&latest](double t) { latest = std::max(latest, t); };
  const auto noteWindow = [&note](const ScenarioWindow& w) {
    note(w.from);
    // A window without an end counts only by its start, so it does not stretch the result.
    if (w.to) note(*w.to);
  };
  for (const auto& change : bluetooth) note(change.at);
  for (const auto& w : reportFailures) noteWindow(w);
  for (const auto& k : keypads) {
    for (const auto& w : k.connected) noteWindow(w);
    for (double press : k.presses) note(press);
    for (const auto& point : k.battery) note(point.at);
    for (const auto& point : k.rssiPoints) note(point.at);
  }
  if (wifi) {
    for (const auto& burst : wifi->noiseBursts) noteWindow(burst.window);
  }
  for (const auto& action : actions) note(action.at);
  return latest;
}

}  // namespace veltrow
