/*
 * Checks the way from a BlueZ snapshot to a JSON report and back through the parser that turns the
 * report into an inventory, along with the cached device record made from the same snapshot. The
 * first tests use a table built by hand and need no bus. The last two start a mock BlueZ, let
 * BluezBus follow it and ask BluezReportSource for reports on the serial queue. There every
 * command takes effect asynchronously, so a test waits until the bus snapshot shows the change
 * before it probes.
 */
#include "platform/linux/bluez/bluez_report.h"

#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/linux/bluez/bluez_bus.h"
#include "platform/linux/bluez/bluez_cache.h"
#include "platform/linux/bluez/hci_link_signal.h"
#include "platform/linux/support/mock_bluez.h"
#include "platform/qt/qt_runtime.h"
#include "platform/qt/support/event_loop.h"
#include "radio/bluetooth_inventory.h"
#include "radio/bluetooth_numbers.h"
#include "radio/cached_profile.h"

namespace veltrow {
namespace {

using nlohmann::json;

// Both are 16-bit numbers within the Bluetooth base UUID: 0x1812 is HID over GATT and 0x180A is
// Device Information. The report shortens them to "1812" and "180A".
const std::string kHid = "00001812-0000-1000-8000-00805f9b34fb";
const std::string kDis = "0000180a-0000-1000-8000-00805f9b34fb";

// hci0 with a connected LE keypad, paired headphones that are away, an advertiser nearby that
// was never paired, and a keypad paired with another adapter.
BluezSnapshot judgingTable(bool powered = true) {
  BluezSnapshot s;
  s.availability = BluezAvailability::ready;
  s.adapters["/org/bluez/hci0"] = BluezAdapter{
      .path = "/org/bluez/hci0",
      .address = "F0:18:98:2A:4C:7E",
      .name = "judging-laptop",
      .alias = "Judging laptop",
      .addressType = "public",
      .modalias = "usb:v1D6Bp0246d0542",
      .classOfDevice = 0x7C010C,
      .powered = powered,
      .pairable = true,
      .uuids = {"00001800-0000-1000-8000-00805f9b34fb", "0000110e-0000-1000-8000-00805f9b34fb"},
  };
  // A second adapter makes the choice matter: hci0 is the default, and what belongs to hci1 must
  // stay out of the report.
  s.adapters["/org/bluez/hci1"] =
      BluezAdapter{.path = "/org/bluez/hci1", .address = "00:1A:7D:DA:71:13"};
  // Has an appearance but no class of device, so its type can't come from the class.
  s.devices["/org/bluez/hci0/dev_C4_7C_8D_6A_11_01"] = BluezDevice{
      .path = "/org/bluez/hci0/dev_C4_7C_8D_6A_11_01",
      .adapterPath = "/org/bluez/hci0",
      .address = "C4:7C:8D:6A:11:01",
      .addressType = "random",
      .name = "K-200",
      .alias = "Judge Pad 1",
      .icon = "input-keyboard",
      .modalias = "usb:v05ACp0255d0100",
      .appearance = 0x03C1,
      .uuids = {kDis, kHid},
      .paired = true,
      .bonded = true,
      .trusted = true,
      .connected = true,
      .rssi = -54,
      .battery = 80,
  };
  // Has no name, RSSI, battery or modalias, which shows that the report leaves out the keys of
  // absent values.
  s.devices["/org/bluez/hci0/dev_A0_B1_C2_D3_E4_F5"] = BluezDevice{
      .path = "/org/bluez/hci0/dev_A0_B1_C2_D3_E4_F5",
      .adapterPath = "/org/bluez/hci0",
      .address = "A0:B1:C2:D3:E4:F5",
      .addressType = "public",
      .alias = "Studio Headphones",
      .icon = "audio-headphones",
      .classOfDevice = 0x240418,
      .uuids = {"0000110b-0000-1000-8000-00805f9b34fb", "0000110e-0000-1000-8000-00805f9b34fb",
                "0000111e-0000-1000-8000-00805f9b34fb"},
      .paired = true,
  };
  // Neither paired nor connected, so the report skips it even though it belongs to the default
  // adapter.
  s.devices["/org/bluez/hci0/dev_D0_0D_00_00_00_99"] = BluezDevice{
      .path = "/org/bluez/hci0/dev_D0_0D_00_00_00_99",
      .adapterPath = "/org/bluez/hci0",
      .address = "D0:0D:00:00:00:99",
      .alias = "Beacon",
      .rssi = -70,
  };
  // Paired and connected, so nothing but its adapter keeps it out of the report. The cached device
  // lookup does find it.
  s.devices["/org/bluez/hci1/dev_C4_7C_8D_6A_11_02"] = BluezDevice{
      .path = "/org/bluez/hci1/dev_C4_7C_8D_6A_11_02",
      .adapterPath = "/org/bluez/hci1",
      .address = "C4:7C:8D:6A:11:02",
      .alias = "Judge Pad 2",
      .paired = true,
      .connected = true,
  };
  return s;
}

TEST(BluezReportDocument, DescribesTheDefaultAdapterAndItsKnownDevices) {
  const auto document = bluezReportDocument(judgingTable());
  ASSERT_TRUE(document);
  // The modalias is split into three keys: usb:v1D6Bp0246d0542 gives vendor 0x1D6B, product 0x0246
  // and version 0x0542. The keypad has a minor type but no major type, since it has no class of
  // device. Devices are listed under their alias, with the name in device_name.
  const json expected = json::parse(R"({
    "SPBluetoothDataType": [{
      "controller_properties": {
        "controller_address": "F0:18:98:2A:4C:7E",
        "controller_addressType": "public",
        "controller_alias": "Judging laptop",
        "controller_classOfDevice": "0x7C010C",
        "controller_discoverable": "attrib_off",
        "controller_name": "judging-laptop",
        "controller_pairable": "attrib_on",
        "controller_productID": "0x0246",
        "controller_productVersion": "0x0542",
        "controller_state": "attrib_on",
        "controller_uuids": "1800, 110E",
        "controller_vendorID": "0x1D6B"
      },
      "device_connected": [
        {"Judge Pad 1": {
          "device_address": "C4:7C:8D:6A:11:01",
          "device_addressType": "random",
          "device_appearance": "0x03C1",
          "device_batteryLevelMain": "80%",
          "device_blocked": "No",
          "device_icon": "input-keyboard",
          "device_minorType": "Keyboard",
          "device_name": "K-200",
          "device_paired": "Yes",
          "device_productID": "0x0255",
          "device_productVersion": "0x0100",
          "device_rssi": -54,
          "device_services": "< HID BLE >",
          "device_trusted": "Yes",
          "device_uuids": "180A, 1812",
          "device_vendorID": "0x05AC"
        }}
      ],
      "device_not_connected": [
        {"Studio Headphones": {
          "device_address": "A0:B1:C2:D3:E4:F5",
          "device_addressType": "public",
          "device_blocked": "No",
          "device_classOfDevice": "0x240418",
          "device_icon": "audio-headphones",
          "device_majorType": "Audio",
          "device_minorType": "Headphones",
          "device_paired": "Yes",
          "device_services": "< A2DP AVRCP HFP >",
          "device_trusted": "No",
          "device_uuids": "110B, 110E, 111E"
        }}
      ]
    }]
  })");
  // Comparing parsed values keeps the order of keys and the white space out of the test.
  EXPECT_EQ(json::parse(*document), expected);
}

TEST(BluezReportDocument, IsReadByTheReportParser) {
  const auto inventory = BluetoothInventory::report(*bluezReportDocument(judgingTable()));
  ASSERT_TRUE(inventory);
  // The beacon and the keypad of hci1 are missing, which leaves two. The inventory is keyed by
  // address, not by the alias that names the entries in the report.
  ASSERT_EQ(inventory->devices.size(), 2u);
  const Accessory& pad = inventory->devices.at("C4:7C:8D:6A:11:01");
  EXPECT_EQ(pad.name, "Judge Pad 1");
  EXPECT_EQ(pad.link, Link::connected);
  EXPECT_EQ(pad.strength, -54);
  EXPECT_TRUE(pad.isBLEKeyboard());
  EXPECT_EQ(inventory->devices.at("A0:B1:C2:D3:E4:F5").link, Link::disconnected);
  EXPECT_FALSE(inventory->devices.at("A0:B1:C2:D3:E4:F5").isBLEKeyboard());
  EXPECT_EQ(inventory->controller.at("controller_address"), "F0:18:98:2A:4C:7E");
}

// What the kernel tells of the links, and the devices BlueZ forgot, reach the report.
TEST(BluezReportDocument, CarriesTheLinkFactsAndTheForgottenDevices) {
  BluezSnapshot s = judgingTable();
  BluezDevice gone{.path = "/org/bluez/hci0/dev_C4_7C_8D_6A_11_07",
                   .adapterPath = "/org/bluez/hci0",
                   .address = "C4:7C:8D:6A:11:07",
                   .alias = "Judge Pad 7"};
  // This device has no live record, so it must be reported from what was kept.
  s.forgotten[gone.path] = gone;
  // Listed again under another object: the live device alone is reported.
  BluezDevice back = gone;
  // Path and address are now those of the live beacon, which is itself left out as unpaired and
  // not connected. So neither record shows up, and the list of absent devices checked below stays
  // at two.
  back.path = "/org/bluez/hci0/dev_D0_0D_00_00_00_99";
  back.address = "D0:0D:00:00:00:99";
  s.forgotten[back.path] = back;
  // Forgotten by another adapter.
  BluezDevice elsewhere = gone;
  // hci1 is not the default adapter, so its forgotten devices are left out just like its live
  // ones.
  elsewhere.path = "/org/bluez/hci1/dev_C4_7C_8D_6A_11_08";
  elsewhere.adapterPath = "/org/bluez/hci1";
  elsewhere.address = "C4:7C:8D:6A:11:08";
  s.forgotten[elsewhere.path] = elsewhere;

  // The headphones are listed as classic although they are not connected, to show that being
  // listed alone gives them no device_linkSignal.
  const BluezLinkFacts facts{.unavailable = std::string(kNoKernelBluetooth),
                             .classic = {"C4:7C:8D:6A:11:01", "A0:B1:C2:D3:E4:F5"}};
  const json report = json::parse(*bluezReportDocument(s, facts))["SPBluetoothDataType"][0];
  EXPECT_EQ(report["controller_properties"]["controller_linkSignal"], kNoKernelBluetooth);
  // Only a connected device has a link to tell about.
  EXPECT_EQ(report["device_connected"][0]["Judge Pad 1"]["device_linkSignal"],
            kClassicLinkSignal);
  const json& away = report["device_not_connected"];
  // The two are Judge Pad 7, which was forgotten, and the paired headphones, which are still live.
  // The checks below rely on that order.
  ASSERT_EQ(away.size(), 2u) << away.dump();
  EXPECT_FALSE(away[0]["Judge Pad 7"].is_null()) << away.dump();
  EXPECT_EQ(away[0]["Judge Pad 7"]["device_forgotten"], kForgottenDevice);
  EXPECT_EQ(away[0]["Judge Pad 7"]["device_paired"], "No");
  EXPECT_FALSE(away[1]["Studio Headphones"].contains("device_linkSignal"));
  EXPECT_FALSE(away[1]["Studio Headphones"].contains("device_forgotten"));

  // The parser must accept the additional keys: the forgotten keypad becomes an ordinary
  // disconnected device, and the controller's text comes through unchanged.
  const auto inventory = BluetoothInventory::report(*bluezReportDocument(s, facts));
  ASSERT_TRUE(inventory);
  EXPECT_EQ(inventory->devices.at("C4:7C:8D:6A:11:07").link, Link::disconnected);
  EXPECT_FALSE(inventory->devices.contains("C4:7C:8D:6A:11:08"));
  EXPECT_EQ(inventory->controller.at("controller_linkSignal"), kNoKernelBluetooth);

  // Without facts nothing is added.
  const json plain = json::parse(*bluezReportDocument(judgingTable()))["SPBluetoothDataType"][0];
  EXPECT_FALSE(plain["controller_properties"].contains("controller_linkSignal"));
  EXPECT_FALSE(plain["device_connected"][0]["Judge Pad 1"].contains("device_linkSignal"));
}

TEST(BluezReportDocument, APoweredOffAdapterGivesAReportTheParserRefuses) {
  const auto document = bluezReportDocument(judgingTable(/*powered=*/false));
  ASSERT_TRUE(document);
  // The document is still made and states that the adapter is off. It is the parser that then
  // gives no inventory, so a caller must be ready for a failure at either step.
  EXPECT_EQ(
      json::parse(*document)["SPBluetoothDataType"][0]["controller_properties"]["controller_state"],
      "attrib_off");
  EXPECT_FALSE(BluetoothInventory::report(*document));
}

TEST(BluezReportDocument, ThereIsNoReportWithoutLoadedObjectsOrAnAdapter) {
  BluezSnapshot loading = judgingTable();
  // All the adapters and devices are still in this snapshot, so availability alone must hold the
  // report back.
  loading.availability = BluezAvailability::connecting;
  EXPECT_FALSE(bluezReportDocument(loading));
  BluezSnapshot gone;
  gone.availability = BluezAvailability::noService;
  EXPECT_FALSE(bluezReportDocument(gone));
  // Ready but empty: without a default adapter there is nothing to describe.
  BluezSnapshot noAdapter;
  noAdapter.availability = BluezAvailability::ready;
  EXPECT_FALSE(bluezReportDocument(noAdapter));
}

// One row of the table: what BlueZ knows of a device, then the types expected from it. An empty
// input stands for a property that was not sent, an empty result for a type that can't be told.
struct TypeCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  std::optional<std::uint32_t> cod;
  std::optional<std::uint16_t> appearance;
  std::optional<std::string> icon;
  std::optional<std::string> minor;
  std::optional<std::string> major;
};

