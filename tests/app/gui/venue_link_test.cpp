#include "app/gui/venue_link.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <filesystem>

namespace veltrow::gui {
namespace {

class RememberedMqtt : public ::testing::Test {
 protected:
  RememberedMqtt()
      : file((std::filesystem::path(::testing::TempDir()) / "veltrow-mqtt-settings.ini").string()) {
    std::filesystem::remove(file);
  }
  std::string file;
  QSettings store{QString::fromStdString(file), QSettings::IniFormat};
};

TEST_F(RememberedMqtt, GivenOptionsAreKeptForTheNextStartAndForgottenOnRequest) {
  const cli::MqttOptions given{.url = "mqtts://hall@venue", .panel = "Hall A", .caFile = "ca.crt",
                               .passwordFile = "/home/td/pw"};
  EXPECT_EQ(rememberedMqttOptions(given, false, false, store), given);
  EXPECT_EQ(rememberedMqttOptions({}, false, false, store), given);
  // A new URL replaces the whole set: a CA of the old broker does not linger.
  const cli::MqttOptions other{.url = "mqtt://other"};
  EXPECT_EQ(rememberedMqttOptions(other, false, false, store), other);
  EXPECT_EQ(rememberedMqttOptions({}, false, false, store), other);
  EXPECT_EQ(rememberedMqttOptions({}, true, false, store), cli::MqttOptions{});
  EXPECT_EQ(rememberedMqttOptions({}, false, false, store), cli::MqttOptions{});
}

TEST_F(RememberedMqtt, SimulatedRunsNeitherReadNorKeepThem) {
  rememberedMqttOptions({.url = "mqtt://venue"}, false, false, store);
  EXPECT_EQ(rememberedMqttOptions({}, false, true, store), cli::MqttOptions{});
  rememberedMqttOptions({.url = "mqtt://demo"}, false, true, store);
  EXPECT_EQ(rememberedMqttOptions({}, false, false, store).url, "mqtt://venue");
}

}  // namespace
}  // namespace veltrow::gui
