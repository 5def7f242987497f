/*
 * Checks the small records of the model: signal range filters, accessory addresses and labels,
 * slot titles, advert names and ordering, the sorted advert list, and Wi-Fi labels. The advert
 * cases build on each other: strongestFirst is first pinned down pair by pair, then serves as the
 * reference order for AdvertList. An AdvertList entry points at its source record but holds its
 * own values, so the list tests change the source afterwards to tell the two apart.
 */
#include <gtest/gtest.h>

#include "model/accessory.h"
#include "model/advert.h"
#include "model/advert_list.h"

#include <algorithm>
#include "model/slot.h"
#include "model/valid_rssi.h"
#include "model/wifi_reading.h"

namespace veltrow {
namespace {

TEST(ValidRSSI, AcceptsOnlyTheRange) {
  struct Case {
    std::optional<int> in;
    std::optional<int> out;
  };
  // The accepted range is -127 to 20 with both ends included. A missing value stays missing.
  const Case cases[] = {{-127, -127}, {0, 0}, {20, 20}, {-128, std::nullopt},
                        {21, std::nullopt}, {127, std::nullopt}, {std::nullopt, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(validRSSI(c.in), c.out);
}

// The limits match those of validRSSI except at 0, which that function passes and this one turns
// into no value.
TEST(ValidRSSI, MeasuredLinkSignal) {
  EXPECT_EQ(measuredLinkRSSI(-54), -54);
  EXPECT_EQ(measuredLinkRSSI(20), 20);
  EXPECT_EQ(measuredLinkRSSI(0), std::nullopt);  // not measured yet
  EXPECT_EQ(measuredLinkRSSI(127), std::nullopt);
  EXPECT_EQ(measuredLinkRSSI(-128), std::nullopt);
}

// Surrounding white space goes, letters become upper case and hyphens become colons. The shape is
// not checked: "AA:BB" comes back as it is, so a caller that needs a full address must also use
// isNormalizedAddress.
TEST(Accessory, NormalizedAddress) {
  EXPECT_EQ(Accessory::normalizedAddress("  aa-bb-cc-dd-ee-0f \n"), "AA:BB:CC:DD:EE:0F");
  EXPECT_EQ(Accessory::normalizedAddress("   "), "");
  EXPECT_EQ(Accessory::normalizedAddress("AA:BB"), "AA:BB");
}

TEST(Accessory, IsNormalizedAddress) {
  for (const char* good : {"AA:BB:CC:DD:EE:0F", "00:00:00:00:00:00", "C4:7C:8D:6A:11:01"}) {
    EXPECT_TRUE(Accessory::isNormalizedAddress(good)) << good;
  }
  // The form is strict: six pairs of upper-case hex digits joined by colons, with nothing around
  // them. "AABB:CC:DD:EE:0F0" has the right length of 17 but its colons are misplaced, so a length
  // check alone would let it through.
  for (const char* bad : {"", "aa:bb:cc:dd:ee:0f", "AA-BB-CC-DD-EE-0F", "AA:BB:CC:DD:EE",
                          "AA:BB:CC:DD:EE:0F:", "AA:BB:CC:DD:EE:0G", "AABB:CC:DD:EE:0F0",
                          " AA:BB:CC:DD:EE:0F"}) {
    EXPECT_FALSE(Accessory::isNormalizedAddress(bad)) << bad;
  }
}

TEST(Accessory, Label) {
  Accessory a{.id = "AA:BB", .name = "Pad", .link = Link::connected};
  EXPECT_EQ(a.label(), "AA:BB \u00B7 Pad \u00B7 connected");
  a.link = Link::disconnected;
  EXPECT_EQ(a.label(), "AA:BB \u00B7 Pad");
}

TEST(Slot, TitleAndSubtitle) {
  EXPECT_EQ(Slot(3).title(), "Keypad 3");
  EXPECT_EQ(Slot(3).subtitle(), "Unassigned");
  EXPECT_FALSE(Slot(3).assigned());
  // With both an accessory and a beacon assigned, the subtitle shows the accessory.
  Slot both(1, "AA:BB", "Pad", "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", "Beacon");
  EXPECT_EQ(both.subtitle(), "AA:BB \u00B7 Pad");
  // Beacon identifiers are cut to their last six characters, so "ABC" appears whole while the long
  // one below ends up as "1096E0".
  Slot shortBeacon(2, "", "", "ABC", "Tag");
  EXPECT_EQ(shortBeacon.subtitle(), "Tag \u00B7 ABC");
  Slot beacon(2, "", "", "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", "Tag");
  EXPECT_EQ(beacon.subtitle(), "Tag \u00B7 1096E0");
  EXPECT_TRUE(beacon.assigned());
}

TEST(Advert, DisplayNameAndLabels) {
  // "Unnamed device" acts as a placeholder: advertised services replace it, and a company replaces
  // the services. A real name, set at the end, wins over both properties although they are still
  // present.
  Advert a{.id = "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", .name = "Unnamed device"};
  EXPECT_EQ(a.displayName(), "Unnamed device");
  a.properties["Advertised services"] = "Battery";
  EXPECT_EQ(a.displayName(), "Battery");
  a.properties["Advertising company"] = "Apple, Inc.";
  EXPECT_EQ(a.displayName(), "Apple, Inc. advertisement");
  EXPECT_EQ(a.label(), "Apple, Inc. advertisement \u00B7 1096E0");
  EXPECT_EQ(a.signalLabel(), "\u2014");
  a.strength = -61;
  EXPECT_EQ(a.signalLabel(), "-61 dBm");
  a.name = "Pad";
  EXPECT_EQ(a.displayName(), "Pad");
}

// The order is by strength, then by name, then by identifier, with a missing strength after any
// measured one. Names compare without regard to case and with numbers by value, so "table 2"
// precedes "Table 10" even though its identifier Z sorts after A.
TEST(Advert, StrongestFirst) {
  auto make = [](std::string id, std::string name, std::optional<int> s) {
    return Advert{.id = std::move(id), .name = std::move(name), .strength = s};
  };
  EXPECT_TRUE(Advert::strongestFirst(make("B", "x", -60), make("A", "x", -70)));
  EXPECT_FALSE(Advert::strongestFirst(make("A", "x", -70), make("B", "x", -60)));
  EXPECT_TRUE(Advert::strongestFirst(make("B", "x", -70), make("A", "x", std::nullopt)));
  EXPECT_TRUE(Advert::strongestFirst(make("Z", "table 2", std::nullopt),
                                     make("A", "Table 10", std::nullopt)));
  EXPECT_TRUE(Advert::strongestFirst(make("A", "pad", -50), make("B", "Pad", -50)));
  // Equal records must not precede each other, because std::sort requires a strict ordering.
  EXPECT_FALSE(Advert::strongestFirst(make("A", "pad", -50), make("A", "pad", -50)));
}

TEST(AdvertList, SortsLikeStrongestFirstAndRefersToTheRecords) {
  std::vector<Advert> adverts;
  const char* names[] = {"Pad 10", "pad 9", "", "Beacon", "Pad 10", "beacon"};
  const std::optional<int> strengths[] = {-60, -60, std::nullopt, -70, -60, std::nullopt};
  for (int i = 0; i < 6; ++i) {
    // Identifiers run from ID5 down to ID0, against the order of insertion. The two "Pad 10"
    // records at -60 tie on strength and name, so ID1 must come before ID5 although it was added
    // later.
    adverts.push_back(Advert{.id = "ID" + std::to_string(5 - i), .name = names[i],
                             .strength = strengths[i]});
  }
  // Entries hold pointers into adverts, so that vector must not grow or move its elements while
  // the list is in use.
  AdvertList list(adverts);
  list.sortStrongestFirst();
  std::vector<Advert> expected = adverts;
  // The identifiers are all different, so no two records tie and the unstable std::sort has only
  // one possible result.
  std::sort(expected.begin(), expected.end(), Advert::strongestFirst);
  ASSERT_EQ(list.size(), expected.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(*list[i].record, expected[i]) << i;
    EXPECT_EQ(list[i].displayName(), expected[i].displayName()) << i;
  }
  // Three records share the top strength of -60; 9 sorts before 10 by value, which puts "pad 9"
  // first.
  EXPECT_EQ(list.front().displayName(), "pad 9");
  EXPECT_EQ(list.front().record, &adverts[1]);
  // The list keeps the values it was made with: a later advertisement does not show through
  // until the list is made again.
  adverts[1].strength = -10;
  adverts[1].packets = 7;
  adverts[1].name = "Renamed";
  EXPECT_EQ(list.front().record, &adverts[1]);
  EXPECT_EQ(list.front().displayName(), "pad 9");
  EXPECT_EQ(list.front().strength, -60);
  EXPECT_EQ(list.front().packets, 0);
  EXPECT_EQ(list.front().signalLabel(), "-60 dBm");
}

// A list made again, as at every sample, reuses its entries and takes the new values.
TEST(AdvertList, RebuiltListTakesTheNewValues) {
  std::vector<Advert> adverts{Advert{.id = "A", .name = "Pad", .strength = -50},
                              Advert{.id = "B", .name = "Tag", .strength = -80}};
  AdvertList list;
  for (const Advert& a : adverts) list.push_back(a);
  list.sortStrongestFirst();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].label(), "Tag \u00B7 B");
  adverts[1].strength = -40;
  EXPECT_EQ(list[1].strength, -80);
  // Clearing comes first because push_back adds to what is there; without it the list would hold
  // four entries instead of two.
  list.clear();
  for (const Advert& a : adverts) list.push_back(a);
  list.sortStrongestFirst();
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id(), "B");
  EXPECT_EQ(list[0].strength, -40);
  // The result of find points at the list's own entry, now second because B rose to -40 against
  // A's -50.
  EXPECT_EQ(list.find("A"), &list[1]);
}

// The lookup matches case exactly, and an identifier that is not in the list gives a null pointer.
TEST(AdvertList, FindsARecordByIdentifier) {
  const std::vector<Advert> adverts{Advert{.id = "A"}, Advert{.id = "B"}};
  const AdvertList list(adverts);
  ASSERT_NE(list.find("B"), nullptr);
  EXPECT_EQ(list.find("B")->record, &adverts[1]);
  EXPECT_EQ(list.find("b"), nullptr);
  EXPECT_EQ(list.find(""), nullptr);
  EXPECT_EQ(AdvertList().find("A"), nullptr);
}

TEST(WiFiReading, LabelAndSnr) {
  WiFiReading empty;
  EXPECT_EQ(empty.label(), "Unavailable");
  EXPECT_EQ(empty.snr(), std::nullopt);
  WiFiReading r;
  r.channel = 11;
  EXPECT_EQ(r.label(), " \u00B7 Ch 11");
  r.band = "2.4 GHz";
  r.signal = -55;
  // The ratio needs both signal and noise. With both it is their difference: -55 minus -90 gives
  // 35.
  EXPECT_EQ(r.snr(), std::nullopt);
  r.noise = -90;
  EXPECT_EQ(r.snr(), 35);
  EXPECT_EQ(r.label(), "2.4 GHz \u00B7 Ch 11");
}

}  // namespace
}  // namespace veltrow
