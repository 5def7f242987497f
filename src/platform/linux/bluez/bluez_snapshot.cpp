/*
 * Answers questions about one BluezSnapshot and decodes the texts BlueZ puts in it, without
 * keeping any state or calling D-Bus. The state and the reason for unavailability both look at
 * `availability` first and at the default adapter only once that is `ready`, so the two agree on
 * which adapter counts. Lookups hand out pointers into the snapshot's own maps, so the snapshot
 * must outlive them and stay unchanged. The text decoders give none or "" for a form they do not
 * accept, instead of a partial value.
 */
#include "platform/linux/bluez/bluez_snapshot.h"

#include <algorithm>
#include <charconv>

#include "model/text.h"

namespace veltrow {
namespace {

constexpr std::string_view kBluezRoot = "/org/bluez/";

// Needs exactly four hex digits. from_chars stops at the first character that is not one, so the
// end check refuses "12g4" or "0x12", which would otherwise pass as 0x12 and 0.
std::optional<std::uint16_t> hex16(std::string_view digits) {
  if (digits.size() != 4) return std::nullopt;
  unsigned value = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

}  // namespace

const BluezAdapter* BluezSnapshot::defaultAdapter() const {
  const BluezAdapter* chosen = nullptr;
  for (const auto& [path, adapter] : adapters) {
    // The map is in plain text order, where "hci10" precedes "hci2": with those two, hci10 is
    // taken first and hci2 then replaces it.
    if (!chosen || naturalCompare(path, chosen->path) < 0) chosen = &adapter;
  }
  return chosen;
}

const BluezDevice* BluezSnapshot::device(std::string_view adapterPath,
                                         std::string_view address) const {
  for (const auto& [path, device] : devices) {
    // The map is keyed by object path, so an address needs a scan; the texts are compared as they
    // are and must both be normalized.
    if (device.adapterPath == adapterPath && device.address == address) return &device;
  }
  return nullptr;
}

std::vector<const BluezDevice*> BluezSnapshot::devicesOf(std::string_view adapterPath) const {
  std::vector<const BluezDevice*> found;
  for (const auto& [path, device] : devices) {
    // A device whose address has not arrived yet is left out.
    if (device.adapterPath == adapterPath && !device.address.empty()) found.push_back(&device);
  }
  return found;
}

BleState bluezState(const BluezSnapshot& snapshot) {
  switch (snapshot.availability) {
    case BluezAvailability::connecting:
      return BleState::unknown;
    case BluezAvailability::noBus:
    case BluezAvailability::noService:
      return BleState::unsupported;
    case BluezAvailability::accessDenied:
      return BleState::unauthorized;
    case BluezAvailability::ready:
      break;
  }
  const BluezAdapter* adapter = snapshot.defaultAdapter();
  if (!adapter) return BleState::unsupported;
  return adapter->powered ? BleState::poweredOn : BleState::poweredOff;
}

// Tells why Bluetooth cannot be used. `unknown` also covers a powered adapter, where nothing is
// wrong, and a refusal by the bus policy, which bluezState reports as unauthorized.
BleUnavailable bluezUnavailable(const BluezSnapshot& snapshot) {
  switch (snapshot.availability) {
    case BluezAvailability::connecting:
    case BluezAvailability::accessDenied:
      return BleUnavailable::unknown;
    case BluezAvailability::noBus:
    case BluezAvailability::noService:
      return BleUnavailable::serviceUnreachable;
    case BluezAvailability::ready:
      break;
  }
  const BluezAdapter* adapter = snapshot.defaultAdapter();
  if (!adapter) return BleUnavailable::noAdapter;
  if (adapter->powered) return BleUnavailable::unknown;
  return adapter->powerState == "off-blocked" ? BleUnavailable::blocked : BleUnavailable::off;
}

std::string adapterPathOf(std::string_view path) {
  if (path.substr(0, kBluezRoot.size()) != kBluezRoot) return {};
  // For the adapter's own path no further slash is found, and substr up to npos keeps the whole
  // text.
  const std::size_t end = path.find('/', kBluezRoot.size());
  return std::string(path.substr(0, end));
}

bool insidePath(std::string_view path, std::string_view parent) {
  return path.size() > parent.size() && path.substr(0, parent.size()) == parent &&
         path[parent.size()] == '/';
}

std::optional<Modalias> decodeModalias(std::string_view text) {
  const std::string folded = lower(trimmed(text));
  Modalias decoded;
  std::string_view rest = folded;
  if (rest.substr(0, 4) == "usb:") {
    decoded.source = 2;
    rest.remove_prefix(4);
  } else if (rest.substr(0, 10) == "bluetooth:") {
    decoded.source = 1;
    rest.remove_prefix(10);
  } else {
    return std::nullopt;
  }
  // After the prefix the layout is fixed: "v05acp0255d0100" has 15 characters with the letters at
  // 0, 5 and 10. The size is tested first, which keeps the indexing and the substr calls below in
  // range.
  if (rest.size() != 15 || rest[0] != 'v' || rest[5] != 'p' || rest[10] != 'd') return std::nullopt;
  const auto vendor = hex16(rest.substr(1, 4));
  const auto product = hex16(rest.substr(6, 4));
  const auto version = hex16(rest.substr(11, 4));
  if (!vendor || !product || !version) return std::nullopt;
  decoded.vendor = *vendor;
  decoded.product = *product;
  decoded.version = *version;
  return decoded;
}

std::optional<std::uint16_t> shortUuid16(std::string_view uuid) {
  const BleUuid shortened = shortUuid(uuid);
  if (shortened.size() != 4) return std::nullopt;
  return hex16(shortened);
}

unsigned characteristicProperties(const std::vector<std::string>& flags) {
  static constexpr std::pair<std::string_view, unsigned> kBits[] = {
      {"broadcast", 0x01},
      {"read", 0x02},
      {"encrypt-read", 0x02},
      {"encrypt-authenticated-read", 0x02},
      {"secure-read", 0x02},
      {"write-without-response", 0x04},
      {"write", 0x08},
      {"encrypt-write", 0x08},
      {"encrypt-authenticated-write", 0x08},
      {"secure-write", 0x08},
      {"notify", 0x10},
      {"indicate", 0x20},
      {"authenticated-signed-writes", 0x40},
      {"extended-properties", 0x80},
  };
  unsigned bits = 0;
  for (const std::string& flag : flags) {
    for (const auto& [name, bit] : kBits) {
      // Flags sharing a bit merge and unlisted ones add nothing: "read", "encrypt-read" and
      // "notify" give 0x12.
      if (flag == name) bits |= bit;
    }
  }
  return bits;
}

}  // namespace veltrow
