/*
 * Checks how raw advertisement data becomes labelled text, and how the table of company and
 * service names behind it is loaded and searched. describe() turns one value into text, fields()
 * adds labels and the derived company and service rows, and mergeFields() writes the result into
 * an existing map. Tests pass either a null table, a small fixture table with odd entries, or no
 * table argument, which selects the shared one. The shared table reads the shipped resource, whose
 * path is set before the tests run.
 */
#include "radio/advertisement_details.h"

#include <fstream>
#include <regex>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "radio/bluetooth_numbers.h"

namespace veltrow {
namespace {

using AdvertisementDetails::describe;
using AdvertisementDetails::fields;
using Fields = std::map<std::string, std::string>;
using ::testing::Contains;
using ::testing::Key;
using ::testing::Not;

// This program reads the shipped table as the shared one.
[[maybe_unused]] const bool kSharedTableConfigured = [] {
  // Set during static initialisation, ahead of the test bodies, because calls without a table
  // argument go to the shared table.
  Numbers::setResourcePath(std::string(VELTROW_RESOURCES) + "/BluetoothNumbers.json");
  return true;
}();

std::string fixture(const std::string& name) {
  return std::string(VELTROW_FIXTURES) + "/numbers/" + name;
}

const Numbers& smallTable() {
  // Loaded once, on first use, and kept for the whole program, so the addresses of it stored in
  // the case tables stay valid. Dereferencing the result assumes that the fixture loads.
  static const Numbers table = *Numbers::load(fixture("small.json"));
  return table;
}

// --- describe -----------------------------------------------------------------------------------

TEST(DescribeTest, EveryValueKind) {
  // Pins the text form of each kind of value. Bytes become two-digit upper-case hex separated by
  // spaces, lists are joined with commas in their own order, and service data gives one line per
  // UUID, sorted by UUID: FEAA is listed first below but printed after 180F. Empty values give
  // empty text, except that a service without bytes keeps its UUID and separator.
  struct Case {
    const char* name;
    AdvertisementValue value;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"text unchanged", std::string("  Keypad 4\n"), "  Keypad 4\n"},
      {"empty text", std::string(), ""},
      {"bytes", Bytes{0x4C, 0x00, 0x02, 0x15}, "4C 00 02 15"},
      {"one byte, upper-case hex", Bytes{0xAB}, "AB"},
      {"empty bytes", Bytes{}, ""},
      {"uuid list in list order",
       UuidList{{"180F", "180A", "6E400001-B5A3-F393-E0A9-E50E24DCCA9E"}},
       "180F, 180A, 6E400001-B5A3-F393-E0A9-E50E24DCCA9E"},
      {"empty uuid list", UuidList{}, ""},
      {"service data ordered by uuid text",
       ServiceDataMap{{"FEAA", Bytes{0x10, 0xF4}}, {"180F", Bytes{0x64}}},
       "180F \u00B7 64\nFEAA \u00B7 10 F4"},
      {"service data with empty bytes", ServiceDataMap{{"180F", Bytes{}}}, "180F \u00B7 "},
      {"empty service data", ServiceDataMap{}, ""},
      {"negative whole number", Number{-4}, "-4"},
      {"zero", Number{0}, "0"},
      {"fraction", Number{2.5}, "2.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describe(c.value), c.expected);
  }
}

// --- fields: labels -----------------------------------------------------------------------------

TEST(FieldsTest, EveryKeyGetsItsLabel) {
  struct Case {
    std::string_view key;
    std::string label;
  };
  // The last row is a key without a label of its own, which must come through under the key itself
  // instead of being dropped.
  const std::vector<Case> cases = {
      {AdvertisementKey::localName, "Local name"},
      {AdvertisementKey::manufacturerData, "Manufacturer data (hex)"},
      {AdvertisementKey::serviceUUIDs, "Advertised service UUIDs"},
      {AdvertisementKey::serviceData, "Service data"},
      {AdvertisementKey::overflowServiceUUIDs, "Overflow service UUIDs"},
      {AdvertisementKey::solicitedServiceUUIDs, "Solicited service UUIDs"},
      {AdvertisementKey::txPowerLevel, "Advertised transmit power (dBm)"},
      {AdvertisementKey::isConnectable, "Connectable"},
      {"kCBAdvDataAppearance", "kCBAdvDataAppearance"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Text values keep the check to the label alone: no company or service rows follow.
    const AdvertisementData data{{std::string(c.key), std::string("value")}};
    EXPECT_EQ(fields(data, nullptr), (Fields{{c.label, "value"}}));
  }
}

// Zero is "No" and other numbers tested are "Yes", so 2 counts as connectable. The wording depends
// on the value being a number; the text "1" is not interpreted.
TEST(FieldsTest, ConnectableAsNumberIsYesOrNo) {
  struct Case {
    AdvertisementValue value;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {Number{0}, "No"},
      {Number{1}, "Yes"},
      {Number{2}, "Yes"},
      {std::string("1"), "1"},  // not a number: its own text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    const AdvertisementData data{{std::string(AdvertisementKey::isConnectable), c.value}};
    EXPECT_EQ(fields(data, nullptr).at("Connectable"), c.expected);
  }
}

TEST(FieldsTest, TransmitPowerIsDecimal) {
  const AdvertisementData data{{std::string(AdvertisementKey::txPowerLevel), Number{-12}}};
  EXPECT_EQ(fields(data, nullptr), (Fields{{"Advertised transmit power (dBm)", "-12"}}));
}

// --- fields: company rows -----------------------------------------------------------------------

TEST(FieldsTest, ManufacturerDataNamesTheCompany) {
  // The first two bytes hold the company identifier, low byte first: 4C 00 is 0x004C, or 76, which
  // the small table names "Fruit Company". The remaining bytes 02 15 appear in the hex row alone.
  const AdvertisementData data{
      {std::string(AdvertisementKey::manufacturerData), Bytes{0x4C, 0x00, 0x02, 0x15}}};
  EXPECT_EQ(fields(data, &smallTable()), (Fields{
                                             {"Manufacturer data (hex)", "4C 00 02 15"},
                                             {"Bluetooth SIG company identifier", "0x004C"},
                                             {"Advertising company", "Fruit Company"},
                                         }));
}

// The company rows need at least two bytes. A table decides only the name: without one, or without
// an entry, the name row repeats the hex text, so 34 12 01 gives "0x1234" in both rows.
// Identifiers 0 and 0xFFFF are ordinary values, not markers for a missing company.
TEST(FieldsTest, CompanyRowsEdgeCases) {
  struct Case {
    const char* name;
    Bytes bytes;
    const Numbers* table;
    std::optional<std::string> identifier;  // none: no company rows at all
    std::string company;
  };
  const std::vector<Case> cases = {
      {"no table: the hex text", {0x4C, 0x00}, nullptr, "0x004C", "0x004C"},
      {"not in the table: the hex text", {0x34, 0x12, 0x01}, &smallTable(), "0x1234", "0x1234"},
      {"little-endian, highest identifier",
       {0xFF, 0xFF},
       &smallTable(),
       "0xFFFF",
       "Top Identifier"},
      {"identifier zero", {0x00, 0x00}, &smallTable(), "0x0000", "Company Zero"},
      {"one byte: no company", {0x4C}, &smallTable(), std::nullopt, ""},
      {"empty: no company", {}, &smallTable(), std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AdvertisementData data{{std::string(AdvertisementKey::manufacturerData), c.bytes}};
    const Fields result = fields(data, c.table);
    if (c.identifier) {
      EXPECT_EQ(result.at("Bluetooth SIG company identifier"), *c.identifier);
      EXPECT_EQ(result.at("Advertising company"), c.company);
      // The hex row plus the two company rows; the size check catches a row that should not be
      // there.
      EXPECT_EQ(result.size(), 3u);
    } else {
      EXPECT_EQ(result.size(), 1u);
      EXPECT_THAT(result, Contains(Key("Manufacturer data (hex)")));
    }
  }
}

// The kind of value decides, not its content: text that looks like hex is shown as it is and never
// parsed for an identifier.
TEST(FieldsTest, ManufacturerDataThatIsNotBytesGivesNoCompany) {
  const AdvertisementData data{
      {std::string(AdvertisementKey::manufacturerData), std::string("4C00")}};
  EXPECT_EQ(fields(data, &smallTable()), (Fields{{"Manufacturer data (hex)", "4C00"}}));
}

// --- fields: advertised services ----------------------------------------------------------------

TEST(FieldsTest, ServicesAreNamedOnceAndSorted) {
  // 180F appears in both the UUID list and the service data but is named once. The names are
  // sorted, while the raw UUID row keeps the advertised order 180F, 180A.
  const AdvertisementData data{
      {std::string(AdvertisementKey::serviceUUIDs), UuidList{{"180F", "180A"}}},
      {std::string(AdvertisementKey::serviceData), ServiceDataMap{{"180F", Bytes{0x64}}}},
  };
  const Fields result = fields(data, &smallTable());
  EXPECT_EQ(result.at("Advertised services"), "Battery, Device Information");
  EXPECT_EQ(result.at("Advertised service UUIDs"), "180F, 180A");
  EXPECT_EQ(result.at("Service data"), "180F \u00B7 64");
}

// The service row gathers UUIDs from the service list, the overflow list and the service data, but
// not from the solicited list, which holds services the device looks for rather than offers.
// Values of the wrong kind are passed over, and with nothing gathered the row is absent instead of
// empty.
TEST(FieldsTest, ServiceCollectionRules) {
  struct Case {
    const char* name;
    AdvertisementData data;
    const Numbers* table;
    std::optional<std::string> services;
  };
  const std::string uart = "6E400001-B5A3-F393-E0A9-E50E24DCCA9E";
  // Sorting and removal of repeats happen after names replace UUIDs. FFF0, 180F and 1234 become
  // "1234, Battery, FFF0" in plain character order, and FEAA and 180F, which share a name in the
  // small table, give a single "Battery".
  const std::vector<Case> cases = {
      {"overflow list counts",
       {{std::string(AdvertisementKey::overflowServiceUUIDs), UuidList{{"1812"}}}},
       &smallTable(),
       "Human Interface Device"},
      {"solicited list does not count",
       {{std::string(AdvertisementKey::solicitedServiceUUIDs), UuidList{{"1812"}}}},
       &smallTable(),
       std::nullopt},
      {"unknown UUIDs stand for themselves, in plain text order",
       {{std::string(AdvertisementKey::serviceUUIDs), UuidList{{"FFF0", "180F", "1234"}}}},
       &smallTable(),
       "1234, Battery, FFF0"},
      {"two UUIDs with one name give it once",
       {{std::string(AdvertisementKey::serviceUUIDs), UuidList{{"FEAA", "180F"}}}},
       &smallTable(),
       "Battery"},
      {"full-length UUID is looked up",
       {{std::string(AdvertisementKey::serviceUUIDs), UuidList{{uart}}}},
       &smallTable(),
       "Serial Link"},
      {"a service whose name is not text stays a UUID",
       {{std::string(AdvertisementKey::serviceUUIDs), UuidList{{"1813"}}}},
       &smallTable(),
       "1813"},
      {"no table: UUID texts",
       {{std::string(AdvertisementKey::serviceUUIDs), UuidList{{"180F", "180A"}}}},
       nullptr,
       "180A, 180F"},
      {"service UUIDs given as text do not count",
       {{std::string(AdvertisementKey::serviceUUIDs), std::string("180F")}},
       &smallTable(),
       std::nullopt},
      {"service data given as bytes does not count",
       {{std::string(AdvertisementKey::serviceData), Bytes{0x0F, 0x18}}},
       &smallTable(),
       std::nullopt},
      {"empty list sets nothing",
       {{std::string(AdvertisementKey::serviceUUIDs), UuidList{}}},
       &smallTable(),
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Fields result = fields(c.data, c.table);
    if (c.services) {
      // Fatal, because at() on the next line would throw if the row were absent.
      ASSERT_THAT(result, Contains(Key("Advertised services")));
      EXPECT_EQ(result.at("Advertised services"), *c.services);
    } else {
      EXPECT_THAT(result, Not(Contains(Key("Advertised services"))));
    }
  }
}

TEST(FieldsTest, ManyServicesAreAllSortedAndJoined) {
  UuidList list;
  std::vector<std::string> expected;
  // The UUIDs go in from A027 down to A000, so the input is in reverse order, while each insertion
  // at the front keeps the expected list ascending. Four-digit upper-case hex sorts as text in the
  // same order as the numbers do.
  for (int i = 39; i >= 0; --i) {
    list.uuids.push_back(fmt::format("{:04X}", 0xA000 + i));
    expected.insert(expected.begin(), list.uuids.back());
  }
  list.uuids.push_back("A005");  // a repeat
  const AdvertisementData data{{std::string(AdvertisementKey::serviceUUIDs), list}};
  std::string joined;
  // The separator is added from the second UUID on, so the expected text neither starts nor ends
  // with a comma.
  for (const auto& uuid : expected) joined += (joined.empty() ? "" : ", ") + uuid;
  EXPECT_EQ(fields(data, nullptr).at("Advertised services"), joined);
}

// Merging overwrites labels present in the new data and touches no others. This is what lets
// details from earlier advertisements survive a later one that carries less.
TEST(FieldsTest, MergeReplacesSameLabelsAndKeepsOthers) {
  Fields properties{{"Local name", "Old"}, {"Connectable", "Yes"}, {"Kept", "x"}};
  const AdvertisementData data{{std::string(AdvertisementKey::localName), std::string("New")}};
  AdvertisementDetails::mergeFields(data, properties, nullptr);
  EXPECT_EQ(properties, (Fields{{"Local name", "New"}, {"Connectable", "Yes"}, {"Kept", "x"}}));
}

// --- the shared table ---------------------------------------------------------------------------

TEST(SharedTableTest, ShippedTableNamesCompaniesAndServices) {
  // Fatal when the shipped table did not load, since later lines dereference the shared pointer.
  ASSERT_NE(Numbers::shared(), nullptr);
  EXPECT_EQ(AdvertisementDetails::company(76), "Apple, Inc.");
  EXPECT_EQ(AdvertisementDetails::company(6), "Microsoft");
  EXPECT_EQ(AdvertisementDetails::company(0xFFFF), std::nullopt);
  EXPECT_EQ(Numbers::shared()->service("180F"), "Battery");
  EXPECT_EQ(Numbers::shared()->service("1812"), "Human Interface Device");

  const AdvertisementData data{
      {std::string(AdvertisementKey::manufacturerData), Bytes{0x4C, 0x00, 0x02, 0x15}},
      {std::string(AdvertisementKey::serviceUUIDs), UuidList{{"180F", "180A"}}},
  };
  // No table argument: the names must come from the shared table.
  const Fields result = fields(data);
  EXPECT_EQ(result.at("Advertising company"), "Apple, Inc.");
  EXPECT_EQ(result.at("Advertised services"), "Battery, Device Information");
}

// Every entry of the shipped file must be reachable: keys in the forms the lookups use.
TEST(SharedTableTest, ShippedTableKeysAreInLookupForm) {
  // The file is parsed here directly, without Numbers, so that entries the loader would leave out
  // are still seen.
  std::ifstream in(std::string(VELTROW_RESOURCES) + "/BluetoothNumbers.json");
  const auto document = nlohmann::json::parse(in);
  // No sign and no leading zeros, because the loader leaves such keys out. Five digits still allow
  // 65536 to 99999, which the separate limit of 0xFFFF rules out.
  const std::regex decimal("0|[1-9][0-9]{0,4}");
  const std::regex uuid("[0-9A-F]{4}|[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
  for (const auto& [key, value] : document.at("companies").items()) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(std::regex_match(key, decimal));
    EXPECT_LE(std::stoul(key), 0xFFFFu);
    EXPECT_TRUE(value.is_string());
  }
  for (const auto& [key, value] : document.at("services").items()) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(std::regex_match(key, uuid));
    EXPECT_TRUE(value.is_string());
  }
  // Equal counts show that the loader kept every entry; a skipped one would make its count
  // smaller.
  EXPECT_EQ(Numbers::shared()->companyCount(), document.at("companies").size());
  EXPECT_EQ(Numbers::shared()->serviceCount(), document.at("services").size());
}

// --- loading tables -----------------------------------------------------------------------------

TEST(NumbersTest, UnusableResourcesGiveNoTable) {
  // Each failure, from an absent file to unusable content, must come back as an empty optional
  // rather than as an exception or a partly filled table. The empty name makes the path end at the
  // folder, which some systems let a stream open, so that only the reading fails.
  const std::vector<std::string> files = {
      "missing.json",
      "not_json.json",
      "empty.json",
      "no_services.json",
      "no_companies.json",
      "services_array.json",
      "companies_text.json",
      "top_level_array.json",
      "truncated.json",
      "",  // the folder itself
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file);
    EXPECT_EQ(Numbers::load(fixture(file)), std::nullopt);
  }
}

// A lenient parser would read both "0100" and "1e2" as 100, which is why 100 must not be found.
// The count covers what lookups miss: "70000" cut to 16 bits would land on 4464, a number not
// asked for here, but would still raise the total.
TEST(NumbersTest, CompanyKeysMustBePlainDecimal) {
  const Numbers& table = smallTable();
  EXPECT_EQ(table.company(0), "Company Zero");
  EXPECT_EQ(table.company(76), "Fruit Company");
  EXPECT_EQ(table.company(65535), "Top Identifier");
  // "0100", "70000", "-1", "1e2" and the entry that is not text are left out.
  EXPECT_EQ(table.company(100), std::nullopt);
  EXPECT_EQ(table.company(12), std::nullopt);
  EXPECT_EQ(table.companyCount(), 4u);
}

// Neither letter case nor length is converted during the lookup, so callers must supply the
// table's own form. The long form of 180F on the Bluetooth base UUID is not shortened, and 1813,
// whose name is not text, has no entry.
TEST(NumbersTest, ServiceLookupIsExact) {
  const Numbers& table = smallTable();
  EXPECT_EQ(table.service("180F"), "Battery");
  EXPECT_EQ(table.service("180f"), std::nullopt);
  EXPECT_EQ(table.service("0000180F-0000-1000-8000-00805F9B34FB"), std::nullopt);
  EXPECT_EQ(table.service("1813"), std::nullopt);
}

// Empty sections are valid and members other than the two sections are ignored. The result is a
// table that finds nothing, which differs from no table.
TEST(NumbersTest, ParseAcceptsAnEmptyTable) {
  const auto table = Numbers::parse(R"({"companies": {}, "services": {}, "extra": 1})");
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(table->companyCount(), 0u);
  EXPECT_EQ(table->company(76), std::nullopt);
}

}  // namespace
}  // namespace veltrow
