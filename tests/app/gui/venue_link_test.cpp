#include "app/gui/venue_link.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QSettings>
#include <filesystem>
#include <string>
#include <system_error>

namespace veltrow::gui {
namespace {

class RememberedMqtt : public ::testing::Test {
 protected:
  RememberedMqtt() : file((folder.path / "mqtt-settings.ini").string()) {}

  // A fresh folder of its own, so that two runs never share the settings file; removed after
  // the settings, which write on their way out.
  struct Folder {
    Folder() {
      std::string pattern =
          (std::filesystem::path(::testing::TempDir()) / "veltrow-venue-link-XXXXXX").string();
      if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp " << pattern;
      path = pattern;
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
  } folder;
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
