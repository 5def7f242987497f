/*
 * Checks how received advertisements are folded into an Advert: its name, strength, extremes,
 * packet count, text properties and trail of samples. The fixture keeps one record and one start
 * time, and its receive() folds one advertisement after another into that record, so the order of
 * the calls in a test is part of what is tested. The last tests use the overload that picks the
 * record out of a map by identifier. Most calls pass a null table to stay independent of the
 * shared number table, which is pointed at an absent file here.
 */
#include "radio/advert_update.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/advert.h"
#include "radio/advertisement_details.h"

namespace veltrow {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Key;
using ::testing::Not;

// This program runs without a name table, as a machine with a missing resource does.
[[maybe_unused]] const bool kNoSharedTable = [] {
  // Runs while the program's static objects are set up, so the path is in place before a test body
  // first asks for the shared table.
  Numbers::setResourcePath(std::string(VELTROW_FIXTURES) + "/numbers/missing.json");
  return true;
}();

constexpr std::string_view kId = "6F1C0B2E-3D4A-4E5F-8A9B-0C1D2E3F4A5B";

AdvertisementData localName(std::string name) {
  return {{std::string(AdvertisementKey::localName), std::move(name)}};
}

class AdvertUpdateTest : public ::testing::Test {
 protected:
  // One advertisement `seconds` after the start.
  void receive(double seconds, int rssi, const AdvertisementData& data = {},
               const std::optional<std::string>& peripheralName = std::nullopt) {
    // The time is passed in rather than read from a clock, which lets the tests place
    // advertisements fractions of a second apart or even backwards. The null table keeps company
    // and service names out of the properties.
    foldAdvertisement(advert, kId, peripheralName, data, rssi, at(seconds), nullptr);
  }
  TimePoint at(double seconds) const { return addSeconds(start, seconds); }
  std::vector<TimePoint> sampleDates() const {
    std::vector<TimePoint> out;
    for (const auto& point : advert.samples) out.push_back(point.date);
    return out;
  }

