/*
 * Checks which HID services count as Bluetooth keypads and what is reported about them. The tests
 * build upwards: keypadIdentity judges one property map, visitKeypads walks a list of services,
 * and attachedKeypads turns a registry, played by FakeHid, into a map keyed by address. Maps that
 * should be rejected are made from a qualifying one by changing a single property, so that
 * property alone explains the result. An optional separates a failed listing from an empty one.
 */
#include <gtest/gtest.h>

#include "identify/keypad_press_listener.h"
#include "support/fake_hid.h"

namespace veltrow {
namespace {

// One case below spells this same UUID in lower case, so the two must change together.
constexpr char kIdentifier[] = "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0";

// Takes the map by value, so the shared pad is unchanged for the next case; operator[] overwrites
// a present key and adds an absent one.
HidProperties with(HidProperties properties, std::string_view key, HidPropertyValue value) {
  properties[std::string(key)] = std::move(value);
  return properties;
}

HidProperties without(HidProperties properties, std::string_view key) {
  // The key has to be present: find() would otherwise return end(), which erase() must not be
  // given.
  properties.erase(properties.find(key));
  return properties;
}

TEST(KeypadIdentity, QualifyingRule) {
  // Padding, dashes and lower case exercise the normalisation: the expected address is trimmed,
  // colon-separated and upper case.
  const HidProperties pad = FakeHid::bluetoothKeypad(" aa-bb-cc-dd-ee-0f ", "Judge Pad");
  struct Case {
    const char* name;
    HidProperties properties;
    std::optional<KeypadIdentity> expected;
  };
  const KeypadIdentity judge{"AA:BB:CC:DD:EE:0F", "Judge Pad"};
  // Transport is matched as text containing the word, whatever its case, while the usage page must
  // be a number: "1" as text does not count. An unusable address rejects the device, but an
  // unusable product name is replaced by a fallback.
  const Case cases[] = {
      {"bluetooth keyboard", pad, judge},
      {"keypad usage", with(pad, HidProperty::primaryUsage, std::int64_t{7}), judge},
      {"transport in upper case", with(pad, HidProperty::transport, std::string("BLUETOOTH")),
       judge},
      {"transport containing the word",
       with(pad, HidProperty::transport, std::string("BluetoothLowEnergy")), judge},
      {"usb keyboard", with(pad, HidProperty::transport, std::string("USB")), std::nullopt},
      {"no transport", without(pad, HidProperty::transport), std::nullopt},
      {"transport not text", with(pad, HidProperty::transport, std::int64_t{5}), std::nullopt},
      {"bluetooth mouse", with(pad, HidProperty::primaryUsage, std::int64_t{2}), std::nullopt},
      {"consumer page", with(pad, HidProperty::primaryUsagePage, std::int64_t{12}), std::nullopt},
      {"usage page as text", with(pad, HidProperty::primaryUsagePage, std::string("1")),
       std::nullopt},
      {"no usage", without(pad, HidProperty::primaryUsage), std::nullopt},
      {"no address", without(pad, HidProperty::deviceAddress), std::nullopt},
      {"blank address", with(pad, HidProperty::deviceAddress, std::string(" \n")), std::nullopt},
      {"address not text", with(pad, HidProperty::deviceAddress, Bytes{1, 2, 3}), std::nullopt},
      {"no product", without(pad, HidProperty::product),
       KeypadIdentity{"AA:BB:CC:DD:EE:0F", "Bluetooth keypad"}},
      {"product not text", with(pad, HidProperty::product, Bytes{0x50, 0x61, 0x64}),
       KeypadIdentity{"AA:BB:CC:DD:EE:0F", "Bluetooth keypad"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeypadPressListener::keypadIdentity(c.properties), c.expected) << c.name;
  }
}

TEST(VisitKeypads, VisitsOnlyQualifyingServicesInOrder) {
  // Service 8 fails on its transport, so the visit must go from 7 to 9 in list order.
  const std::vector<HidService> services{
      {7, FakeHid::bluetoothKeypad("11-22-33-44-55-66", "First")},
      {8, with(FakeHid::bluetoothKeypad("AA-AA-AA-AA-AA-AA"), HidProperty::transport,
               std::string("USB"))},
      {9, FakeHid::bluetoothKeypad("aa:bb:cc:dd:ee:ff", std::nullopt)},
  };
  std::vector<std::tuple<HidServiceID, std::string, std::string>> visited;
  KeypadPressListener::visitKeypads(
      services, [&](const HidService& s, const std::string& address, const std::string& name) {
        // Stores copies of both strings, so the check after the walk does not depend on how long
        // the references live.
        visited.emplace_back(s.id, address, name);
      });
  const std::vector<std::tuple<HidServiceID, std::string, std::string>> expected{
      {7, "11:22:33:44:55:66", "First"}, {9, "AA:BB:CC:DD:EE:FF", "Bluetooth keypad"}};
  EXPECT_EQ(visited, expected);
}

TEST(AttachedKeypads, CarriesTheIdentifierAcrossServicesOfOneAddress) {
  struct Case {
    const char* name;
    std::optional<std::string> first;
    std::optional<std::string> second;
    std::optional<Uuid> expected;
  };
  const Uuid id = *Uuid::parse(kIdentifier);
  const Case cases[] = {
      {"on the first service only", kIdentifier, std::nullopt, id},
      {"on the second service only", std::nullopt, kIdentifier, id},
      {"in lower case", std::nullopt, "e2c56db5-dffb-48d2-b060-d0f5a71096e0", id},
      {"not a valid identifier after a valid one", kIdentifier, "not-a-uuid", id},
      {"never valid", "not-a-uuid", std::nullopt, std::nullopt},
      {"on neither", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    FakeHid hid;
    // The two spellings normalise to one address, which is what makes both services share a map
    // entry.
    hid.add(FakeHid::bluetoothKeypad("aa-bb-cc-dd-ee-ff", "Pad keyboard", c.first));
    hid.add(FakeHid::bluetoothKeypad("AA:BB:CC:DD:EE:FF", "Pad consumer", c.second));
    const auto keypads = KeypadPressListener::attachedKeypads(hid);
    // Stops here on nullopt, because the comparison below dereferences the result.
    ASSERT_TRUE(keypads.has_value()) << c.name;
    // The later service's name replaces the earlier one under the shared address.
    const AttachedKeypadMap expected{
        {"AA:BB:CC:DD:EE:FF", AttachedKeypad{"Pad consumer", c.expected}}};
    EXPECT_EQ(*keypads, expected) << c.name;
  }
}

TEST(AttachedKeypads, ListsQualifyingKeypadsAndOpensNothing) {
  FakeHid hid;
  hid.add(FakeHid::bluetoothKeypad("11:22:33:44:55:66", "Pad A", kIdentifier));
  hid.add(with(FakeHid::bluetoothKeypad("22:22:22:22:22:22", "Desk keyboard"),
               HidProperty::transport, std::string("USB")));
  hid.add(with(FakeHid::bluetoothKeypad("33:33:33:33:33:33", "Mouse"), HidProperty::primaryUsage,
               std::int64_t{2}));
  hid.add(FakeHid::bluetoothKeypad("44:44:44:44:44:44", std::nullopt));

  const AttachedKeypadMap expected{
      {"11:22:33:44:55:66", AttachedKeypad{"Pad A", Uuid::parse(kIdentifier)}},
      {"44:44:44:44:44:44", AttachedKeypad{"Bluetooth keypad", std::nullopt}},
  };
  EXPECT_EQ(KeypadPressListener::attachedKeypads(hid), expected);
  // Listing has to work from the registry's properties without opening a device.
  EXPECT_EQ(hid.openCalls(), 0u);
}

TEST(AttachedKeypads, EmptyRegistryGivesAnEmptyMapNotNone) {
  FakeHid hid;
  EXPECT_EQ(KeypadPressListener::attachedKeypads(hid), AttachedKeypadMap{});
}

TEST(AttachedKeypads, NoneWhenTheServicesCannotBeListed) {
  FakeHid hid;
  // With a keypad present, nullopt must come from the failed listing and not from having nothing
  // to list.
  hid.add(FakeHid::bluetoothKeypad("11:22:33:44:55:66"));
  hid.setListable(false);
  EXPECT_EQ(KeypadPressListener::attachedKeypads(hid), std::nullopt);
}

TEST(AttachedKeypads, NoneWhenTheRegistryChangesDuringTheWalkOnlyThatTime) {
  FakeHid hid;
  hid.add(FakeHid::bluetoothKeypad("11:22:33:44:55:66", "Pad"));
  // Affects one listing, so the second walk below succeeds without a reset. The disturbed walk
  // must give nullopt, not a partial map.
  hid.changeRegistryDuringNextListing();
  EXPECT_EQ(KeypadPressListener::attachedKeypads(hid), std::nullopt);

  // Changes between walks do not matter; only one that overlaps a walk does.
  hid.add(FakeHid::bluetoothKeypad("22:22:22:22:22:22", "Other"));
  const auto keypads = KeypadPressListener::attachedKeypads(hid);
  ASSERT_TRUE(keypads.has_value());
  EXPECT_EQ(keypads->size(), 2u);
}

}  // namespace
}  // namespace veltrow
