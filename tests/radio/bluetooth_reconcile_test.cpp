/*
 * Checks how BluetoothInventory::reconcileKeypads settles the link of each keypad held in a slot
 * from three sources: the report, the HID list of attached keypads and the names remembered from
 * earlier calls. report() builds the same starting inventory for each test, while withLink() and
 * created() derive the devices expected afterwards. The call changes both the inventory and the
 * map of known names in place, so the tests look at both. Carrying that map from one call to the
 * next is what lets a keypad be followed across reports.
 */
#include <gtest/gtest.h>

#include "radio/bluetooth_inventory.h"

namespace veltrow {
namespace {

// A fixed time rather than the clock, so inventories built by separate report() calls compare
// equal.
const TimePoint kMeasured = TimePoint{} + std::chrono::seconds(1'700'000'000);

// Pad 1 and Pad 2 share these properties, by which a keypad is recognised from the report alone,
// with no HID list and no remembered name.
const std::map<std::string, std::string> kKeypadProperties{
    {"device_minorType", "Keypad"}, {"device_services", "0x800000 < HID BLE >"}};

// Pad 1 connected and Pad 2 not, both Bluetooth LE keypads; a speaker that is none.
BluetoothInventory report() {
  BluetoothInventory inventory;
  inventory.devices["AA:01"] = Accessory{.id = "AA:01",
                                         .name = "Pad 1",
                                         .link = Link::connected,
                                         .strength = -50,
                                         .source = "Mac report",
                                         .properties = kKeypadProperties,
                                         .strengthObserved = kMeasured};
  // Has neither strength nor observation time, so a case that connects it through the HID list
  // still expects no signal.
  inventory.devices["AA:02"] = Accessory{.id = "AA:02",
                                         .name = "Pad 2",
                                         .link = Link::disconnected,
                                         .source = "Mac report",
                                         .properties = kKeypadProperties};
  // Lacks the keypad properties, so its link stays as reported until the HID list or a remembered
  // name marks AA:03 as a keypad.
  inventory.devices["AA:03"] = Accessory{.id = "AA:03",
                                         .name = "Speaker",
                                         .link = Link::connected,
                                         .strength = -40,
                                         .source = "Mac report",
                                         .properties = {{"device_minorType", "Speaker"}}};
  inventory.controller = {{"controller_state", "attrib_on"}};
  return inventory;
}

// Slots 1 to 3 match devices in the report, slot 4 has an address the report lacks, slot 5 is
// empty and slot 6 holds a beacon without an address. AA:04 can therefore gain a device once the
// HID list or a remembered name knows it, while slots 5 and 6 must add nothing.
const std::vector<Slot> kSlots{
    Slot(1, "AA:01", "Pad 1", "", ""),
    Slot(2, "AA:02", "Pad 2", "", ""),
    Slot(3, "AA:03", "Speaker", "", ""),
    Slot(4, "AA:04", "Pad 4", "", ""),
    Slot(5),
    Slot(6, "", "", "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", "Beacon"),
};

// Works on a copy, so pad1, pad2 and speaker can serve several rows. Strength and its time are
// cleared together, because a measurement must not outlast a link that is no longer confirmed.
Accessory withLink(Accessory accessory, Link link, bool keepStrength) {
  accessory.link = link;
  if (!keepStrength) {
    accessory.strength.reset();
    accessory.strengthObserved.reset();
  }
  return accessory;
}

// The device expected for a slot address that the report does not list. It has no strength, time
// or properties, yet its source still reads "Mac report".
Accessory created(const std::string& id, const std::string& name, Link link) {
  return Accessory{.id = id, .name = name, .link = link, .source = "Mac report"};
}

TEST(ReconcileKeypads, TakesTheLinkOfRememberedKeypadsFromTheHIDList) {
  const BluetoothInventory base = report();
  const Accessory pad1 = base.devices.at("AA:01");
  const Accessory pad2 = base.devices.at("AA:02");
  const Accessory speaker = base.devices.at("AA:03");
  using Names = std::map<std::string, std::string>;

  struct Case {
    std::string name;
    // nullopt is an unreadable HID list and leads to Link::unknown. An empty map is a readable
    // list with no keypads and leads to Link::disconnected.
    std::optional<AttachedKeypadMap> attached;
    Names knownBefore;
    DeviceMap expected;
    // The HID name comes first, then the remembered name, then the report's. In the last row AA:01
    // goes from Old to Renamed; in the third, AA:03 keeps Old Speaker although the report says
    // Speaker.
    Names knownAfter;
  };
  // In the third row FF:FF is remembered but sits in no slot, so it gets no device and still keeps
  // its name. In the last row Pad 2 is disconnected in the report but attached, and the HID list
  // wins.
  const Case cases[] = {
      {"HID list unreadable: the report's keypads are learnt and become unconfirmed",
       std::nullopt,
       {},
       {{"AA:01", withLink(pad1, Link::unknown, false)},
        {"AA:02", withLink(pad2, Link::unknown, false)},
        {"AA:03", speaker}},
       {{"AA:01", "Pad 1"}, {"AA:02", "Pad 2"}}},
      {"attached keypads are connected with their signal; a listed keypad not attached is not",
       AttachedKeypadMap{{"AA:01", {.name = "HID Pad One"}}, {"AA:04", {.name = "HID Pad Four"}}},
       {},
       {{"AA:01", withLink(pad1, Link::connected, true)},
        {"AA:02", withLink(pad2, Link::disconnected, false)},
        {"AA:03", speaker},
        {"AA:04", created("AA:04", "HID Pad Four", Link::connected)}},
       {{"AA:01", "HID Pad One"}, {"AA:02", "Pad 2"}, {"AA:04", "HID Pad Four"}}},
      {"remembered names rule devices the report shows otherwise, or no longer lists",
       AttachedKeypadMap{},
       {{"AA:03", "Old Speaker"}, {"AA:04", "Pad Four"}, {"FF:FF", "Elsewhere"}},
       {{"AA:01", withLink(pad1, Link::disconnected, false)},
        {"AA:02", withLink(pad2, Link::disconnected, false)},
        {"AA:03", withLink(speaker, Link::disconnected, false)},
        {"AA:04", created("AA:04", "Pad Four", Link::disconnected)}},
       {{"AA:01", "Pad 1"},
        {"AA:02", "Pad 2"},
        {"AA:03", "Old Speaker"},
        {"AA:04", "Pad Four"},
        {"FF:FF", "Elsewhere"}}},
      {"a remembered keypad missing from report and HID list alike is unconfirmed",
       std::nullopt,
       {{"AA:04", "Pad Four"}},
       {{"AA:01", withLink(pad1, Link::unknown, false)},
        {"AA:02", withLink(pad2, Link::unknown, false)},
        {"AA:03", speaker},
        {"AA:04", created("AA:04", "Pad Four", Link::unknown)}},
       {{"AA:01", "Pad 1"}, {"AA:02", "Pad 2"}, {"AA:04", "Pad Four"}}},
      {"the HID name replaces a remembered one; the report's name stays on the device",
       AttachedKeypadMap{{"AA:01", {.name = "Renamed"}},
                         {"AA:02", {.name = "Two"}},
                         {"AA:03", {.name = "Speaker HID"}}},
       {{"AA:01", "Old"}},
       {{"AA:01", withLink(pad1, Link::connected, true)},
        {"AA:02", withLink(pad2, Link::connected, true)},
        {"AA:03", speaker}},
       {{"AA:01", "Renamed"}, {"AA:02", "Two"}, {"AA:03", "Speaker HID"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built afresh for each row, since a link changed in place would otherwise carry over into the
    // next one.
    BluetoothInventory inventory = report();
    Names known = c.knownBefore;
    inventory.reconcileKeypads(kSlots, c.attached, known);
    EXPECT_EQ(inventory.devices, c.expected);
    EXPECT_EQ(known, c.knownAfter);
    EXPECT_EQ(inventory.controller, base.controller);
  }
}

TEST(ReconcileKeypads, LeavesDevicesOfNoSlotAlone) {
  BluetoothInventory inventory = report();
  std::map<std::string, std::string> known{{"AA:01", "Pad 1"}, {"AA:02", "Pad 2"}};
  // Both pads are recognisable and remembered, and an unreadable list would make them unconfirmed,
  // but neither slot has an address. A device must be in a slot before anything about it changes.
  inventory.reconcileKeypads({Slot(1), Slot(2, "", "", "BEACON", "b")}, std::nullopt, known);
  EXPECT_EQ(inventory, report());
  EXPECT_EQ(known, (std::map<std::string, std::string>{{"AA:01", "Pad 1"}, {"AA:02", "Pad 2"}}));
}

TEST(ReconcileKeypads, RemembersAKeypadAcrossReports) {
  std::map<std::string, std::string> known;
  const std::vector<Slot> slots{Slot(1, "AA:01", "Pad 1", "", "")};

  BluetoothInventory first = report();
  first.reconcileKeypads(slots, AttachedKeypadMap{{"AA:01", {.name = "Pad 1"}}}, known);
  EXPECT_EQ(first.devices.at("AA:01").link, Link::connected);

  // The next report still says connected, but the keypad has left the HID list.
  BluetoothInventory second = report();
  second.devices.at("AA:01").properties.clear();  // no longer recognisable from the report
  // With its properties gone and the HID list empty, AA:01 is a keypad only by its name in known.
  // Without that entry the connected link from the report would stand, as it does for a speaker
  // nobody remembers.
  second.reconcileKeypads(slots, AttachedKeypadMap{}, known);
  EXPECT_EQ(second.devices.at("AA:01").link, Link::disconnected);
  EXPECT_EQ(second.devices.at("AA:01").strength, std::nullopt);
  EXPECT_EQ(known, (std::map<std::string, std::string>{{"AA:01", "Pad 1"}}));
}

}  // namespace
}  // namespace veltrow