  // A fixed instant, so results do not depend on when the tests run.
  TimePoint start{std::chrono::seconds{1'800'000'000}};
  Advert advert;
};

TEST_F(AdvertUpdateTest, FirstAdvertisementCreatesTheRecord) {
  receive(0, -62, localName("Keypad 3"));
  EXPECT_EQ(advert.id, kId);
  EXPECT_EQ(advert.name, "Keypad 3");
  EXPECT_EQ(advert.strength, -62);
  EXPECT_EQ(advert.seen, start);
  EXPECT_EQ(advert.firstSeen, start);
  EXPECT_EQ(advert.packets, 1);
  EXPECT_EQ(advert.minimum, -62);
  EXPECT_EQ(advert.maximum, -62);
  EXPECT_EQ(advert.properties, (std::map<std::string, std::string>{{"Local name", "Keypad 3"}}));
  EXPECT_THAT(advert.samples, ElementsAre(SignalPoint{
                                  start, Reading{Link::signalOnly, -62, "Advertisement", start}}));
}

// The one-second spacing is measured from the last sample, not from the last advertisement. The
// one at 1.0 s comes just 0.001 s after its predecessor but a full second after the sample at 0,
// so it is sampled. Packets, strength and the last-seen time follow every advertisement
// regardless.
TEST_F(AdvertUpdateTest, SecondAdvertisementWithinASecondAddsNoSample) {
  receive(0, -70);
  receive(0.5, -58);
  EXPECT_EQ(advert.packets, 2);
  EXPECT_EQ(advert.seen, at(0.5));
  EXPECT_EQ(advert.firstSeen, start);
  EXPECT_EQ(advert.strength, -58);
  EXPECT_THAT(sampleDates(), ElementsAre(start));
  receive(0.999, -58);
  EXPECT_THAT(sampleDates(), ElementsAre(start));
  receive(1.0, -59);
  EXPECT_THAT(sampleDates(), ElementsAre(start, at(1.0)));
}

// An unusable signal still counts as a packet and still leaves a sample, one without a strength,
// so the trail shows that the device was heard.
TEST_F(AdvertUpdateTest, InvalidSignalGivesNoStrength) {
  receive(0, 127);
  EXPECT_EQ(advert.strength, std::nullopt);
  EXPECT_EQ(advert.minimum, std::nullopt);
  EXPECT_EQ(advert.maximum, std::nullopt);
  EXPECT_EQ(advert.packets, 1);
  EXPECT_THAT(advert.samples, ElementsAre(SignalPoint{start, Reading{Link::signalOnly, std::nullopt,
                                                                     "Advertisement", start}}));
}

// Valid strengths run from -127 to 20, both ends included. A value outside, such as -128, 21 or
// 127, clears the current strength but leaves the extremes as they were: after -70, -55 and -80, a
// 127 gives no strength with -80 and -55 kept.
TEST_F(AdvertUpdateTest, MinimumAndMaximumFollowValidSignalsOnly) {
  struct Step {
    int rssi;
    std::optional<int> strength, minimum, maximum;
  };
  const std::vector<Step> steps = {
      {-70, -70, -70, -70},           {-55, -55, -70, -55},
      {-80, -80, -80, -55},           {127, std::nullopt, -80, -55},
      {-128, std::nullopt, -80, -55}, {21, std::nullopt, -80, -55},
      {-127, -127, -127, -55},        {20, 20, -127, 20},
  };
  double t = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.rssi);
    // The steps lie two seconds apart, the first at 2 s, and share one record, so each row's
    // expected extremes include all rows before it.
    receive(t += 2, step.rssi);
    EXPECT_EQ(advert.strength, step.strength);
    EXPECT_EQ(advert.minimum, step.minimum);
    EXPECT_EQ(advert.maximum, step.maximum);
  }
  EXPECT_EQ(advert.packets, static_cast<int>(steps.size()));
}

// The first source that is not blank after trimming wins: the advertised local name, then the
// peripheral name, then the name already in the record, then "Unnamed device". White space
// includes line breaks and Unicode spaces such as U+2003, and a local name that is not text counts
// as absent.
TEST(AdvertNameTest, NameRule) {
  struct Case {
    const char* name;
    AdvertisementData data;
    std::optional<std::string> peripheralName;
    std::string previous;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"local name trimmed", localName("  Keypad 3\n"), std::nullopt, "", "Keypad 3"},
      {"local name before peripheral name", localName("Keypad 3"), "Pad", "Old", "Keypad 3"},
      {"blank local name falls to the peripheral name", localName(" \t\n"), " Pad 7 ", "Old",
       "Pad 7"},
      {"local name that is not text is ignored",
       {{std::string(AdvertisementKey::localName), Bytes{0x41}}},
       std::nullopt,
       "Old",
       "Old"},
      {"blank peripheral name falls to the earlier name", {}, "  ", "Keypad 3", "Keypad 3"},
      {"nothing known", {}, std::nullopt, "", "Unnamed device"},
      {"nothing but blanks", localName(" "), "\n", "", "Unnamed device"},
      {"nothing but em spaces", localName("\u2003\u2003"), "\u2003", "", "Unnamed device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Advert advert;
    advert.name = c.previous;
    foldAdvertisement(advert, kId, c.peripheralName, c.data, -60, TimePoint{}, nullptr);
    EXPECT_EQ(advert.name, c.expected);
  }
}

// Trimming applies to the name alone; the property keeps the text exactly as it was advertised.
TEST_F(AdvertUpdateTest, NameIsKeptWhenLaterAdvertisementsHaveNone) {
  receive(0, -60, localName("  Keypad 3\n"));
  receive(2, -60);
  EXPECT_EQ(advert.name, "Keypad 3");
  EXPECT_EQ(advert.properties.at("Local name"), "  Keypad 3\n");
}

TEST_F(AdvertUpdateTest, SystemNameIsRecordedUntrimmed) {
  receive(0, -60, {}, std::string(" Pad 7 "));
  EXPECT_EQ(advert.properties.at(std::string(AdvertisementDetails::kNameReportedBySystem)), " Pad 7 ");
  EXPECT_EQ(advert.name, "Pad 7");

  // An empty peripheral name must leave no row at all, rather than a row with an empty value.
  Advert unnamed;
  foldAdvertisement(unnamed, kId, std::string(), {}, -60, start, nullptr);
  EXPECT_THAT(unnamed.properties, Not(Contains(Key(std::string(AdvertisementDetails::kNameReportedBySystem)))));
}

TEST_F(AdvertUpdateTest, PropertiesAccumulateAndLaterValuesWin) {
  receive(0, -60,
          {{std::string(AdvertisementKey::txPowerLevel), Number{-4}},
           {std::string(AdvertisementKey::isConnectable), Number{1}}});
  receive(2, -60, {{std::string(AdvertisementKey::isConnectable), Number{0}}});
  EXPECT_EQ(advert.properties, (std::map<std::string, std::string>{
                                   {"Advertised transmit power (dBm)", "-4"},
                                   {"Connectable", "No"},
                               }));
}

// The age limit is inclusive. At 121.5 s the first sample is 121.5 s old and goes, while the one
// at 120 s is 1.5 s old, which keeps it and also allows a new sample.
TEST_F(AdvertUpdateTest, SamplesCoverTheLastTwoMinutes) {
  receive(0, -60);
  receive(120, -61);  // the first sample is exactly 120 s old: kept
  EXPECT_THAT(sampleDates(), ElementsAre(start, at(120)));
  receive(121.5, -62);
  EXPECT_THAT(sampleDates(), ElementsAre(at(120), at(121.5)));
}

// Samples later than the new time are dropped. If the one at 10 s stayed, the one-second spacing
// would block sampling until the clock reached 11 s again.
TEST_F(AdvertUpdateTest, ClockSetBackDoesNotStopSampling) {
  receive(10, -60);
  receive(2, -61);  // the clock went back eight seconds
  EXPECT_THAT(sampleDates(), ElementsAre(at(2)));
  EXPECT_EQ(advert.seen, at(2));
  receive(3, -62);
  EXPECT_THAT(sampleDates(), ElementsAre(at(2), at(3)));
}

TEST(AdvertUpdateSharedTableTest, MissingTableOnlyRemovesNames) {
  EXPECT_EQ(Numbers::shared(), nullptr);
  EXPECT_EQ(AdvertisementDetails::company(76), std::nullopt);
  Advert advert;
  // Leaves the table argument out, so the shared table is used, and that is null here. The bytes
  // 4C 00 are read low byte first as 0x004C, which then stands in for the company name, also in
  // displayName().
  foldAdvertisement(
      advert, kId, std::nullopt,
      {{std::string(AdvertisementKey::manufacturerData), Bytes{0x4C, 0x00, 0x02, 0x15}},
       {std::string(AdvertisementKey::serviceUUIDs), UuidList{{"180F"}}}},
      -60, TimePoint{});
  EXPECT_EQ(advert.properties.at("Advertising company"), "0x004C");
  EXPECT_EQ(advert.properties.at("Advertised services"), "180F");
  EXPECT_EQ(advert.displayName(), "0x004C advertisement");
}

TEST(AdvertMapTest, OneRecordPerIdentifierKeyedByUpperCaseText) {
  const auto first = *Uuid::parse("6f1c0b2e-3d4a-4e5f-8a9b-0c1d2e3f4a5b");
  const auto second = *Uuid::parse("00000000-0000-4000-8000-000000000001");
  const TimePoint t0{std::chrono::seconds{1'800'000'000}};
  AdvertMap adverts;
  foldAdvertisement(adverts, first, std::string("Pad"), {}, -60, t0, nullptr);
  // The reference is held while another record is added, so the address check below also requires
  // that the map does not move its records as it grows.
  Advert& again =
      foldAdvertisement(adverts, first, std::nullopt, {}, -50, addSeconds(t0, 2), nullptr);
  foldAdvertisement(adverts, second, std::nullopt, {}, -70, t0, nullptr);

  ASSERT_EQ(adverts.size(), 2u);
  const Advert& record = adverts.at(std::string(kId));
  EXPECT_EQ(&again, &record);
  EXPECT_EQ(record.id, kId);
  EXPECT_EQ(record.name, "Pad");
  EXPECT_EQ(record.packets, 2);
  EXPECT_EQ(record.firstSeen, t0);
  EXPECT_EQ(record.strength, -50);
  EXPECT_EQ(adverts.at("00000000-0000-4000-8000-000000000001").name, "Unnamed device");
}

// Random identifiers check that the map key, the record's id and Uuid::text() agree in form; a
// differing letter case would make the lookups fail.
TEST(AdvertMapTest, KeysAreTheIdentifierText) {
  AdvertMap adverts;
  std::vector<Uuid> ids;
  for (int i = 0; i < 8; ++i) ids.push_back(Uuid::random());
  for (const auto& id : ids)
    foldAdvertisement(adverts, id, std::nullopt, {}, -60, TimePoint{}, nullptr);
  ASSERT_EQ(adverts.size(), ids.size());
  for (const auto& id : ids) {
    SCOPED_TRACE(id.text());
    ASSERT_TRUE(adverts.contains(id.text()));
    EXPECT_EQ(adverts.at(id.text()).id, id.text());
  }
}

}  // namespace
}  // namespace veltrow
