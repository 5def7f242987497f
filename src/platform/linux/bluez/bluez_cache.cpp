/*
 * Builds the cached record of a Bluetooth device purely from a BlueZ snapshot. The lookup takes a
 * snapshot from the bus, picks the matching device object and turns its pairing flags, class, UUID
 * list and Modalias into service records. Each UUID is named through a small built-in table, then
 * the shared numbers table, then its own short text. Nothing is remembered between lookups, so
 * each answer reflects the snapshot it was built from.
 */
#include "platform/linux/bluez/bluez_cache.h"

#include <fmt/format.h>

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <chrono>

#include "platform/linux/bluez/bluez_bus.h"
#include "radio/bluetooth_numbers.h"

namespace veltrow {
namespace {

constexpr std::uint16_t kPnpInformation = 0x1200;

// Names of the classic service classes, which the GATT name table does not hold.
std::optional<std::string> classicServiceName(std::uint16_t uuid) {
  static constexpr std::pair<std::uint16_t, std::string_view> kNames[] = {
      {0x1101, "Serial Port"},
      {0x1105, "OBEX Object Push"},
      {0x1106, "OBEX File Transfer"},
      {0x1108, "Headset"},
      {0x110A, "Audio Source"},
      {0x110B, "Audio Sink"},
      {0x110C, "A/V Remote Control Target"},
      {0x110D, "Advanced Audio Distribution"},
      {0x110E, "A/V Remote Control"},
      {0x110F, "A/V Remote Control Controller"},
      {0x1112, "Headset Audio Gateway"},
      {0x1115, "PAN User"},
      {0x1116, "Network Access Point"},
      {0x1117, "Group Ad-hoc Network"},
      {0x111E, "Handsfree"},
      {0x111F, "Handsfree Audio Gateway"},
      {0x1124, "Human Interface Device Service"},
      {0x112F, "Phonebook Access Server"},
      {0x1132, "Message Access Server"},
      {0x1200, "PnP Information"},
      {0x1203, "Generic Audio"},
  };
  // A linear search is enough for a table this short; 0x110B, for example, gives "Audio Sink".
  for (const auto& [id, name] : kNames) {
    if (id == uuid) return std::string(name);
  }
  return std::nullopt;
}

// The built-in table is asked first and the shared one second, which may be absent. A UUID without
// a 16-bit form skips the first step, and one that neither table knows is shown as its shortened
// text, so a name is returned in each case.
std::string serviceName(const std::string& uuid) {
  const BleUuid shortened = shortUuid(uuid);
  if (const auto id = shortUuid16(uuid)) {
    if (auto name = classicServiceName(*id)) return *name;
  }
  if (const Numbers* table = Numbers::shared()) {
    if (auto name = table->service(shortened)) return std::string(*name);
  }
  return shortened;
}

SdpDataElement number(std::uint16_t value) {
  // The description pads to four hex digits, so 10 becomes "0x000A".
  return SdpDataElement{.number = value, .description = fmt::format("0x{:04X}", value)};
}

// The result points into `snapshot` and is valid only as long as that snapshot is. Null means that
// no adapter knows the address.
const BluezDevice* find(const BluezSnapshot& snapshot, std::string_view address) {
  if (const BluezAdapter* adapter = snapshot.defaultAdapter()) {
    if (const BluezDevice* device = snapshot.device(adapter->path, address)) return device;
  }
  for (const auto& [path, device] : snapshot.devices) {
    if (device.address == address) return &device;
  }
  return nullptr;
}

}  // namespace

std::optional<CachedDevice> bluezCachedDevice(const BluezSnapshot& snapshot,
                                              std::string_view address) {
  if (snapshot.availability != BluezAvailability::ready || address.empty()) return std::nullopt;
  const BluezDevice* device = find(snapshot, address);
  if (!device) return std::nullopt;

  CachedDevice cached;
  cached.paired = device->paired || device->bonded;
  // A missing class counts as 0, and the mask keeps the low 24 bits: 0x01002540 becomes 0x002540.
  cached.classOfDevice = device->classOfDevice.value_or(0) & 0xFFFFFF;

  // Holds the decoded Modalias numbers until a record takes them; empty when there is no Modalias
  // or it does not decode.
  std::optional<std::map<std::uint16_t, SdpDataElement>> pnp;
  if (device->modalias) {
    if (const auto ids = decodeModalias(*device->modalias)) {
      pnp = std::map<std::uint16_t, SdpDataElement>{
          {0x0201, number(ids->vendor)},
          {0x0202, number(ids->product)},
          {0x0203, number(ids->version)},
          {0x0205, number(ids->source)},
      };
    }
  }
  for (const std::string& uuid : device->uuids) {
    SdpServiceRecord record;
    record.name = serviceName(uuid);
    if (const auto id = shortUuid16(uuid)) {
      record.uuids.push_back(*id);
      // The exchange empties `pnp`, so a second 0x1200 UUID gets no attributes and the fallback
      // below adds no extra record.
      if (*id == kPnpInformation && pnp) record.attributes = std::exchange(pnp, std::nullopt);
    }
    cached.services.push_back(std::move(record));
  }
  // Still filled here means that no listed UUID was 0x1200, so the numbers need a record of their
  // own.
  if (pnp) {
    cached.services.push_back(SdpServiceRecord{.name = std::string("PnP Information"),
                                               .attributes = std::move(pnp),
                                               .uuids = {kPnpInformation}});
  }
  return cached;
}

std::optional<CachedDevice> BluezCache::device(const std::string& address) const {
  return bluezCachedDevice(bus_.snapshot(), address);
}

}  // namespace veltrow
