/*
 * Tests the details view built from a selection, a memory of last known values and the current
 * inputs. `World` holds the inputs, so a test changes one input or remembered value and builds the
 * view again. Times are offsets from a fixed moment, and the date formatters print those offsets,
 * which keeps the results independent of clock, time zone and locale. A separate test checks how
 * the memory follows new samples and keeps its values when a device disappears.
 */
#include "ui/logic/device_details_view.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace veltrow {
namespace {

const TimePoint kNow{std::chrono::seconds{1'800'000'000}};
const std::string kPad = "C4:7C:8D:6A:11:01";
const std::string kTag = "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0";

// For example, at(-90) is a minute and a half before kNow and appears as "numeric -90" or
// "abbreviated -90", depending on the formatter used.
TimePoint at(double seconds) { return addSeconds(kNow, seconds); }

// Dates written as seconds from kNow, so each row shows which moment it took.
const DateTexts kDates{
    [](TimePoint t) { return fmt::format("numeric {:+.0f}", secondsBetween(kNow, t)); },
    [](TimePoint t) { return fmt::format("abbreviated {:+.0f}", secondsBetween(kNow, t)); }};

// The source given here does not appear word for word in the view: MacRecordRows expects
// "Bluetooth report" after the strength.
Accessory pad(Link link, std::optional<int> strength) {
  Accessory a;
  a.id = kPad;
  a.name = "Pad A";
  a.link = link;
  a.strength = strength;
  a.source = "Mac report";
  a.properties = {{"device_minorType", "Keypad"}};
  return a;
}

// The two times and the three strengths all differ, so a row that took the wrong field would show
// a different number.
Advert tag(std::map<std::string, std::string> properties = {}) {
  Advert a;
  a.id = kTag;
  a.name = "Judge tag";
  a.strength = -61;
  a.seen = at(-2);
  a.firstSeen = at(-90);
  a.packets = 42;
  a.minimum = -75;
  a.maximum = -58;
  a.properties = std::move(properties);
  return a;
}

// Sets the identifiers and the name only. `paired` and `beacon` keep their defaults, so `opened`
// has nothing to remember until a test fills them.
DeviceSelection selection(std::string paired, std::string beacon) {
  DeviceSelection s;
  s.pairedID = std::move(paired);
  s.beaconID = std::move(beacon);
  s.name = "Keypad 1";
  return s;
}

// Inputs are gathered at each `view` call, so a field changed between two calls shows in the
// second view. The defaults describe a running scan with no devices or profile and a last sample
// at kNow.
struct World {
  DeviceMap devices;
  FieldMap profile;
  bool scanning = true;
  std::optional<TimePoint> updated = kNow;
  IdentityView identity;

  DeviceDetailsView view(const DeviceSelection& s, const DeviceDetailsMemory& memory) const {
    return deviceDetails(s, memory, DeviceDetailsInputs{devices, scanning, updated, profile, identity},
                         kDates);
  }
};

TEST(DeviceDetails, SectionsShownForEachKindOfSelection) {
  struct Case {
    const char* name;
    std::string paired, beacon;
    bool profile;
    bool identification, macRecord, profileShown, advertisements;
  };
  // Each identifier opens its own section: a paired address the Mac record, a beacon identifier
  // the advertisements. Identification also needs the beacon to be a full UUID, in either letter
  // case, so "E2C56DB5" does not open it. The profile shows here once it has a field.
  const Case cases[] = {
      {"paired only", kPad, "", false, false, true, false, false},
      {"paired with its profile", kPad, "", true, false, true, true, false},
      {"beacon only", "", kTag, false, true, false, false, true},
      {"both sides", kPad, kTag, false, true, true, false, true},
      {"beacon that is not a UUID", "", "E2C56DB5", false, false, false, false, true},
      {"lower-case UUID is still one", "", "e2c56db5-dffb-48d2-b060-d0f5a71096e0", false, true,
       false, false, true},
      {"nothing", "", "", false, false, false, false, false},
  };
  for (const Case& c : cases) {
    World world;
    if (c.profile) world.profile = {{"Paired in Bluetooth cache", "Yes"}};
    const DeviceSelection s = selection(c.paired, c.beacon);
    // The memory is empty in each case, so these sections depend on the selected identifiers and
    // not on anything having been received.
    const DeviceDetailsView view = world.view(s, DeviceDetailsMemory::opened(s, kNow));
    EXPECT_EQ(view.identification.has_value(), c.identification) << c.name;
    EXPECT_EQ(view.macRecord.has_value(), c.macRecord) << c.name;
    EXPECT_EQ(view.profile.has_value(), c.profileShown) << c.name;
    EXPECT_EQ(view.advertisements.has_value(), c.advertisements) << c.name;
  }
}

TEST(DeviceDetails, IdentificationActions) {
  struct Case {
    const char* name;
    std::optional<Advert> beacon;
    bool reading, scanning;
    IdentityAction action;
    bool enabled;
  };
  // A read under way comes first and offers cancelling, even for a broadcast-only tag. Otherwise
  // only the exact value "No" means broadcast only; "no", "Yes", a missing field and a missing
  // advertisement all leave the read action. Without scanning the action is still read, but
  // disabled.
  const Case cases[] = {
      {"no advertisement yet", std::nullopt, false, true, IdentityAction::read, true},
      {"connectable", tag({{"Connectable", "Yes"}}), false, true, IdentityAction::read, true},
      {"no connectable field", tag(), false, true, IdentityAction::read, true},
      {"broadcast only", tag({{"Connectable", "No"}}), false, true, IdentityAction::broadcastOnly,
       true},
      {"not exactly No", tag({{"Connectable", "no"}}), false, true, IdentityAction::read, true},
      {"a read under way wins", tag({{"Connectable", "No"}}), true, true,
       IdentityAction::cancelRead, true},
      {"not scanning", tag(), false, false, IdentityAction::read, false},
  };
  for (const Case& c : cases) {
    World world;
    world.scanning = c.scanning;
    world.identity.reading = c.reading;
    DeviceDetailsMemory memory;
    memory.lastBeacon = c.beacon;
    const auto view = world.view(selection("", kTag), memory);
    // ASSERT ends the test here on failure, because the next lines dereference the optional.
    ASSERT_TRUE(view.identification) << c.name;
    EXPECT_EQ(view.identification->action, c.action) << c.name;
    EXPECT_EQ(view.identification->readEnabled, c.enabled) << c.name;
  }
}

TEST(DeviceDetails, IdentificationFields) {
  World world;
  DeviceDetailsMemory memory;
  memory.lastBeacon = tag({{"Local name", "K-200"},
                           {"Advertising company", "Northwind"},
                           {"Transmit power", "4 dBm"},
                           {"Connectable", "Yes"}});
  auto view = world.view(selection("", kTag), memory);
  // Only the company and the local name are taken over; transmit power and the connectable field
  // are left out.
  EXPECT_EQ(view.identification->advertised,
            (FieldMap{{"Advertising company", "Northwind"}, {"Local name", "K-200"}}));
  // Nothing has been read yet, so status and fields are absent, not present and empty.
  EXPECT_FALSE(view.identification->status);
  EXPECT_FALSE(view.identification->fields);

  world.identity.status = "Device information read.";
  world.identity.fields = {{"Model", "K-200"}};
  view = world.view(selection("", kTag), memory);
  EXPECT_EQ(view.identification->status, "Device information read.");
  EXPECT_EQ(view.identification->fields, (FieldMap{{"Model", "K-200"}}));

  // Without an advertisement there are no advertised fields at all.
  memory.lastBeacon.reset();
  EXPECT_FALSE(world.view(selection("", kTag), memory).identification->advertised);
}

TEST(DeviceDetails, MacRecordRows) {
  World world;
  const DeviceSelection s = selection(kPad, "");
  DeviceDetailsMemory memory;  // nothing known yet
  auto record = *world.view(s, memory).macRecord;
  // The address comes from the selection, so it shows even with nothing remembered. The other
  // three rows stay in place as "Unavailable" instead of being dropped.
  EXPECT_EQ(record.rows, (FieldMap{{"Bluetooth address", kPad},
                                   {"Connection at last check", "Unavailable"},
                                   {"Last checked", "Unavailable"},
                                   {"Signal at last check", "Unavailable"}}));
  EXPECT_TRUE(record.absent);
  EXPECT_FALSE(record.systemFields);

  memory.lastPaired = pad(Link::connected, -58);
  memory.lastPairedTime = at(-3);
  world.devices = {{kPad, *memory.lastPaired}};
  record = *world.view(s, memory).macRecord;
  EXPECT_EQ(record.rows, (FieldMap{{"Bluetooth address", kPad},
                                   {"Connection at last check", "Connected"},
                                   {"Last checked", "numeric -3"},
                                   {"Signal at last check", "-58 dBm · Bluetooth report"}}));
  EXPECT_FALSE(record.absent);
  // The raw key `device_minorType` set in `pad` is shown under a readable label.
  EXPECT_EQ(record.systemFields, (FieldMap{{"Device type", "Keypad"}}));

  // A remembered keypad with an unknown link reads "Unconfirmed", which keeps it apart from the
  // "Unavailable" of no keypad at all.
  memory.lastPaired = pad(Link::unknown, std::nullopt);
  record = *world.view(s, memory).macRecord;
  EXPECT_EQ(record.rows.at("Connection at last check"), "Unconfirmed");
  EXPECT_EQ(record.rows.at("Signal at last check"), "Unavailable");
}

TEST(DeviceDetails, AdvertisementRows) {
  World world;
  const DeviceSelection s = selection("", kTag);
  DeviceDetailsMemory memory;
  // The identifier comes from the selection, so the section can show it while still waiting for a
  // first advertisement.
  auto section = *world.view(s, memory).advertisements;
  EXPECT_EQ(section.identifier, (FieldMap{{"Bluetooth LE identifier", kTag}}));
  EXPECT_TRUE(section.waiting);
  EXPECT_FALSE(section.rows);
  EXPECT_FALSE(section.chartNow);

  memory.lastBeacon = tag({{"Local name", "K-200"}});
  section = *world.view(s, memory).advertisements;
  EXPECT_FALSE(section.waiting);
  // The two times use different formatters: first observed is numeric, last advertisement
  // abbreviated.
  EXPECT_EQ(section.rows, (FieldMap{{"First observed", "numeric -90"},
                                    {"Last advertisement", "abbreviated -2"},
                                    {"Discoveries received", "42"},
                                    {"Last signal", "-61 dBm"},
                                    {"Signal range", "-75 to -58 dBm"}}));
  EXPECT_EQ(section.chartNow, kNow);
  EXPECT_EQ(section.properties, (FieldMap{{"Local name", "K-200"}}));

  // Before its first valid strength; no first-seen time; the engine without a sample.
  memory.lastBeacon->strength.reset();
  // The maximum of -58 stays set, yet the range below is unavailable: a lone maximum is not shown
  // as a range.
  memory.lastBeacon->minimum.reset();
  memory.lastBeacon->firstSeen.reset();
  world.updated.reset();
  section = *world.view(s, memory).advertisements;
  // The last seen moment, -2, stands in for the missing first one, still in the numeric format.
  EXPECT_EQ(section.rows->at("First observed"), "numeric -2");
  EXPECT_EQ(section.rows->at("Last signal"), "Unavailable");
  EXPECT_EQ(section.rows->at("Signal range"), "Unavailable");
  // The chart normally uses the engine's sample time; without one it falls back to when the tag
  // was last seen.
  EXPECT_EQ(section.chartNow, at(-2));
}

TEST(DeviceDetailsMemory, FollowsTheEngineAndKeepsTheLastKnown) {
  DeviceSelection s = selection(kPad, kTag);
  // With no paired device in the selection the time passed in is not kept, or this would differ
  // from an empty memory.
  EXPECT_EQ(DeviceDetailsMemory::opened(s, kNow), DeviceDetailsMemory{});
  s.paired = pad(Link::connected, -60);
  s.beacon = tag();
  DeviceDetailsMemory memory = DeviceDetailsMemory::opened(s, at(-3));
  EXPECT_EQ(memory.lastPaired, s.paired);
  EXPECT_EQ(memory.lastBeacon, s.beacon);
  EXPECT_EQ(memory.lastPairedTime, at(-3));

  // A new sample lists the keypad with a new strength; the advertiser is heard again.
  Advert heard = tag();
  heard.packets = 50;
  Advert other = tag();
  other.id = "5B1A7C3E-9D20-4F11-8E6A-0B2C3D4E5F60";
  // The other advertiser comes first, so taking the first entry without matching the identifier
  // would fail.
  const std::vector<Advert> heardBoth{other, heard};
  memory.follow(s, {{kPad, pad(Link::connected, -52)}}, heardBoth, kNow);
  EXPECT_EQ(memory.lastPaired, pad(Link::connected, -52));
  EXPECT_EQ(memory.lastPairedTime, kNow);
  EXPECT_EQ(memory.lastBeacon, heard);

  // Gone from the report and not heard: the last known values stay.
  const DeviceDetailsMemory before = memory;
  const std::vector<Advert> heardOther{other};
  // The new time is not taken over either: `lastPairedTime` stays at kNow, when the keypad was
  // last listed.
  memory.follow(s, {}, heardOther, at(3));
  EXPECT_EQ(memory, before);
}

TEST(DeviceDetails, CachedProfileIsReadOnlyForAPairedDeviceWhileScanning) {
  // The next two calls each lack one condition, first the scan and then the paired address, so
  // each is shown to matter.
  EXPECT_TRUE(readsCachedProfile(selection(kPad, ""), true));
  EXPECT_FALSE(readsCachedProfile(selection(kPad, ""), false));
  EXPECT_FALSE(readsCachedProfile(selection("", kTag), true));
}

}  // namespace
}  // namespace veltrow
