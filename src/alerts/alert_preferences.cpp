/*
 * Turns the alert settings into one JSON object in the preference store and back. Loading starts
 * from the defaults and overwrites a value once it has passed its check, so one bad entry does not
 * cost the user the others. Saving writes all five entries together.
 */
#include "alerts/alert_preferences.h"

#include <nlohmann/json.hpp>

namespace veltrow {
namespace {

using nlohmann::json;

// Indexed by the value of `SoundMode`: `save` writes the word at that index and `load` casts the
// index back, so "repeat" at 2 is `SoundMode::repeat`. Both lists must keep the same order.
constexpr const char* kSounds[] = {"off", "once", "repeat"};

bool usableLevel(const json& value) {
  return value.is_number_integer() && value.get<long long>() >= -127 && value.get<long long>() <= 0;
}

}  // namespace

AlertPreferences AlertPreferences::load(const Preferences& preferences) {
  AlertPreferences out;
  const std::optional<Bytes> stored = preferences.data(kKey);
  if (!stored) return out;
  // With exceptions off, malformed text gives a discarded value, which fails the object test below
  // and leaves the defaults.
  const json doc = json::parse(stored->begin(), stored->end(), nullptr, false);
  if (!doc.is_object()) return out;
  if (const auto it = doc.find("notify"); it != doc.end() && it->is_boolean()) {
    out.alerts.notify = it->get<bool>();
  }
  if (const auto it = doc.find("sound"); it != doc.end() && it->is_string()) {
    for (std::size_t i = 0; i < std::size(kSounds); ++i) {
      if (it->get_ref<const std::string&>() == kSounds[i])
        out.alerts.sound = static_cast<SoundMode>(i);
    }
  }
  // Taken as a pair or not at all: −85 with −85 is refused, since recovery must lie strictly above
  // weak.
  const auto weak = doc.find("weakDbm");
  const auto recovered = doc.find("recoveredDbm");
  if (weak != doc.end() && recovered != doc.end() && usableLevel(*weak) &&
      usableLevel(*recovered) && recovered->get<int>() > weak->get<int>()) {
    out.weakSignal.weakDbm = weak->get<int>();
    out.weakSignal.recoveredDbm = recovered->get<int>();
  }
  if (const auto it = doc.find("fallDb"); it != doc.end() && it->is_number_integer() &&
                                          it->get<long long>() >= 1 && it->get<long long>() <= 100) {
    out.weakSignal.fallDb = it->get<int>();
  }
  return out;
}

void AlertPreferences::save(Preferences& preferences) const {
  const json doc{{"notify", alerts.notify},
                 {"sound", kSounds[static_cast<std::size_t>(alerts.sound)]},
                 {"weakDbm", weakSignal.weakDbm},
                 {"recoveredDbm", weakSignal.recoveredDbm},
                 {"fallDb", weakSignal.fallDb}};
  const std::string text = doc.dump();
  preferences.setData(kKey, Bytes(text.begin(), text.end()));
}

}  // namespace veltrow
