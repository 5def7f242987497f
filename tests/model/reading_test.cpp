/*
 * Checks how Reading::make settles a slot's link, strength, source, time and battery from a device
 * report and the adverts seen, how battery text becomes a level, and how SampleWindow drops
 * samples outside a time range. The Reading cases build adverts by age relative to kNow, which is
 * also passed in as the current time, so results do not depend on the clock. The window cases
 * build samples at offsets from kStart and compare what remains with listed offsets or with a
 * plain vector that goes through the same steps.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <span>
#include <vector>

#include "model/accessory.h"
#include "model/advert.h"
#include "model/reading.h"
#include "model/sample_window.h"
#include "model/slot.h"

namespace veltrow {
namespace {

const TimePoint kNow{std::chrono::seconds{1'700'000'000}};
const std::string kBeacon = "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0";
const TimePoint kStart{std::chrono::seconds{1'800'000'000}};

// The map key, the advert's id and the beacon given to the slots below are all kBeacon, so the
// lookup finds this advert. A negative age places it after kNow.
AdvertMap advertSeen(double secondsAgo, std::optional<int> strength = -66) {
  Advert a{.id = kBeacon, .name = "Tag", .strength = strength,
           .seen = addSeconds(kNow, -secondsAgo)};
  return {{kBeacon, a}};
}

// The slot has a beacon but no accessory, so the link is signalOnly whether or not the advert is
// recent enough to give a strength.
TEST(ReadingMake, BeaconAgeWindow) {
  const Slot slot(1, "", "", kBeacon, "Tag");
  struct Case {
    double ago;
    bool used;
  };
  // Both ends of the age range count: 0 and 5 seconds are used, 5.001 is too old, and -0.5 is an
  // advert dated half a second after kNow, which is not used either.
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
  // The source is "Mac report" in every device built here, even one without a strength, so an
  // expected source of "Advertisement" or "" shows that the device's own value was not taken.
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

// A slot with neither accessory nor beacon ignores even a fresh advert.
TEST(ReadingMake, UnassignedAndStrengthlessAdvert) {
  EXPECT_EQ(Reading::make(Slot(2), DeviceMap{}, advertSeen(1), kNow),
            (Reading{Link::unassigned, std::nullopt, "", std::nullopt}));
  const Slot slot(1, "", "", kBeacon, "Tag");
  // The advert is fresh but carries no strength, so source and time stay empty as well: they
  // describe a strength and are not filled in without one.
  EXPECT_EQ(Reading::make(slot, DeviceMap{}, advertSeen(1, std::nullopt), kNow),
            (Reading{Link::signalOnly, std::nullopt, "", std::nullopt}));
}

}  // namespace
}  // namespace veltrow

namespace veltrow {
namespace {

TEST(AccessoryBattery, TheReportsPercentageOrNone) {
  // The percent sign is optional and spaces around the number and the sign are accepted. Only
  // whole numbers from 0 to 100 count, so 101, -1, 85.5 and a doubled sign all give no level.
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
    // With no text the property is not set at all, a different case from the empty text in the
    // table, though both give no level.
    if (c.text) device.properties["device_batteryLevelMain"] = *c.text;
    EXPECT_EQ(device.batteryLevel(), c.level) << c.text.value_or("(none)");
  }
}

TEST(ReadingMake, TheBatteryComesWithEveryLinkStateOfTheEntry) {
  const Slot slot(1, "AA:BB", "Pad", kBeacon, "Tag");
  for (Link link : {Link::connected, Link::disconnected, Link::unknown}) {
    // The strength of -50 is dropped for a disconnected device, as DeviceCases shows, but the
    // battery is still reported.
    Accessory device{.id = "AA:BB", .name = "Pad", .link = link, .strength = -50};
    device.properties["device_batteryLevelMain"] = "42%";
    EXPECT_EQ(Reading::make(slot, DeviceMap{{"AA:BB", device}}, advertSeen(1), kNow).battery,
              std::optional<int>(42))
        << text(link);
  }
  // The battery comes from the device entry alone, so a fresh advert cannot supply it when the
  // report or the entry is absent.
  EXPECT_EQ(Reading::make(slot, std::nullopt, advertSeen(1), kNow).battery, std::nullopt);
  EXPECT_EQ(Reading::make(slot, DeviceMap{}, advertSeen(1), kNow).battery, std::nullopt);
}

using ::testing::ElementsAre;

// A sample `seconds` after kStart, as an advertisement gives it.
SignalPoint point(double seconds, int strength = -60) {
  const TimePoint at = addSeconds(kStart, seconds);
  return SignalPoint{at, Reading{Link::signalOnly, strength, "Advertisement", at}};
}

// Taking a span means a SampleWindow passed here must convert to one contiguous run of samples.
std::vector<double> secondsOf(std::span<const SignalPoint> points) {
  std::vector<double> out;
  for (const SignalPoint& p : points) out.push_back(secondsBetween(kStart, p.date));
  return out;
}

TEST(SampleWindow, KeepsWhatLiesWithinAtBothEnds) {
  struct Case {
    const char* name;
    double oldest;
    double newest;
    std::vector<double> kept;
  };
  // The bounds need not fall on a sample: 2.5 to 10 keeps 3 and 4, and -5 to 1.5 keeps 0 and 1.
  const Case cases[] = {
      {"all within", 0, 4, {0, 1, 2, 3, 4}},
      {"the bounds are kept", 1, 3, {1, 2, 3}},
      {"older ones go", 2.5, 10, {3, 4}},
      {"later ones go, as after a clock set back", -5, 1.5, {0, 1}},
      {"none within", 10, 20, {}},
  };
  for (const Case& c : cases) {
    SampleWindow window{point(0), point(1), point(2), point(3), point(4)};
    window.keepWithin(addSeconds(kStart, c.oldest), addSeconds(kStart, c.newest));
    EXPECT_EQ(secondsOf(window), c.kept) << c.name;
    EXPECT_EQ(window.size(), c.kept.size()) << c.name;
    EXPECT_EQ(window.empty(), c.kept.empty()) << c.name;
  }
}

// Hours of one sample a second with a two-minute window, compacted along the way, against
// a plain vector filtered at every step; with the clock set back now and then.
TEST(SampleWindow, AMovingWindowHoldsWhatAFilteredVectorHolds) {
  SampleWindow window;
  std::vector<SignalPoint> plain;
  // The fixed seed gives the same sequence on each run, so a failing step number can be
  // reproduced.
  std::mt19937 random(7);
  double now = 0;
  for (int step = 0; step < 20000; ++step) {
    // Steps 0, 997, 1994 and so on move the time back 30 seconds; the others advance it by 1, 2 or
    // 3.
    now += step % 997 == 0 ? -30.0 : 1.0 + static_cast<double>(random() % 3);
    const TimePoint newest = addSeconds(kStart, now);
    const TimePoint oldest = addSeconds(kStart, now - 120);
    // Trimming comes before the append. After a step back it removes samples later than the new
    // time, so the sample added next is again the latest and both containers stay in date order.
    window.keepWithin(oldest, newest);
    std::erase_if(plain, [&](const SignalPoint& p) { return p.date < oldest || p.date > newest; });
    // Strengths run from -60 to -99 and repeat every 40 steps, so neighbouring samples differ in
    // strength as well as in date.
    const SignalPoint next = point(now, -60 - step % 40);
    window.push_back(next);
    plain.push_back(next);
    ASSERT_EQ(window.size(), plain.size()) << step;
    ASSERT_TRUE(std::equal(window.begin(), window.end(), plain.begin(), plain.end())) << step;
    ASSERT_EQ(window.front(), plain.front()) << step;
    ASSERT_EQ(window.back(), plain.back()) << step;
    // A sample was just appended, so the front, the back and the middle index exist; with a single
    // sample the middle is index 0.
    ASSERT_EQ(window[window.size() / 2], plain[plain.size() / 2]) << step;
    const std::span<const SignalPoint> view = window;
    ASSERT_EQ(view.size(), plain.size()) << step;
    ASSERT_EQ(view.front(), plain.front()) << step;
  }
}

TEST(SampleWindow, EqualityLooksAtTheKeptSamplesOnly) {
  SampleWindow moved{point(0), point(1), point(2)};
  // Only the sample at 0 goes, since the bounds 1 and 2 are themselves kept. The result must equal
  // a window that never held that sample.
  moved.keepWithin(addSeconds(kStart, 1), addSeconds(kStart, 2));
  EXPECT_EQ(moved, (SampleWindow{point(1), point(2)}));
  EXPECT_NE(moved, (SampleWindow{point(1), point(2, -70)}));
  EXPECT_NE(moved, (SampleWindow{point(1)}));
  EXPECT_THAT(moved, ElementsAre(point(1), point(2)));
}

}  // namespace
}  // namespace veltrow
