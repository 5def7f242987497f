#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/bytes.h"
#include "seams/ble_central.h"

namespace veltrow {

// What BlueZ exports on the system bus, as typed records: the D-Bus property maps are turned
// into these fields in one place (bluez_properties.h) and nowhere else. Plain values without
// Qt, so the report and the cache can copy them on a background thread.

inline constexpr std::string_view kBluezService = "org.bluez";
inline constexpr std::string_view kAdapterInterface = "org.bluez.Adapter1";
inline constexpr std::string_view kDeviceInterface = "org.bluez.Device1";
inline constexpr std::string_view kBatteryInterface = "org.bluez.Battery1";
inline constexpr std::string_view kGattServiceInterface = "org.bluez.GattService1";
inline constexpr std::string_view kGattCharacteristicInterface = "org.bluez.GattCharacteristic1";

struct BluezAdapter {
  std::string path;     // "/org/bluez/hci0"
  std::string address;  // normalized, "F0:18:98:2A:4C:7E"; "" until known
  std::optional<std::string> name;
  std::optional<std::string> alias;
  std::optional<std::string> addressType;
  std::optional<std::string> modalias;  // "usb:v1D6Bp0246d0542"
  std::optional<std::uint32_t> classOfDevice;
  bool powered = false;
  bool discoverable = false;
  bool discovering = false;
  bool pairable = false;
  std::vector<std::string> uuids;  // as BlueZ writes them: lower-case 128-bit texts

  bool operator==(const BluezAdapter&) const = default;
};

struct BluezDevice {
  std::string path;                        // "/org/bluez/hci0/dev_C4_7C_8D_6A_11_01"
  std::string adapterPath;                 // from "Adapter", else the parent of `path`
  std::string address;                     // normalized; "" until known
  std::optional<std::string> addressType;  // "public" or "random"
  std::optional<std::string> name;
  std::optional<std::string> alias;
  std::optional<std::string> icon;             // freedesktop icon name, "input-keyboard"
  std::optional<std::string> modalias;         // "usb:v05ACp0255d0100", "bluetooth:v004Cp…"
  std::optional<std::uint32_t> classOfDevice;  // 24-bit class of device; 0 counts as none
  std::optional<std::uint16_t> appearance;     // GAP appearance; 0 counts as none
  std::vector<std::string> uuids;
  bool paired = false;
  bool bonded = false;
  bool trusted = false;
  bool blocked = false;
  bool connected = false;
  bool servicesResolved = false;
  std::optional<int> rssi;     // dBm of the latest advertisement, while discovering
  std::optional<int> txPower;  // dBm, as advertised
  // Company identifier → the bytes after the two company-identifier bytes.
  std::map<std::uint16_t, Bytes> manufacturerData;
  std::map<std::string, Bytes> serviceData;  // UUID text as BlueZ writes it → bytes
  std::optional<int> battery;                // percent, from org.bluez.Battery1

  // Paired, bonded or trusted: a device the system keeps, not just one heard nearby.
  bool known() const { return paired || bonded || trusted; }

  bool operator==(const BluezDevice&) const = default;
};

struct BluezGattService {
  std::string path;
  std::string devicePath;
  std::string uuid;
  bool primary = false;

  bool operator==(const BluezGattService&) const = default;
};

struct BluezGattCharacteristic {
  std::string path;
  std::string servicePath;
  std::string uuid;
  std::vector<std::string> flags;  // "read", "write", "notify", …
  std::optional<Bytes> value;      // the cached value, when BlueZ has one

  bool operator==(const BluezGattCharacteristic&) const = default;
};

// Whether BlueZ can be reached at all.
enum class BluezAvailability {
  connecting,    // the first answer is still awaited
  noBus,         // the system bus cannot be reached
  noService,     // nobody owns org.bluez
  accessDenied,  // the bus policy refuses this user
  ready,         // the objects below are BlueZ's current ones
};

// Everything the backend knows of BlueZ, keyed by object path.
struct BluezSnapshot {
  BluezAvailability availability = BluezAvailability::connecting;
  std::map<std::string, BluezAdapter> adapters;
  std::map<std::string, BluezDevice> devices;
  std::map<std::string, BluezGattService> services;
  std::map<std::string, BluezGattCharacteristic> characteristics;
  // Devices BlueZ dropped when their link ended, since it keeps only the devices it is paired
  // with or trusts: each as it last was, no longer connected, until BlueZ lists it again or its
  // adapter goes. Not among `devices`: nothing can be asked of them.
  std::map<std::string, BluezDevice> forgotten;

  // The adapter everything works with: the one with the lowest index ("hci0" before "hci1"
  // before "hci10"); none without adapters.
  const BluezAdapter* defaultAdapter() const;
  // The device with the normalized address `address` on the adapter at `adapterPath`.
  const BluezDevice* device(std::string_view adapterPath, std::string_view address) const;
  // The devices of the adapter at `adapterPath`, in path order.
  std::vector<const BluezDevice*> devicesOf(std::string_view adapterPath) const;

  bool operator==(const BluezSnapshot&) const = default;
};

// The central's state: no bus, no BlueZ or no adapter → unsupported; refused by the bus policy
// → unauthorized; still waiting for the first answer → unknown; the default adapter powered →
// poweredOn, otherwise poweredOff (an rfkill block shows as not powered).
BleState bluezState(const BluezSnapshot& snapshot);

// The adapter a BlueZ object path belongs to: "/org/bluez/hci0/dev_…/service0010" gives
// "/org/bluez/hci0"; "" for a path outside "/org/bluez/".
std::string adapterPathOf(std::string_view path);

// Whether the object at `path` lies inside the one at `parent`, itself excluded:
// "/org/bluez/hci0/dev_…" is inside "/org/bluez/hci0"; "/org/bluez/hci01" is not.
bool insidePath(std::string_view path, std::string_view parent);

// The decoded "Modalias" of a device: "usb:v05ACp0255d0100" gives source 2 (USB Implementers
// Forum), vendor 0x05AC, product 0x0255, version 0x0100; "bluetooth:v004C…" gives source 1
// (Bluetooth SIG). Hex digits in either case. None for any other form.
struct Modalias {
  std::uint16_t source = 0;
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;
  std::uint16_t version = 0;

  bool operator==(const Modalias&) const = default;
};
std::optional<Modalias> decodeModalias(std::string_view text);

// The 16-bit form of a UUID in the Bluetooth base range: "0000180a-0000-1000-8000-00805f9b34fb"
// gives 0x180A; none for any other UUID.
std::optional<std::uint16_t> shortUuid16(std::string_view uuid);

// The characteristic property bits of the platform (0x02 readable, …) from BlueZ's flags.
// "read" and the encrypted or authenticated reads all count as readable.
unsigned characteristicProperties(const std::vector<std::string>& flags);

}  // namespace veltrow
