#include "alerts/alert_preferences.h"

#include <gtest/gtest.h>

#include <string>

namespace veltrow {
namespace {

AlertPreferences loaded(const std::string& stored) {
  MemoryPreferences preferences;
  preferences.setData(AlertPreferences::kKey, Bytes(stored.begin(), stored.end()));
  return AlertPreferences::load(preferences);
}

TEST(AlertPreferences, SavedSettingsComeBack) {
  MemoryPreferences preferences;
  EXPECT_EQ(AlertPreferences::load(preferences), AlertPreferences{}) << "nothing stored";
  const AlertPreferences chosen{{false, SoundMode::repeat}, {-90, -82, 3, 15}};
  chosen.save(preferences);
  EXPECT_EQ(AlertPreferences::load(preferences), chosen);
  const Bytes stored = *preferences.data(AlertPreferences::kKey);
  EXPECT_EQ(std::string(stored.begin(), stored.end()),
            R"({"fallDb":15,"notify":false,"recoveredDbm":-82,"sound":"repeat","weakDbm":-90})");
}

TEST(AlertPreferences, UnusableValuesGiveTheDefaults) {
  const AlertPreferences defaults;
  const struct {
    const char* stored;
    AlertPreferences expected;
  } cases[] = {
      {"not json", defaults},
      {"[]", defaults},
      {R"({"notify":"no","sound":"loud"})", defaults},
      {R"({"sound":"off"})", {{true, SoundMode::off}, {}}},
      {R"({"weakDbm":-80,"recoveredDbm":-85})", defaults},  // recovery below the warning
      {R"({"weakDbm":-80,"recoveredDbm":-80})", defaults},
      {R"({"weakDbm":-128,"recoveredDbm":-80})", defaults},
      {R"({"weakDbm":-90,"recoveredDbm":1})", defaults},
      {R"({"weakDbm":-90})", defaults},  // both or neither
      {R"({"weakDbm":-90.5,"recoveredDbm":-80})", defaults},
      {R"({"weakDbm":-127,"recoveredDbm":0})", {{}, {-127, 0, 3}}},
      {R"({"fallDb":0})", defaults},
      {R"({"fallDb":101})", defaults},
      {R"({"fallDb":"12"})", defaults},
      {R"({"fallDb":20})", {{}, {-85, -80, 3, 20}}},
  };
  for (const auto& c : cases) EXPECT_EQ(loaded(c.stored), c.expected) << c.stored;
}

}  // namespace
}  // namespace veltrow
