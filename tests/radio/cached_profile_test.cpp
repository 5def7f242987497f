/*
 * Checks Radio::cachedProfile, which turns what the Bluetooth cache holds about one address into
 * labelled text rows. CachedProfileTest owns a fake cache and the seams that point at it; a test
 * fills the entry through device() and compares the rows that profile() returns. Two derived
 * fixtures run tables of cases, one for link signals and one for PnP records. A device value that
 * is missing or invalid leaves its row out, whereas a service record keeps its row even without
 * attributes.
 */
#include "radio/cached_profile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_cache.h"

namespace veltrow {
namespace {

using Profile = Radio::CachedProfile;
using Attributes = std::map<std::uint16_t, SdpDataElement>;

const std::string kAddress = "AA:BB:CC:DD:EE:01";
// 2027-03-14 09:41:30 UTC.
const TimePoint kAccessed = TimePoint{std::chrono::seconds{1805017290}};

// An element without a number: its description can appear in a service row, but it cannot serve as
// a vendor number.
SdpDataElement text(std::string description) {
  return SdpDataElement{std::nullopt, description};
}
// The description is decimal, so 0x05AC reads 1452 in a service row, while the Vendor ID row
// formats the number itself in hex.
SdpDataElement number(std::int64_t value) {
  return SdpDataElement{value, std::to_string(value)};
}

// 0x1200 is the Bluetooth service class for PnP Information. In such a record 0x0201 is the
// vendor, 0x0202 the product, 0x0203 the version and 0x0205 the authority that assigned the vendor
// number.
SdpServiceRecord pnp(Attributes attributes) {
  return SdpServiceRecord{"PnP Information", std::move(attributes), {0x1200}};
}

class CachedProfileTest : public ::testing::Test {
 protected:
  Profile profile(const std::string& address = kAddress) {
    return Radio::cachedProfile(seams, address, fakeDateText);
  }
  // Indexing adds a default entry on first use, so calling this is what makes kAddress known to
  // the cache.
  CachedDevice& device() { return cache.devices[kAddress]; }

