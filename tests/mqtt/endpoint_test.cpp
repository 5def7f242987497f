#include "mqtt/endpoint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace veltrow::mqtt {
namespace {

TEST(Url, ReadsTheFormsAUserWrites) {
  struct Case {
    const char* url;
    Endpoint expected;
  };
  const Case cases[] = {
      {"mqtt://broker.local", {false, "broker.local", 1883, ""}},
      {"mqtts://broker.local", {true, "broker.local", 8883, ""}},
      {"MQTT://127.0.0.5:1884/", {false, "127.0.0.5", 1884, ""}},
      {"mqtts://hall@broker:8884", {true, "broker", 8884, "hall"}},
      {"mqtts://td%40venue@broker", {true, "broker", 8883, "td@venue"}},
      {"mqtt://[::1]:1883", {false, "::1", 1883, ""}},
  };
  for (const Case& c : cases) {
    const auto parsed = parseUrl(c.url);
    ASSERT_TRUE(std::holds_alternative<Endpoint>(parsed)) << c.url;
    EXPECT_EQ(std::get<Endpoint>(parsed), c.expected) << c.url;
  }
  EXPECT_EQ(std::get<Endpoint>(parseUrl("mqtts://hall@broker")).text(), "mqtts://hall@broker:8883");
  EXPECT_EQ(std::get<Endpoint>(parseUrl("mqtt://[::1]")).text(), "mqtt://[::1]:1883");
}

TEST(Url, RefusesWhatCannotBeABroker) {
  for (const char* url : {"broker:1883", "http://broker", "mqtt://", "mqtt://broker:0",
                          "mqtt://broker:65536", "mqtt://broker:", "mqtt://broker/topic",
                          "mqtt://bro ker", "mqtt://[::1", "mqtt://@broker", "mqtt://a%zzb@broker"}) {
    EXPECT_TRUE(std::holds_alternative<SettingsError>(parseUrl(url))) << url;
  }
}

TEST(Url, APasswordInTheAddressIsRefusedWithoutRepeatingIt) {
  // Also written as "%3A", which would otherwise show in every status line as the user name.
  for (const char* url : {"mqtts://hall:Secret-1@broker", "mqtts://hall%3ASecret-1@broker",
                          "mqtts://hall%3aSecret-1@broker"}) {
    const auto parsed = parseUrl(url);
    ASSERT_TRUE(std::holds_alternative<SettingsError>(parsed)) << url;
    const std::string& message = std::get<SettingsError>(parsed).message;
    EXPECT_EQ(message.find("Secret-1"), std::string::npos) << url;
    EXPECT_NE(message.find("--mqtt-password-file"), std::string::npos) << url;
  }
}

TEST(Password, FromTheFileFirstThenTheEnvironment) {
  const auto dir = std::filesystem::path(::testing::TempDir());
  const auto file = dir / "veltrow-password";
  {
    std::ofstream out(file);
    out << "from-file\r\nsecond line\n";
  }
  ::setenv("VELTROW_MQTT_PASSWORD", "from-env", 1);
  EXPECT_EQ(std::get<std::optional<std::string>>(readPassword(file.string())), "from-file");
  EXPECT_EQ(std::get<std::optional<std::string>>(readPassword(std::nullopt)), "from-env");
  ::unsetenv("VELTROW_MQTT_PASSWORD");
  EXPECT_EQ(std::get<std::optional<std::string>>(readPassword(std::nullopt)), std::nullopt);

  const auto missing = readPassword((dir / "no-such-file").string());
  ASSERT_TRUE(std::holds_alternative<SettingsError>(missing));
  EXPECT_NE(std::get<SettingsError>(missing).message.find("No such file"), std::string::npos);
  {
    std::ofstream out(file);
  }
  EXPECT_TRUE(std::holds_alternative<SettingsError>(readPassword(file.string())));
}

TEST(PanelName, MustBeOneTopicLevel) {
  EXPECT_FALSE(checkPanelName("Hall A · Beam"));
  for (const char* name : {"", "a/b", "a+b", "a#", "tab\there"})
    EXPECT_TRUE(checkPanelName(name)) << name;
  EXPECT_TRUE(checkPanelName(std::string(65, 'x')));
  EXPECT_FALSE(checkPanelName(hostPanelName()));
}

}  // namespace
}  // namespace veltrow::mqtt
