#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/time.h"

namespace veltrow {

// One attribute value of a cached service-discovery (SDP) record, as the cache holds it.
struct SdpDataElement {
  // The element's number, when it is one, unconverted; readers take it as unsigned 16-bit.
  std::optional<std::int64_t> number;
  // The text description of the element's value; none when the element has no value.
  std::optional<std::string> description;

  bool operator==(const SdpDataElement&) const = default;
};

// One cached service-discovery record.
struct SdpServiceRecord {
  std::optional<std::string> name;
  // Attribute identifier → element; none when the record's attributes are missing or not of
  // the kinds the cache normally holds.
  std::optional<std::map<std::uint16_t, SdpDataElement>> attributes;
  // The 16-bit UUIDs the record matches (its service classes, profiles and protocols).
  std::vector<std::uint16_t> uuids;

  bool operator==(const SdpServiceRecord&) const = default;
};

// What the system's Bluetooth device cache holds about one device. Raw values only: the rules
// for showing them (formats, the signal range, the PnP decoding) live in the core.
struct CachedDevice {
  bool paired = false;
  bool connected = false;
  std::uint32_t classOfDevice = 0;  // 24-bit class of device; 0 means none
  std::optional<TimePoint> recentAccess;
  std::uint16_t connectionHandle = 0;  // of the live link; meaningful while connected
  std::int8_t rawRSSI = 0;  // dBm of the live link, unfiltered; meaningful while connected
  std::vector<SdpServiceRecord> services;  // in the cache's order

  bool operator==(const CachedDevice&) const = default;
};

// The system's Bluetooth device cache. It is only read: nothing here connects to or queries a
// device. Called from the shared background pool, so every operation must be thread-safe.
class BluetoothCache {
 public:
  virtual ~BluetoothCache() = default;
  // The cached record of the device with the normalized address `address`
  // ("AA:BB:CC:DD:EE:FF"), or none when the cache does not know it.
  virtual std::optional<CachedDevice> device(const std::string& address) const = 0;
};

}  // namespace veltrow