  FakeBluetoothCache cache;
  // Points at the fixture's own cache, so a change made through device() shows in the next
  // profile() call.
  RadioSeams seams{.cache = &cache};
};

TEST_F(CachedProfileTest, NothingKnownGivesAnEmptyProfile) {
  // Gives kAddress something to show, so the empty results for other addresses cannot be put down
  // to an empty cache.
  device().paired = true;
  EXPECT_TRUE(profile("").empty());
  // An empty address must return before the cache is asked.
  EXPECT_EQ(cache.lookups(), 0);
  EXPECT_TRUE(profile("AA:BB:CC:DD:EE:99").empty());
  EXPECT_TRUE(Radio::cachedProfile(RadioSeams{}, kAddress, fakeDateText).empty());
  // A known device with default fields gives nothing either: being unpaired adds no row that says
  // No.
  device() = CachedDevice{};
  EXPECT_TRUE(profile().empty());
}

TEST_F(CachedProfileTest, APairedDeviceNotConnectedHasNoLinkRows) {
  // Handle and signal are filled in although connected is false, so their missing rows show that
  // the flag decides and not the values.
  device() = CachedDevice{.paired = true,
                          .connected = false,
                          .classOfDevice = 0x002540,
                          .recentAccess = kAccessed,
                          .connectionHandle = 0x000B,
                          .rawRSSI = -58};
  // kAccessed falls at 09:41:30 and the row reads 09:41, so the seconds are dropped, not rounded
  // up.
  EXPECT_EQ(profile(), (Profile{{"Paired in Bluetooth cache", "Yes"},
                                {"Class of device", "0x002540"},
                                {"Recent access", "2027-03-14 09:41"}}));
}

struct LinkCase {
  // Becomes part of the generated test name, so it must be unique within the suite and contain no
  // spaces.
  const char* name;
  std::uint16_t handle;
  // A signed byte spans -128 to 127, so the cases can test both ends of the type as well as the
  // edges of the accepted range.
  std::int8_t rssi;
  Profile expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// LinkCase. Without it, a failure would print the struct as raw bytes.
void PrintTo(const LinkCase& c, std::ostream* os) {
  *os << c.name;
}

class CachedProfileLink : public CachedProfileTest,
                          public ::testing::WithParamInterface<LinkCase> {};

TEST_P(CachedProfileLink, AConnectedDeviceShowsItsHandleAndAValidNonZeroSignal) {
  // A connected device gets a handle row whatever the number, even 0x0000. The signal row also
  // needs a value from -127 to 20 other than 0, so 127, -128, 21 and 0 leave the handle row alone.
  device() = CachedDevice{
      .connected = true, .connectionHandle = GetParam().handle, .rawRSSI = GetParam().rssi};
  EXPECT_EQ(profile(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, CachedProfileLink,
    ::testing::Values(
        LinkCase{"Typical",
                 0x000B,
                 -58,
                 {{"Connection handle", "0x000B"}, {"Link RSSI at inspection", "-58 dBm"}}},
        LinkCase{"Weakest",
                 0x0A3F,
                 -127,
                 {{"Connection handle", "0x0A3F"}, {"Link RSSI at inspection", "-127 dBm"}}},
        LinkCase{"Strongest",
                 0xFFFF,
                 20,
                 {{"Connection handle", "0xFFFF"}, {"Link RSSI at inspection", "20 dBm"}}},
        LinkCase{"NoValueMarker", 0x0001, 127, {{"Connection handle", "0x0001"}}},
        LinkCase{"Zero", 0x0000, 0, {{"Connection handle", "0x0000"}}},
        LinkCase{"BelowRange", 0x0002, -128, {{"Connection handle", "0x0002"}}},
        LinkCase{"AboveRange", 0x0003, 21, {{"Connection handle", "0x0003"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CachedProfileTest, ClassOfDeviceKeepsSixHexDigitsAndZeroGivesNoRow) {
  // Leading zeros are kept, so 0x540 shows as 0x000540, and 0xFFFFFF fills the six digits. Zero
  // counts as no class at all, unlike a connection handle of zero.
  device().classOfDevice = 0x000540;
  EXPECT_EQ(profile(), (Profile{{"Class of device", "0x000540"}}));
  device().classOfDevice = 0xFFFFFF;
  EXPECT_EQ(profile(), (Profile{{"Class of device", "0xFFFFFF"}}));
  device().classOfDevice = 0;
  EXPECT_TRUE(profile().empty());
}

TEST_F(CachedProfileTest, EachRecordHasItsNumberedRowOfAttributeLines) {
  // The first record lists 0x0100 before 0x0001, but the map sorts by attribute number and the
  // lines come out in that order. An element with neither number nor description reads
  // Unavailable. Absent attributes and an empty map both give the text Cached service record.
  device().services = {
      SdpServiceRecord{"Human Interface Device",
                       Attributes{{0x0100, text("Keypad")},
                                  {0x0001, text("UUID16 0x1124")},
                                  {0x0009, SdpDataElement{}}},
                       {0x1124}},
      SdpServiceRecord{std::nullopt, std::nullopt, {}},
      SdpServiceRecord{"Human Interface Device", Attributes{{0x0004, text("L2CAP")}}, {}},
      SdpServiceRecord{"Battery", Attributes{}, {}},
  };
  // Numbers start at 1 and follow the order of the records, which keeps the two Human Interface
  // Device rows apart.
  EXPECT_EQ(profile(), (Profile{{"Service 1 \u00B7 Human Interface Device",
                                 "0x0001   UUID16 0x1124\n0x0009   Unavailable\n0x0100   Keypad"},
                                {"Service 2 \u00B7 Unnamed", "Cached service record"},
                                {"Service 3 \u00B7 Human Interface Device", "0x0004   L2CAP"},
                                {"Service 4 \u00B7 Battery", "Cached service record"}}));
}

struct PnpCase {
  const char* name;
  std::vector<SdpServiceRecord> records;
  Profile identity;  // the Vendor, Product and version rows expected
};

void PrintTo(const PnpCase& c, std::ostream* os) {
  *os << c.name;
}

class CachedProfilePnp : public CachedProfileTest, public ::testing::WithParamInterface<PnpCase> {};

TEST_P(CachedProfilePnp, DecodesThePnpInformationRecord) {
  device().services = GetParam().records;
  Profile rows = profile();
  // Each record also yields its own Service row. Removing these lets a case list just the identity
  // rows.
  std::erase_if(rows, [](const auto& row) { return row.first.starts_with("Service "); });
  EXPECT_EQ(rows, GetParam().identity);
}

// Source 1 looks the vendor up in a name table and falls back to Bluetooth SIG, source 2 gives
// USB-IF, and another source is shown by number. Without a source or a numeric vendor there is no
// Vendor row, but product and version still appear. Numbers are cut to sixteen bits: 0x105AC
// becomes 0x05AC and source 0x10002 becomes 2. With two records the later one wins field by field,
// so vendor 0x0A12 replaces 0x05AC while product 1 from the first record stays.
INSTANTIATE_TEST_SUITE_P(
    Records, CachedProfilePnp,
    ::testing::Values(
        PnpCase{"UsbVendor",
                {pnp({{0x0201, number(0x05AC)},
                      {0x0202, number(0x026C)},
                      {0x0203, number(0x0110)},
                      {0x0205, number(2)}})},
                {{"Vendor ID", "USB-IF 0x05AC"},
                 {"Product ID", "0x026C"},
                 {"Product version", "0x0110"}}},
        PnpCase{"SigVendorMissingFromTheTable",
                {pnp({{0x0201, number(0xFFFE)}, {0x0205, number(1)}})},
                {{"Vendor ID", "Bluetooth SIG (0xFFFE)"}}},
        PnpCase{"SigVendorInTheTable",
                {pnp({{0x0201, number(0x004C)}, {0x0205, number(1)}})},
                {{"Vendor ID", "Apple, Inc. (0x004C)"}}},
        PnpCase{"OtherSource",
                {pnp({{0x0201, number(0x1234)}, {0x0205, number(3)}})},
                {{"Vendor ID", "0x1234 (source 3)"}}},
        PnpCase{"VendorWithoutSource",
                {pnp({{0x0201, number(0x05AC)}, {0x0202, number(0x0001)}})},
                {{"Product ID", "0x0001"}}},
        PnpCase{"VendorNotANumber",
                {pnp({{0x0201, text("Acme")}, {0x0205, number(2)}, {0x0203, number(0x0100)}})},
                {{"Product version", "0x0100"}}},
        PnpCase{"WideNumbersReadAsSixteenBits",
                {pnp({{0x0201, number(0x105AC)}, {0x0205, number(0x10002)}})},
                {{"Vendor ID", "USB-IF 0x05AC"}}},
        PnpCase{
            "NotAPnpRecord",
            {SdpServiceRecord{
                "Device ID", Attributes{{0x0201, number(0x05AC)}, {0x0205, number(2)}}, {0x1124}}},
            {}},
        PnpCase{"PnpWithoutAttributes",
                {SdpServiceRecord{"PnP Information", std::nullopt, {0x1200}}},
                {}},
        PnpCase{"LaterRecordWins",
                {pnp({{0x0201, number(0x05AC)}, {0x0205, number(2)}, {0x0202, number(1)}}),
                 pnp({{0x0201, number(0x0A12)}, {0x0205, number(2)}})},
                {{"Vendor ID", "USB-IF 0x0A12"}, {"Product ID", "0x0001"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CachedProfileTest, AWholeProfile) {
  // The one PnP record feeds two kinds of row: a service row with decimal values, where 0x026C
  // reads 620, and the identity rows in hex. It has no 0x0203, so no Product version row is
  // expected.
  device() = CachedDevice{
      .paired = true,
      .connected = true,
      .classOfDevice = 0x002540,
      .recentAccess = kAccessed,
      .connectionHandle = 0x000B,
      .rawRSSI = -61,
      .services = {pnp({{0x0201, number(0x05AC)}, {0x0202, number(0x026C)}, {0x0205, number(2)}})},
  };
  EXPECT_EQ(
      profile(),
      (Profile{{"Paired in Bluetooth cache", "Yes"},
               {"Class of device", "0x002540"},
               {"Recent access", "2027-03-14 09:41"},
               {"Connection handle", "0x000B"},
               {"Link RSSI at inspection", "-61 dBm"},
               {"Service 1 \u00B7 PnP Information", "0x0201   1452\n0x0202   620\n0x0205   2"},
               {"Vendor ID", "USB-IF 0x05AC"},
               {"Product ID", "0x026C"}}));
}

TEST_F(CachedProfileTest, GivesTheSameProfileFromSeveralThreadsAtOnce) {
  device() = CachedDevice{.paired = true,
                          .services = {pnp({{0x0201, number(0x004C)}, {0x0205, number(1)}})}};
  const Profile expected = profile();
  // Sized before the threads start and not resized afterwards, because each thread holds a
  // reference to its own element.
  std::vector<Profile> results(4);
  std::vector<std::thread> threads;
  for (auto& result : results) {
    // The lambda captures the element that result refers to, not the loop variable, so it stays
    // valid after the iteration ends. Each thread writes a different element, so the results need
    // no lock.
    threads.emplace_back([&] { result = Radio::cachedProfile(seams, kAddress, fakeDateText); });
  }
  // The joins must come before the comparison, which reads what the threads wrote; destroying a
  // thread that is still joinable would also end the program.
  for (auto& t : threads) t.join();
  for (const Profile& result : results) EXPECT_EQ(result, expected);
}

}  // namespace
}  // namespace veltrow
