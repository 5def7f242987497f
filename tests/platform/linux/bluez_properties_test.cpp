/*
 * Hands property maps shaped like those BlueZ sends over D-Bus to the apply functions, and checks
 * both the typed record and the returned set of changed names. A record keeps its state between
 * calls, so the second map is judged against what the first one left behind. The last test fills a
 * snapshot by hand and checks how its availability and its adapters together decide the Bluetooth
 * state.
 */
#include "platform/linux/bluez/bluez_properties.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDBusObjectPath>

namespace veltrow {
namespace {

using Names = std::set<std::string>;

TEST(BluezProperties, TurnADeviceMapIntoTypedFields) {
  BluezDevice device{.path = "/org/bluez/hci0/dev_C4_7C_8D_6A_11_01"};
  // The integer widths matter: D-Bus sends the class as 32 bits, the appearance and RSSI as 16.
  const QVariantMap properties{
      {"Address", QStringLiteral("c4:7c:8d:6a:11:01")},
      {"AddressType", QStringLiteral("random")},
      {"Name", QStringLiteral("K-200")},
      {"Alias", QStringLiteral("Judge Pad 1")},
      {"Class", QVariant::fromValue(quint32(0x002540))},
      {"Appearance", QVariant::fromValue(quint16(0x03C1))},
      {"UUIDs", QStringList{"00001812-0000-1000-8000-00805f9b34fb"}},
      {"Paired", true},
      {"Connected", true},
      {"RSSI", QVariant::fromValue(qint16(-54))},
      {"TxPower", QVariant::fromValue(qint16(4))},
      {"Modalias", QStringLiteral("usb:v05ACp0255d0100")},
      {"Unknown", 42},
  };
  const Names changed = applyDeviceProperties(device, properties);
  EXPECT_EQ(changed, (Names{"Address", "AddressType", "Name", "Alias", "Class", "Appearance",
                            "UUIDs", "Paired", "Connected", "RSSI", "TxPower", "Modalias"}));
  // No property names the adapter, so adapterPath must come from the path set beforehand. The
  // lower-case address is stored in upper case, and "Unknown" leaves no trace.
  EXPECT_EQ(device, (BluezDevice{
                        .path = "/org/bluez/hci0/dev_C4_7C_8D_6A_11_01",
                        .adapterPath = "/org/bluez/hci0",
                        .address = "C4:7C:8D:6A:11:01",
                        .addressType = "random",
                        .name = "K-200",
                        .alias = "Judge Pad 1",
                        .modalias = "usb:v05ACp0255d0100",
                        .classOfDevice = 0x002540,
                        .appearance = 0x03C1,
                        .uuids = {"00001812-0000-1000-8000-00805f9b34fb"},
                        .paired = true,
                        .connected = true,
                        .rssi = -54,
                        .txPower = 4,
                    }));
}

TEST(BluezProperties, ReportOnlyValuesThatReallyChanged) {
  BluezDevice device;
  applyDeviceProperties(device, {{"Connected", true}, {"RSSI", QVariant::fromValue(qint16(-60))}});
  // Connected is sent again with the value already held, so RSSI alone counts as changed.
  EXPECT_EQ(applyDeviceProperties(
                device, {{"Connected", true}, {"RSSI", QVariant::fromValue(qint16(-61))}}),
            Names{"RSSI"});
  // The third argument names properties that lost their value. TxPower was never set, so dropping
  // it is no change.
  EXPECT_EQ(applyDeviceProperties(device, {}, {"RSSI", "TxPower"}), Names{"RSSI"});
  EXPECT_EQ(device.rssi, std::nullopt);
  // A dropped flag falls back to false, as it has no empty state.
  EXPECT_EQ(applyDeviceProperties(device, {}, {"Connected"}), Names{"Connected"});
  EXPECT_FALSE(device.connected);
}

TEST(BluezProperties, IgnoreValuesOfTheWrongType) {
  BluezAdapter adapter{.address = "F0:18:98:2A:4C:7E", .powered = true};
  // A value that can't be read leaves the old one standing: powered stays true and the address is
  // kept.
  const Names changed =
      applyAdapterProperties(adapter, {{"Powered", QStringLiteral("no")},
                                       {"Address", QStringLiteral("not an address")},
                                       {"Class", QStringLiteral("0x7C010C")},
                                       {"UUIDs", 7}});
  EXPECT_TRUE(changed.empty());
  EXPECT_EQ(adapter, (BluezAdapter{.address = "F0:18:98:2A:4C:7E", .powered = true}));
  BluezDevice device;
  EXPECT_TRUE(
      applyDeviceProperties(device, {{"RSSI", QVariant::fromValue(qint32(100000))}}).empty());
  // The type is right here, but a percentage ends at 100.
  EXPECT_TRUE(
      applyBatteryProperties(device, {{"Percentage", QVariant::fromValue(quint8(101))}}).empty());
}

TEST(BluezProperties, FillGattRecordsAndTheBattery) {
  BluezGattService service;
  // Device arrives as a D-Bus object path and is stored as a plain string.
  applyGattServiceProperties(
      service,
      {{"UUID", QStringLiteral("0000180a-0000-1000-8000-00805f9b34fb")},
       {"Device", QVariant::fromValue(QDBusObjectPath("/org/bluez/hci0/dev_C4_7C_8D_6A_11_01"))},
       {"Primary", true}});
  EXPECT_EQ(service, (BluezGattService{.devicePath = "/org/bluez/hci0/dev_C4_7C_8D_6A_11_01",
                                       .uuid = "0000180a-0000-1000-8000-00805f9b34fb",
                                       .primary = true}));
  BluezGattCharacteristic characteristic;
  applyGattCharacteristicProperties(
      characteristic, {{"UUID", QStringLiteral("00002a24-0000-1000-8000-00805f9b34fb")},
                       {"Flags", QStringList{"read", "notify"}},
                       {"Value", QByteArray("K-2")}});
  EXPECT_EQ(characteristic.flags, (std::vector<std::string>{"read", "notify"}));
  EXPECT_EQ(characteristic.value, (Bytes{'K', '-', '2'}));
  // GATT property bits: read 0x02 and notify 0x10 give 0x12.
  EXPECT_EQ(characteristicProperties(characteristic.flags), 0x12u);
  // encrypt-read counts as read: 0x02 with write 0x08 gives 0x0A.
  EXPECT_EQ(characteristicProperties({"encrypt-read", "write"}), 0x0Au);

  BluezDevice device;
  EXPECT_EQ(applyBatteryProperties(device, {{"Percentage", QVariant::fromValue(quint8(80))}}),
            Names{"Percentage"});
  EXPECT_EQ(device.battery, 80);
}

TEST(BluezSnapshot, ChoosesTheLowestAdapterAndTellsItsState) {
  BluezSnapshot s;
  EXPECT_EQ(bluezState(s), BleState::unknown);
  s.availability = BluezAvailability::ready;
  EXPECT_EQ(bluezState(s), BleState::unsupported);
  // As text, hci10 sorts before hci2, so the numbers must be compared. Only hci10 is powered,
  // which makes poweredOff below prove that hci2 was chosen.
  s.adapters["/org/bluez/hci10"] = BluezAdapter{.path = "/org/bluez/hci10", .powered = true};
  s.adapters["/org/bluez/hci2"] = BluezAdapter{.path = "/org/bluez/hci2", .powered = false};
  EXPECT_EQ(s.defaultAdapter()->path, "/org/bluez/hci2");
  EXPECT_EQ(bluezState(s), BleState::poweredOff);
  s.adapters["/org/bluez/hci2"].powered = true;
  EXPECT_EQ(bluezState(s), BleState::poweredOn);
  // The powered adapter is still in the snapshot: availability outranks it.
  s.availability = BluezAvailability::accessDenied;
  EXPECT_EQ(bluezState(s), BleState::unauthorized);
  s.availability = BluezAvailability::noService;
  EXPECT_EQ(bluezState(s), BleState::unsupported);
  // A path at any depth below the adapter is cut back to it; one outside /org/bluez gives an empty
  // string.
  EXPECT_EQ(adapterPathOf("/org/bluez/hci0/dev_C4_7C_8D_6A_11_01/service0010"), "/org/bluez/hci0");
  EXPECT_EQ(adapterPathOf("/org/freedesktop/hci0"), "");
}

}  // namespace
}  // namespace veltrow
