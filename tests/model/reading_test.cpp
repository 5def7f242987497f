#include <gtest/gtest.h>

#include "model/accessory.h"
#include "model/advert.h"
#include "model/reading.h"
#include "model/slot.h"

namespace veltrow {
namespace {

const TimePoint kNow{std::chrono::seconds{1'700'000'000}};
const std::string kBeacon = "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0";

AdvertMap advertSeen(double secondsAgo, std::optional<int> strength = -66) {
  Advert a{.id = kBeacon, .name = "Tag", .strength = strength,
           .seen = addSeconds(kNow, -secondsAgo)};
  return {{kBeacon, a}};
}

TEST(ReadingMake, BeaconAgeWindow) {
  const Slot slot(1, "", "", kBeacon, "Tag");
  struct Case {
    double ago;
    bool used;
  };
  for (const Case c : {Case{0.0, true}, Case{5.0, true}, Case{5.001, false}, Case{-0.5, false}}) {
    const Reading r = Reading::make(slot, DeviceMap{}, advertSeen(c.ago), kNow);
    EXPECT_EQ(r.link, Link::signalOnly);
    EXPECT_EQ(r.strength.has_value(), c.used) << c.ago;
    EXPECT_EQ(r.source, c.used ? "Advertisement" : "") << c.ago;
  }
}

TEST(ReadingMake, DeviceCases) {
  const Slot slot(1, "AA:BB", "Pad", kBeacon, "Tag");
  const TimePoint measured = addSeconds(kNow, -1);
  auto device = [](Link link, std::optional<int> s, std::optional<TimePoint> obs) {
    return DeviceMap{{"AA:BB", Accessory{.id = "AA:BB", .name = "Pad", .link = link,
                                         .strength = s, .source = "Mac report",
                                         .strengthObserved = obs}}};
  };
  // Connected with a strength uses it, and the measurement time.
  EXPECT_EQ(Reading::make(slot, device(Link::connected, -50, measured), advertSeen(1), kNow),
            (Reading{Link::connected, -50, "Mac report", measured}));
  // Without a measurement time, now.
  EXPECT_EQ(Reading::make(slot, device(Link::connected, -50, std::nullopt), {}, kNow).observed,
            kNow);
  // Connected without a strength falls back to the advertisement.
  EXPECT_EQ(Reading::make(slot, device(Link::connected, std::nullopt, std::nullopt),
                          advertSeen(1), kNow),
            (Reading{Link::connected, -66, "Advertisement", addSeconds(kNow, -1)}));
  // Disconnected never falls back.
  EXPECT_EQ(Reading::make(slot, device(Link::disconnected, -50, std::nullopt), advertSeen(1), kNow),
            (Reading{Link::disconnected, std::nullopt, "", std::nullopt}));
  // Unknown entry keeps its link and falls back.
  EXPECT_EQ(Reading::make(slot, device(Link::unknown, std::nullopt, std::nullopt), advertSeen(1),
                          kNow).link,
            Link::unknown);
  // No report: unknown with the beacon's strength.
  const Reading noReport = Reading::make(slot, std::nullopt, advertSeen(1), kNow);
  EXPECT_EQ(noReport, (Reading{Link::unknown, -66, "Advertisement", addSeconds(kNow, -1)}));
  // Missing from the report, no fresh beacon.
  EXPECT_EQ(Reading::make(slot, DeviceMap{}, advertSeen(9), kNow),
            (Reading{Link::unknown, std::nullopt, "", std::nullopt}));
}

TEST(ReadingMake, UnassignedAndStrengthlessAdvert) {
  EXPECT_EQ(Reading::make(Slot(2), DeviceMap{}, advertSeen(1), kNow),
            (Reading{Link::unassigned, std::nullopt, "", std::nullopt}));
  const Slot slot(1, "", "", kBeacon, "Tag");
  EXPECT_EQ(Reading::make(slot, DeviceMap{}, advertSeen(1, std::nullopt), kNow),
            (Reading{Link::signalOnly, std::nullopt, "", std::nullopt}));
}

}  // namespace
}  // namespace veltrow

namespace veltrow {
namespace {

TEST(AccessoryBattery, TheReportsPercentageOrNone) {
  const struct {
    std::optional<std::string> text;
    std::optional<int> level;
  } cases[] = {
      {"85%", 85},  {"85", 85},   {" 7 % ", 7},       {"0%", 0}, {"100%", 100},
      {"101%", {}}, {"-1%", {}},  {"%", {}},          {"", {}},  {"85.5%", {}},
      {"full", {}}, {"85%%", {}}, {std::nullopt, {}},
  };
  for (const auto& c : cases) {
    Accessory device;
    if (c.text) device.properties["device_batteryLevelMain"] = *c.text;
    EXPECT_EQ(device.batteryLevel(), c.level) << c.text.value_or("(none)");
  }
}

TEST(ReadingMake, TheBatteryComesWithEveryLinkStateOfTheEntry) {
  const Slot slot(1, "AA:BB", "Pad", kBeacon, "Tag");
  for (Link link : {Link::connected, Link::disconnected, Link::unknown}) {
    Accessory device{.id = "AA:BB", .name = "Pad", .link = link, .strength = -50};
    device.properties["device_batteryLevelMain"] = "42%";
    EXPECT_EQ(Reading::make(slot, DeviceMap{{"AA:BB", device}}, advertSeen(1), kNow).battery,
              std::optional<int>(42))
        << text(link);
  }
  EXPECT_EQ(Reading::make(slot, std::nullopt, advertSeen(1), kNow).battery, std::nullopt);
  EXPECT_EQ(Reading::make(slot, DeviceMap{}, advertSeen(1), kNow).battery, std::nullopt);
}

}  // namespace
}  // namespace veltrow