class DeviceTypes : public ::testing::TestWithParam<TypeCase> {};

// The minor type falls through the three sources until one of them names it. The major type has
// the class as its only source, so it stays empty when there is just an appearance or an icon.
TEST_P(DeviceTypes, ComeFromTheClassThenTheAppearanceThenTheIcon) {
  const TypeCase& c = GetParam();
  const BluezDevice device{.icon = c.icon, .classOfDevice = c.cod, .appearance = c.appearance};
  EXPECT_EQ(deviceMinorType(device), c.minor);
  EXPECT_EQ(deviceMajorType(device), c.major);
}

// In a class of device, bits 8 to 12 hold the major class and bits 2 to 7 the minor one. 0x240418
// has major 4, Audio, and minor 6, Headphones. 0x002540 has major 5, Peripheral, with the keyboard
// bit 0x40 set; 0x0005C0 also has the pointer bit 0x80 and still counts as a keyboard. 0x000500
// names no minor class, so the icon supplies it while the major type still comes from the class. A
// class of zero counts as none.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceTypes,
    ::testing::Values(
        TypeCase{"classKeyboard", 0x002540, {}, {}, "Keyboard", "Peripheral"},
        TypeCase{"classComboKeyboard", 0x0005C0, {}, {}, "Keyboard", "Peripheral"},
        TypeCase{"classMouse", 0x002580, {}, {}, "Mouse", "Peripheral"},
        TypeCase{"classGamepad", 0x000508, {}, {}, "Gamepad", "Peripheral"},
        TypeCase{"classRemote", 0x00050C, {}, {}, "Remote Control", "Peripheral"},
        TypeCase{"classHeadphones", 0x240418, {}, {}, "Headphones", "Audio"},
        TypeCase{"classHeadset", 0x200404, {}, {}, "Headset", "Audio"},
        TypeCase{"classLaptop", 0x7C010C, {}, {}, "Laptop", "Computer"},
        TypeCase{"classPhone", 0x5A020C, {}, {}, "Phone", "Phone"},
        TypeCase{"classUncategorizedPeripheral",
                 0x000500,
                 {},
                 "input-keyboard",
                 "Keyboard",
                 "Peripheral"},
        TypeCase{"appearanceKeyboard", {}, 0x03C1, {}, "Keyboard", {}},
        TypeCase{"appearanceMouse", {}, 0x03C2, {}, "Mouse", {}},
        TypeCase{"appearanceGenericHidFallsToIcon", {}, 0x03C0, "input-keyboard", "Keyboard", {}},
        TypeCase{"zeroClassIsNone", 0, 0x03C1, {}, "Keyboard", {}},
        TypeCase{"iconMouse", {}, {}, "input-mouse", "Mouse", {}},
        TypeCase{"iconUnknown", {}, {}, "weather-storm", {}, {}},
        TypeCase{"nothing", {}, {}, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceServices, NameHidAndBleTogetherForAnLeKeypad) {
  // A random address exists only in LE, so it is enough for BLE.
  EXPECT_EQ(deviceServices(BluezDevice{.addressType = "random", .uuids = {kHid}}), "< HID BLE >");
  // A public address: LE because of HID over GATT.
  EXPECT_EQ(deviceServices(BluezDevice{.addressType = "public", .uuids = {kHid, kDis}}),
            "< HID BLE >");
  // A classic keyboard offers the classic HID service and has a class of device.
  EXPECT_EQ(deviceServices(BluezDevice{.classOfDevice = 0x002540,
                                       .uuids = {"00001124-0000-1000-8000-00805f9b34fb"}}),
            "< HID >");
  // An appearance alone also marks a device as LE. With nothing known, the result is an empty
  // string rather than a pair of empty brackets.
  EXPECT_EQ(deviceServices(BluezDevice{.appearance = 0x0340}), "< BLE >");
  EXPECT_EQ(deviceServices(BluezDevice{}), "");
}

TEST(BluezCachedDevice, HoldsPairingClassServicesAndThePnpIdentifiers) {
  // Must come before the lookups below. The setting is static, so it outlasts this test. The path
  // is joined to the macro as adjacent string literals, so the macro has to expand to a literal.
  Numbers::setResourcePath(VELTROW_RESOURCES "/BluetoothNumbers.json");
  const auto pad = bluezCachedDevice(judgingTable(), "C4:7C:8D:6A:11:01");
  ASSERT_TRUE(pad);
  EXPECT_TRUE(pad->paired);
  // The table has this keypad connected, but the cached record does not take the link over.
  EXPECT_FALSE(pad->connected);
  EXPECT_EQ(pad->classOfDevice, 0u);
  // Two services come from the UUIDs, in their order, and the third is made from the modalias.
  ASSERT_EQ(pad->services.size(), 3u);
  EXPECT_EQ(pad->services[0],
            (SdpServiceRecord{.name = std::string("Device Information"), .uuids = {0x180A}}));
  EXPECT_EQ(pad->services[1],
            (SdpServiceRecord{.name = std::string("Human Interface Device"), .uuids = {0x1812}}));
  EXPECT_EQ(pad->services[2].name, "PnP Information");
  EXPECT_EQ(pad->services[2].uuids, std::vector<std::uint16_t>{0x1200});
  ASSERT_TRUE(pad->services[2].attributes);
  // Attribute 0x0201 is the vendor and 0x0205 tells who assigned its number: 2 for the USB source
  // of this modalias. Each element holds the number along with its text as four hex digits.
  EXPECT_EQ(pad->services[2].attributes->at(0x0201),
            (SdpDataElement{0x05AC, std::string("0x05AC")}));
  EXPECT_EQ(pad->services[2].attributes->at(0x0205), (SdpDataElement{2, std::string("0x0002")}));

  const auto headphones = bluezCachedDevice(judgingTable(), "A0:B1:C2:D3:E4:F5");
  ASSERT_TRUE(headphones);
  EXPECT_EQ(headphones->classOfDevice, 0x240418u);
  EXPECT_EQ(headphones->services[0].name, "Audio Sink");

  // Another adapter's device is found too; an unknown one is not.
  EXPECT_TRUE(bluezCachedDevice(judgingTable(), "C4:7C:8D:6A:11:02"));
  EXPECT_FALSE(bluezCachedDevice(judgingTable(), "C4:7C:8D:6A:11:03"));
}

// Answers from a freshly built table on each call, so the profile can be tested without a bus.
class FixedCache final : public BluetoothCache {
 public:
  std::optional<CachedDevice> device(const std::string& address) const override {
    return bluezCachedDevice(judgingTable(), address);
  }
};

TEST(BluezCachedDevice, GivesTheCachedProfileItsRows) {
  FixedCache cache;
  RadioSeams seams;
  // The seams hold a bare pointer, so the cache has to outlive their use.
  seams.cache = &cache;
  const Radio::CachedProfile profile =
      Radio::cachedProfile(seams, "C4:7C:8D:6A:11:01", [](TimePoint) { return "never"; });
  // None of the rows contains "never", so the time formatter leaves no mark on this profile.
  // Services without attributes get a fixed text, while the PnP record lists its attributes one to
  // a line. Its values then appear again as the vendor, product and version rows, where source 2
  // reads as USB-IF.
  EXPECT_EQ(profile, (Radio::CachedProfile{
                         {"Paired in Bluetooth cache", "Yes"},
                         {"Service 1 \u00B7 Device Information", "Cached service record"},
                         {"Service 2 \u00B7 Human Interface Device", "Cached service record"},
                         {"Service 3 \u00B7 PnP Information",
                          "0x0201   0x05AC\n0x0202   0x0255\n0x0203   0x0100\n0x0205   0x0002"},
                         {"Vendor ID", "USB-IF 0x05AC"},
                         {"Product ID", "0x0255"},
                         {"Product version", "0x0100"},
                     }));
}

struct ModaliasCase {
  const char* text;
  std::optional<Modalias> decoded;
};

// The first number of a Modalias is the source of the vendor number: 1 for bluetooth, 2 for usb.
// Upper and lower case are read alike. A missing part, a character left over at the end, another
// prefix or a digit that is not hex gives no result at all, not a partly filled one.
TEST(DecodeModalias, ReadsUsbAndBluetoothSourcesOnly) {
  const ModaliasCase cases[] = {
      {"usb:v05ACp0255d0100", Modalias{2, 0x05AC, 0x0255, 0x0100}},
      {"bluetooth:v004Cp026Cd0110", Modalias{1, 0x004C, 0x026C, 0x0110}},
      {"USB:V05acP0255D0100", Modalias{2, 0x05AC, 0x0255, 0x0100}},
      {"usb:v05ACp0255", std::nullopt},
      {"usb:v05ACp0255d0100x", std::nullopt},
      {"pci:v8086p0001d0001", std::nullopt},
      {"usb:vZZZZp0255d0100", std::nullopt},
      {"", std::nullopt},
  };
  for (const ModaliasCase& c : cases) EXPECT_EQ(decodeModalias(c.text), c.decoded) << c.text;
}

// bluetoothd removes a device it neither pairs with nor trusts when its link ends (the mock
// does the same): the report keeps it as not connected, saying why, until BlueZ lists it again.
TEST(BluezReportSource, AnUnpairedDeviceBlueZForgetsWithItsLinkIsReportedDisconnected) {
  if (!testing::MockBluez::available()) GTEST_SKIP() << "python3-dbusmock is not installed";
  testing::MockBluez bluez;
  ASSERT_TRUE(bluez.start()) << bluez.failure();
  constexpr const char* kPad = "C4:7C:8D:6A:11:05";
  constexpr const char* kNearby = "D0:0D:00:00:00:99";
  bluez.command({"add-adapter", "hci0", "Judging laptop"});
  bluez.command({"add-device", "hci0", kPad, "Judge Pad 5"});
  bluez.command({"add-device", "hci0", kNearby, "Beacon"});
  // The keypad is connected but never paired, which is what makes it vanish when the link ends.
  bluez.command({"connect", "hci0", kPad});

  // The runtime is declared ahead of the bus and the source, so it is destroyed after both of
  // them.
  QtRuntime runtime;
  BluezBus bus(bluez.address());
  BluezReportSource source(bus);
  // Asks for the report on the serial queue, as a second thread would, and parses it here. The
  // document is written before the atomic flag is set and read after the flag was seen, which
  // orders the access between the threads.
  const auto probe = [&]() -> std::optional<BluetoothInventory> {
    std::optional<std::string> document;
    std::atomic<bool> done = false;
    runtime.runSerial([&] {
      document = source.reportDocument();
      done = true;
    });
    // The test thread keeps handling events while it waits, instead of blocking.
    EXPECT_TRUE(testing::runEventsUntil([&] { return done.load(); }));
    return document ? BluetoothInventory::report(*document) : std::nullopt;
  };
  const std::string path = testing::devicePath("hci0", kPad);
  ASSERT_TRUE(testing::runEventsUntil([&] {
    const auto& devices = bus.current().devices;
    return devices.contains(path) && devices.at(path).connected;
  }));
  ASSERT_EQ(probe()->devices.at(kPad).link, Link::connected);

  bluez.command({"disconnect", "hci0", kPad});
  // The beacon has no link that could end, so it has to be removed explicitly. It is the
  // counterpart to the keypad: both disappear from the bus, but only one had been connected.
  bluez.command({"remove-device", "hci0", kNearby});
  ASSERT_TRUE(testing::runEventsUntil([&] {
    return !bus.current().devices.contains(path) &&
           !bus.current().devices.contains(testing::devicePath("hci0", kNearby));
  }));
  auto inventory = probe();
  ASSERT_TRUE(inventory);
  ASSERT_TRUE(inventory->devices.contains(kPad));
  EXPECT_EQ(inventory->devices.at(kPad).link, Link::disconnected);
  EXPECT_EQ(inventory->devices.at(kPad).name, "Judge Pad 5");
  // The reason travels as a property of the device, so a reader can tell a forgotten device from a
  // paired one that is merely away.
  EXPECT_EQ(inventory->devices.at(kPad).properties.at("device_forgotten"), kForgottenDevice);
  // Never connected: it went, and nothing is kept of it.
  EXPECT_FALSE(inventory->devices.contains(kNearby));

  // Heard again: the live device replaces what was kept.
  bluez.command({"add-device", "hci0", kPad, "Judge Pad 5"});
  bluez.command({"connect", "hci0", kPad});
  ASSERT_TRUE(testing::runEventsUntil([&] {
    const auto& devices = bus.current().devices;
    return devices.contains(path) && devices.at(path).connected;
  }));
  inventory = probe();
  EXPECT_EQ(inventory->devices.at(kPad).link, Link::connected);
  EXPECT_FALSE(inventory->devices.at(kPad).properties.contains("device_forgotten"));
  // The kept record must be dropped as well, not just hidden behind the live device.
  EXPECT_TRUE(bus.current().forgotten.empty());

  // The adapter going takes what was kept along.
  bluez.command({"disconnect", "hci0", kPad});
  // Without this wait the adapter could go before the keypad was kept, and the last check would
  // pass on a list that had never been filled.
  ASSERT_TRUE(testing::runEventsUntil([&] { return !bus.current().forgotten.empty(); }));
  bluez.command({"remove-adapter", "hci0"});
  ASSERT_TRUE(testing::runEventsUntil([&] { return bus.current().adapters.empty(); }));
  // Checked with no further wait: once the adapters are gone from the snapshot, the kept devices
  // must be gone too.
  EXPECT_TRUE(bus.current().forgotten.empty());
}

// The report from the live snapshot, requested on the serial queue while the connections change
// on the bus.
TEST(BluezReportSource, FollowsTheBusFromTheProbeThread) {
  if (!testing::MockBluez::available()) GTEST_SKIP() << "python3-dbusmock is not installed";
  testing::MockBluez bluez;
  ASSERT_TRUE(bluez.start()) << bluez.failure();
  bluez.command({"add-adapter", "hci0", "Judging laptop"});
  bluez.command({"add-device", "hci0", "C4:7C:8D:6A:11:01", "Judge Pad 1"});
  // Pairing keeps the device listed after its link ends, unlike in the test above. The later
  // checks of its disconnected state depend on that.
  bluez.command({"pair", "hci0", "C4:7C:8D:6A:11:01"});
  // Each property is given as a D-Bus signature and a value: "as" is a list of strings, "s" a
  // string and "u" an unsigned 32-bit number. With the class at zero, the keyboard type has to
  // come from the icon.
  bluez.setDevice(
      "hci0", "C4:7C:8D:6A:11:01",
      json{{"UUIDs", {"as", {kHid}}}, {"Icon", {"s", "input-keyboard"}}, {"Class", {"u", 0}}});
  bluez.command({"connect", "hci0", "C4:7C:8D:6A:11:01"});

  QtRuntime runtime;
  BluezBus bus(bluez.address());
  BluezReportSource source(bus);
  const auto probe = [&]() -> std::optional<BluetoothInventory> {
    std::optional<std::string> document;
    std::atomic<bool> done = false;
    runtime.runSerial([&] {
      document = source.reportDocument();
      done = true;
    });
    EXPECT_TRUE(testing::runEventsUntil([&] { return done.load(); }));
    return document ? BluetoothInventory::report(*document) : std::nullopt;
  };
  ASSERT_TRUE(testing::runEventsUntil([&] {
    // The test for an empty list has to come before begin() is dereferenced, as the devices may
    // not have loaded yet.
    return bus.current().availability == BluezAvailability::ready &&
           !bus.current().devices.empty() && bus.current().devices.begin()->second.connected;
  }));
  auto inventory = probe();
  ASSERT_TRUE(inventory);
  EXPECT_EQ(inventory->devices.at("C4:7C:8D:6A:11:01").link, Link::connected);
  // The test sets no RSSI itself, so this value comes from the mock's side.
  EXPECT_EQ(inventory->devices.at("C4:7C:8D:6A:11:01").strength, -79);
  EXPECT_TRUE(inventory->devices.at("C4:7C:8D:6A:11:01").isBLEKeyboard());

  bluez.command({"disconnect", "hci0", "C4:7C:8D:6A:11:01"});
  ASSERT_TRUE(
      testing::runEventsUntil([&] { return !bus.current().devices.begin()->second.connected; }));
  inventory = probe();
  ASSERT_TRUE(inventory);
  EXPECT_EQ(inventory->devices.at("C4:7C:8D:6A:11:01").link, Link::disconnected);

  // Reads through the same bus as the report source, but is asked from a pool thread. The flag
  // orders the access to the result just as in the probe.
  BluezCache cache(bus);
  std::optional<CachedDevice> cached;
  std::atomic<bool> looked = false;
  runtime.runPool([&] {
    cached = cache.device("C4:7C:8D:6A:11:01");
    looked = true;
  });
  ASSERT_TRUE(testing::runEventsUntil([&] { return looked.load(); }));
  ASSERT_TRUE(cached);
  // The link has ended by now, yet the pairing is still known.
  EXPECT_TRUE(cached->paired);

  bluez.command({"power", "hci0", "off"});
  // Powering off leaves the adapter listed, so there is still a default adapter to ask.
  ASSERT_TRUE(testing::runEventsUntil([&] { return !bus.current().defaultAdapter()->powered; }));
  EXPECT_FALSE(probe());
  bluez.stopBluez();
  // When the service stops, the snapshot must lose its adapters rather than keep the last known
  // ones. The source then gives no document at all, whereas with the adapter merely switched off
  // it is the probe as a whole that comes back empty.
  ASSERT_TRUE(testing::runEventsUntil([&] { return bus.current().adapters.empty(); }));
  EXPECT_FALSE(source.reportDocument());
}

}  // namespace
}  // namespace veltrow
