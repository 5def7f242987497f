#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/bluez/bluez_snapshot.h"
#include "seams/bluetooth_cache.h"

namespace veltrow {

class BluezBus;

// What BlueZ keeps about the device with the normalized address `address`, as the cached
// record the cached profile reads: searched on the default adapter first, then the others.
//
// - `paired`: paired or bonded; `classOfDevice`: the class of device, 0 without one.
// - `services`: one record per UUID, in BlueZ's order, named after the service ("Human
//   Interface Device Service", "Battery", or the UUID text) and holding its 16-bit UUID, without
//   attributes (BlueZ does not export SDP attributes). A decodable Modalias adds the PnP
//   Information attributes 0x0201 vendor, 0x0202 product, 0x0203 version and 0x0205 vendor
//   source to the 0x1200 record, or as a record "PnP Information" of its own.
// - `connected` stays false and `recentAccess` none: BlueZ gives neither the connection handle
//   nor the link signal of an open link (both need network-admin rights), and the cached
//   profile would otherwise show a made-up handle "0x0000" for every connected device.
// None when BlueZ does not know the device.
std::optional<CachedDevice> bluezCachedDevice(const BluezSnapshot& snapshot,
                                              std::string_view address);

// The system's Bluetooth device cache over BlueZ. Safe from any thread: it reads a copy of the
// bus's snapshot and never calls D-Bus.
class BluezCache final : public BluetoothCache {
 public:
  // `bus` must outlive this cache and every lookup still running.
  explicit BluezCache(const BluezBus& bus) : bus_(bus) {}

  std::optional<CachedDevice> device(const std::string& address) const override;

 private:
  const BluezBus& bus_;
};

}  // namespace veltrow
