/*
 * Turns a scenario and its seed into a room of keypads and background Bluetooth advertisers, then
 * answers what that room looks like at a given time. The constructor cuts keypad windows to
 * powered stretches, fills in GATT data and advertisements, and sorts the link changes. Later
 * queries search those lists or hash the seed with a label and a time, so the same question gets
 * the same answer in whatever order it is asked. The binary searches need ascending times: the
 * constructor secures this for links and link changes, while Bluetooth changes are used in the
 * scenario's order.
 */
#include "platform/sim/sim_radio.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "model/valid_rssi.h"
#include "platform/sim/sim_hash.h"

namespace veltrow {
namespace {

// Infinity sorts after every finite time, so open-ended links pass through min, max and contains
// without a special case.
constexpr double kForever = std::numeric_limits<double>::infinity();

// Background advertisers are named after the peripheral identifiers they get, one namespace per
// world so that two seeds give two different rooms.
const Uuid kAdvertiserNamespace = *Uuid::parse("0E6A4F5C-1B2D-4A3E-8F70-9C1D2E3B4A56");

// Makers whose devices fill a typical hall, with what their advertisements carry.
struct Maker {
  std::uint16_t company;
  std::string_view companyName;  // as the device's Device Information service gives it
  std::string_view product;      // "" for devices that advertise no name
  // Unused slots are empty strings, which makeAdvertiser skips.
  std::array<std::string_view, 2> services;
  // Also decides whether the device gets any GATT services.
  bool connectable;
  std::array<std::uint8_t, 2> payload;  // the first bytes after the company identifier
  bool serviceData;                     // also sends service data under its first service
};

// A row is picked by hash modulo the table size, so a maker with two rows comes up about twice as
// often. Adding, removing or reordering rows changes the room that an existing seed gives.
constexpr Maker kMakers[] = {
    {0x004C, "Apple Inc.", "", {}, true, {0x10, 0x05}, false},
    {0x004C, "Apple Inc.", "", {}, false, {0x12, 0x19}, false},
    {0x0006, "Microsoft", "Laptop", {}, false, {0x01, 0x09}, false},
    {0x0075, "Samsung Electronics Co. Ltd.", "Smart Watch", {"180F"}, true, {0x42, 0x04}, false},
    {0x00E0, "Google", "", {"FE2C"}, false, {0x00, 0x01}, true},
    {0x0087,
     "Garmin International, Inc.",
     "Fitness Watch",
     {"180D", "180F"},
     true,
     {0x01, 0x00},
     false},
    {0x012D, "Sony Corporation", "Headphones", {}, true, {0x03, 0x00}, false},
    {0x009E, "Bose Corporation", "Speaker", {}, true, {0x02, 0x04}, false},
    {0x01DA, "Logitech International SA", "Wireless Mouse", {"1812"}, true, {0x00, 0x02}, false},
    {0x038F, "Xiaomi Inc.", "Fitness Band", {"FE95"}, true, {0x30, 0x58}, true},
    {0x027D, "HUAWEI Technologies Co., Ltd.", "Earbuds", {}, true, {0x01, 0x02}, false},
    {0x0171, "Amazon.com Services, LLC", "Smart Speaker", {}, true, {0x00, 0x00}, false},
    {0x0059,
     "Nordic Semiconductor ASA",
     "Sensor",
     {"6E400001-B5A3-F393-E0A9-E50E24DCCA9E"},
     true,
     {0x02, 0x01},
     false},
    {0x02E5, "Espressif Incorporated", "Thermometer", {"181A"}, true, {0x01, 0x0A}, false},
    {0x0499, "Ruuvi Innovations Ltd.", "Tag", {}, false, {0x05, 0x12}, false},
    {0x006B, "Polar Electro OY", "Heart Rate Sensor", {"180D"}, true, {0x04, 0x00}, false},
    {0x0211, "Telink Semiconductor Co. Ltd", "Light", {}, true, {0x11, 0x02}, false},
    {0x00C4, "LG Electronics", "TV", {}, false, {0x01, 0x00}, false},
};

// Least significant byte first, as Bluetooth carries 16-bit values: 0x004C becomes 4C 00.
Bytes little16(std::uint16_t value) {
  return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
}

Bytes textBytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

BleCharacteristic readable(BleUuid uuid, Bytes value,
                           unsigned properties = kCharacteristicReadable) {
  return BleCharacteristic{std::move(uuid), "", properties, std::move(value)};
}

// Stamps the service's UUID on each characteristic. The copies in the loop must come before the
// UUID is moved into the result.
BleService service(BleUuid uuid, std::vector<BleCharacteristic> characteristics) {
  for (auto& c : characteristics) c.serviceUuid = uuid;
  return BleService{std::move(uuid), std::move(characteristics)};
}

// Seven bytes: the source byte, then three little-endian numbers. Vendor 0x0059, product 0x5345
// and version 0x0321 give 01 59 00 45 53 21 03.
Bytes pnpID(std::uint16_t vendor, std::uint16_t product, std::uint16_t version) {
  Bytes out{0x01};  // vendor identifier assigned by the Bluetooth SIG
  for (std::uint16_t v : {vendor, product, version}) {
    const Bytes b = little16(v);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

// The address's six bytes, first byte first.
std::array<std::uint8_t, 6> addressBytes(std::string_view address) {
  std::array<std::uint8_t, 6> out{};
  // Each byte takes three characters, two uppercase hex digits and a separator. The bound checks
  // the second digit, so a short address leaves its remaining bytes at zero instead of reading
  // past the end.
  for (std::size_t i = 0; i < out.size() && i * 3 + 1 < address.size(); ++i) {
    const auto hex = [](char c) {
      return static_cast<std::uint8_t>(c <= '9' ? c - '0' : c - 'A' + 10);
    };
    out[i] = static_cast<std::uint8_t>(hex(address[i * 3]) << 4 | hex(address[i * 3 + 1]));
  }
  return out;
}

// Rounds down so that all moments of one second hash alike: 12.0 and 12.9 both give 12. Negative,
// NaN and huge times give 0, which keeps the cast within the integer's range.
std::uint64_t wholeSeconds(double t) {
  return t > 0 && t < 1e15 ? static_cast<std::uint64_t>(std::floor(t)) : 0;
}

// The stretches in which Bluetooth is on.
std::vector<SimLink> poweredIntervals(const std::vector<ScenarioBluetoothChange>& changes) {
  std::vector<SimLink> out;
  bool on = false;
  double since = 0;
  for (const auto& change : changes) {
    const bool switchedOn = change.state == BleState::poweredOn;
    // A repeated "on" keeps the earlier start, and a stretch that would have no length is dropped.
    if (switchedOn && !on) {
      since = change.at;
    } else if (!switchedOn && on && since < change.at) {
      out.push_back({since, change.at});
    }
    on = switchedOn;
  }
  if (on) out.push_back({since, kForever});
  return out;
}

// A keypad's windows as disjoint links, cut to the times Bluetooth is on. Overlapping windows
// are one link; windows that only touch are two (the keypad reconnects).
std::vector<SimLink> links(const std::vector<ScenarioWindow>& windows,
                           const std::vector<SimLink>& powered) {
  std::vector<SimLink> merged;
  for (const auto& w : windows) merged.push_back({w.from, w.to.value_or(kForever)});
  // Merging below compares each window only with the last link kept, which works only when the
  // starts ascend.
  std::sort(merged.begin(), merged.end(),
            [](const SimLink& a, const SimLink& b) { return a.from < b.from; });
  std::vector<SimLink> disjoint;
  for (const SimLink& l : merged) {
    // Empty or reversed windows go first, so they can neither become links nor stretch one.
    if (l.from >= l.to) continue;
    // The strict comparison is what keeps touching windows apart: [0, 5) and [5, 9) stay two
    // links, while [0, 6) and [5, 9) become [0, 9).
    if (!disjoint.empty() && l.from < disjoint.back().to) {
      disjoint.back().to = std::max(disjoint.back().to, l.to);
    } else {
      disjoint.push_back(l);
    }
  }
  // A link that spans a Bluetooth outage is split: [5, 30) against [0, 10) and [20, infinity)
  // gives [5, 10) and [20, 30). With both inputs ascending and disjoint, the result is too, as
  // SimRadio::link needs for its binary search.
  std::vector<SimLink> out;
  for (const SimLink& l : disjoint) {
    for (const SimLink& on : powered) {
      const SimLink cut{std::max(l.from, on.from), std::min(l.to, on.to)};
      if (cut.from < cut.to) out.push_back(cut);
    }
  }
  return out;
}

std::vector<BleService> keypadGatt(const ScenarioKeypad& entry, const std::string& serial,
                                   int battery) {
  // For the address 01:02:03:04:05:06 the System ID below becomes 06 05 04 FE FF 03 02 01.
  const auto a = addressBytes(entry.address);
  // An EUI-64 made from the address, least significant byte first as the characteristic holds it.
  const Bytes systemID{a[5], a[4], a[3], 0xFE, 0xFF, a[2], a[1], a[0]};
  const std::string model = SimKeypadInfo::model(entry.kind);
  return {
      service("180A",
              {
                  readable("2A29", textBytes(SimKeypadInfo::manufacturer)),
                  readable("2A24", textBytes(model)),
                  readable("2A25", textBytes(serial)),
                  readable("2A27", textBytes(SimKeypadInfo::hardware)),
                  readable("2A26", textBytes(SimKeypadInfo::firmware)),
                  readable("2A28", textBytes(SimKeypadInfo::firmware)),
                  readable("2A23", systemID),
                  readable("2A50", pnpID(SimKeypadInfo::vendor, SimKeypadInfo::product,
                                         SimKeypadInfo::version)),
              }),
      service("180F", {readable("2A19", {static_cast<std::uint8_t>(battery)})}),
      service("1812",
              {
                  readable("2A4A", {0x11, 0x01, 0x00, 0x02}),
                  readable("2A4B", {0x05, 0x01, 0x09, 0x07, 0xA1, 0x01, 0xC0}),
                  // Reports are notified, not read.
                  readable("2A4D", {}, 0x10),
              }),
  };
}

// The manufacturer data ends with the same battery level that the GATT battery service holds, so a
// battery of 80 gives 59 00 53 4B 50.
AdvertisementData keypadAdvertisement(const ScenarioKeypad& entry, int battery) {
  Bytes maker = little16(SimKeypadInfo::vendor);
  maker.insert(maker.end(), {0x53, 0x4B, static_cast<std::uint8_t>(battery)});
  return {
      {std::string(AdvertisementKey::localName), entry.name},
      {std::string(AdvertisementKey::manufacturerData), maker},
      {std::string(AdvertisementKey::serviceUUIDs), UuidList{{"1812", "180F"}}},
      {std::string(AdvertisementKey::txPowerLevel), Number{-4}},
      {std::string(AdvertisementKey::isConnectable), Number{1}},
  };
}

// Derives one device from the seed and its index alone, apart from the signal range, so changing
// the number of advertisers leaves the existing ones as they were.
SimAdvertiser makeAdvertiser(std::uint64_t seed, std::size_t index,
                             const ScenarioAdvertisers& range) {
  // Every property hashes its own label instead of drawing from a shared sequence. A new property
  // therefore leaves the others unchanged, whereas renaming a label changes its value in every
  // room.
  const auto h = [&](std::string_view what) {
    return SimHash(seed).add("advertiser").add(index).add(what);
  };
  const Maker& maker = kMakers[h("maker").value() % std::size(kMakers)];

  SimAdvertiser a;
  a.index = index;
  // Seed 7 and index 3 hash the name "7/3", so the identifier stays the same from run to run.
  a.id = Uuid::fromName(kAdvertiserNamespace, fmt::format("{}/{}", seed, index));
  a.rssi = h("rssi").between(range.minimum, range.maximum);
  a.interval = h("interval").between(1, 4);
  // Needs the interval first: the phase stays below it and spreads devices with equal intervals
  // over different ticks.
  a.phase = h("phase").between(0, a.interval - 1);
  a.connectable = maker.connectable;

  AdvertisementData& data = a.advertisement;
  // Makers without a product leave both the reported name and the advertised local name unset.
  if (!maker.product.empty()) {
    const std::string name = fmt::format("{} {:04X}", maker.product, h("name").value() & 0xFFFF);
    a.name = name;
    // Some devices put their name in the advertisement; the others only answer name queries.
    if (h("local name").value() % 3 != 0) data[std::string(AdvertisementKey::localName)] = name;
  }
  Bytes manufacturer = little16(maker.company);
  manufacturer.insert(manufacturer.end(), maker.payload.begin(), maker.payload.end());
  // The low 32 bits fill the manufacturer data, least significant byte first, and bits 40 to 55 go
  // into the service data, so the two don't share bits.
  const std::uint64_t body = h("payload").value();
  for (int i = 0; i < 4; ++i) manufacturer.push_back(static_cast<std::uint8_t>(body >> (8 * i)));
  data[std::string(AdvertisementKey::manufacturerData)] = manufacturer;

  UuidList services;
  for (std::string_view s : maker.services) {
    if (!s.empty()) services.uuids.emplace_back(s);
  }
  if (!services.uuids.empty()) {
    // A maker with service data advertises its first service as the key of that data and sends no
    // separate service list.
    if (maker.serviceData) {
      data[std::string(AdvertisementKey::serviceData)] =
          ServiceDataMap{{services.uuids.front(), Bytes{0x00, static_cast<std::uint8_t>(body >> 40),
                                                        static_cast<std::uint8_t>(body >> 48)}}};
    } else {
      data[std::string(AdvertisementKey::serviceUUIDs)] = services;
    }
  }
  if (h("tx power").value() % 2 == 0) {
    data[std::string(AdvertisementKey::txPowerLevel)] =
        Number{static_cast<double>(h("tx").between(-12, 4))};
  }
  data[std::string(AdvertisementKey::isConnectable)] = Number{maker.connectable ? 1.0 : 0.0};

  // Connectable devices all get a battery service, but only about half get Device Information, so
  // readers also meet devices that lack it.
  if (maker.connectable) {
    const auto level = static_cast<std::uint8_t>(h("battery").between(20, 100));
    if (h("information").value() % 2 == 0) {
      const std::uint16_t product = static_cast<std::uint16_t>(h("product").value() & 0xFFFF);
      // The serial number is often kept from unpaired centrals, and a blank software
      // revision is a common firmware slip; both make a read report missing fields.
      const unsigned serialAccess =
          h("serial access").value() % 2 == 0 ? kCharacteristicReadable : 0x00;
      const std::string software = index % 3 == 0 ? "   "
                                                  : fmt::format("{}.{}", h("sw").between(1, 9),
                                                                h("sw minor").between(0, 20));
      // Masking the serial hash to 40 bits keeps it at exactly ten hex digits.
      a.gatt.push_back(service(
          "180A",
          {
              readable("2A29", textBytes(maker.companyName)),
              readable("2A24", textBytes(maker.product.empty() ? "Accessory" : maker.product)),
              readable("2A25",
                       textBytes(fmt::format("{:010X}", h("serial").value() & 0xFFFFFFFFFFull)),
                       serialAccess),
              readable("2A26", textBytes(fmt::format("{}.{}.{}", h("fw").between(1, 9),
                                                     h("fw minor").between(0, 30),
                                                     h("fw patch").between(0, 99)))),
              readable("2A28", textBytes(software)),
              readable("2A50",
                       pnpID(maker.company, product,
                             static_cast<std::uint16_t>(h("version").between(0x0100, 0x0400)))),
          }));
    }
    a.gatt.push_back(service("180F", {readable("2A19", {level})}));
  }
  return a;
}

}  // namespace

std::string SimKeypadInfo::model(ScenarioKeypadKind kind) {
  return kind == ScenarioKeypadKind::classic ? "SK-6C" : "SK-6L";
}

// Settles each keypad before the advertisers. The order within a keypad matters: its links need
// the powered stretches, and its GATT data and advertisement need the serial number and battery.
SimRadio::SimRadio(Scenario scenario) : scenario_(std::move(scenario)) {
  const std::vector<SimLink> powered = poweredIntervals(scenario_.bluetooth);
  for (std::size_t i = 0; i < scenario_.keypads.size(); ++i) {
    SimKeypad k;
    k.index = i;
    k.entry = scenario_.keypads[i];
    k.links = veltrow::links(k.entry.connected, powered);
    // Named after the address, not the seed: a keypad is the same device in every run.
    const SimHash identity = SimHash(0).add("keypad").add(k.entry.address);
    k.serialNumber = fmt::format("SK{:08X}", identity.value() & 0xFFFFFFFFull);
    // This level is fixed for the whole run and feeds the GATT data and the advertisement. The
    // Bluetooth report takes its level from the scenario entry instead.
    k.battery = SimHash(identity.value()).add("battery").between(55, 100);
    k.gatt = keypadGatt(k.entry, k.serialNumber, k.battery);
    k.advertisement = keypadAdvertisement(k.entry, k.battery);
    for (const SimLink& l : k.links) {
      registryChanges_.push_back(l.from);
      // An open-ended link never closes, so it adds only its opening.
      if (std::isfinite(l.to)) registryChanges_.push_back(l.to);
    }
    keypads_.push_back(std::move(k));
  }
  // Changes were collected keypad by keypad, and registryGeneration searches them by time.
  std::sort(registryChanges_.begin(), registryChanges_.end());

  for (int i = 0; i < scenario_.advertisers.count; ++i) {
    advertisers_.push_back(
        makeAdvertiser(scenario_.seed, static_cast<std::size_t>(i), scenario_.advertisers));
  }

  const SimHash controller = SimHash(scenario_.seed).add("controller");
  // Three low bytes of the hash fill the address, lowest first: a value ending in 0x123456 gives
  // F0:2F:4B:56:34:12.
  const std::uint64_t c = controller.value();
  controllerAddress_ =
      fmt::format("F0:2F:4B:{:02X}:{:02X}:{:02X}", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

BleState SimRadio::bluetooth(double t) const {
  const auto& changes = scenario_.bluetooth;
  // Finds the first change later than t and steps back one. A change takes effect at its exact
  // time, and of several at the same time the last listed wins.
  const auto after =
      std::upper_bound(changes.begin(), changes.end(), t,
                       [](double time, const auto& change) { return time < change.at; });
  return after == changes.begin() ? BleState::unknown : std::prev(after)->state;
}

// Compares the address exactly. The pointer leads into keypads_, so it must not outlive this
// radio.
const SimKeypad* SimRadio::keypad(std::string_view address) const {
  for (const SimKeypad& k : keypads_) {
    if (k.entry.address == address) return &k;
  }
  return nullptr;
}

std::optional<std::size_t> SimRadio::link(const SimKeypad& keypad, double t) const {
  const auto& links = keypad.links;
  // Finds the last link that opened at or before t, then checks that it is still open. With links
  // [5, 10) and [20, 30), 25 gives index 1, while 10 and 15 give none.
  const auto after = std::upper_bound(links.begin(), links.end(), t,
                                      [](double time, const SimLink& l) { return time < l.from; });
  if (after == links.begin()) return std::nullopt;
  const auto candidate = std::prev(after);
  if (!candidate->contains(t)) return std::nullopt;
  return static_cast<std::size_t>(candidate - links.begin());
}

// The offset depends on the seed, keypad index, path and whole second, so repeated readings within
// a second differ only if the mean itself moves. Zero jitter skips the hash and gives the clamped
// mean.
int SimRadio::signal(const SimKeypad& keypad, double t, std::string_view path) const {
  const int jitter = keypad.entry.jitter;
  const int offset = jitter == 0 ? 0
                                 : SimHash(scenario_.seed)
                                       .add("keypad")
                                       .add(keypad.index)
                                       .add(path)
                                       .add(wholeSeconds(t))
                                       .between(-jitter, jitter);
  return std::clamp(keypad.entry.rssiAt(t) + offset, kMinimumRSSI, kMaximumRSSI);
}

// Counts the changes at or before t. With changes at 5, 5 and 10, the result is 1 at time 4, 3 at
// time 5 and 4 at time 10, so it can advance by more than one.
std::uint64_t SimRadio::registryGeneration(double t) const {
  const auto passed = std::upper_bound(registryChanges_.begin(), registryChanges_.end(), t);
  return 1 + static_cast<std::uint64_t>(passed - registryChanges_.begin());
}

bool SimRadio::reportFails(double t) const {
  return std::any_of(scenario_.reportFailures.begin(), scenario_.reportFailures.end(),
                     [t](const ScenarioWindow& w) { return w.contains(t); });
}

std::optional<WifiLinkValues> SimRadio::wifi(double t) const {
  if (!scenario_.wifi) return std::nullopt;
  const ScenarioWifi& w = *scenario_.wifi;
  WifiLinkValues link;
  link.interfaceName = "wlan0";
  link.powerOn = w.power;
  // With the power off, only the interface name and the power state are filled in.
  if (!w.power) return link;
  link.channel = WifiChannelValues{w.channel, w.band, w.width};
  // A scenario signal of 0 leaves the field unset. The upper clamp of -1 keeps jitter from
  // producing a 0 or a positive value: -1 with an offset of 2 stays at -1.
  if (w.rssi != 0) {
    const int offset = SimHash(scenario_.seed).add("wifi").add(wholeSeconds(t)).between(-2, 2);
    link.rssi = std::clamp<long long>(w.rssi + offset, kMinimumRSSI, -1);
  }
  link.noise = w.noise;
  // There is no early exit, so where bursts overlap the last listed one sets the noise.
  for (const ScenarioNoiseBurst& burst : w.noiseBursts) {
    if (burst.window.contains(t)) link.noise = burst.noise;
  }
  link.transmitRate = w.rate;
  link.phyMode = w.phy;
  link.security = w.security;
  // Empty texts leave their fields unset rather than reporting an empty name or address.
  if (!w.ssid.empty()) link.ssid = w.ssid;
  if (!w.bssid.empty()) link.bssid = w.bssid;
  if (!w.country.empty()) link.countryCode = w.country;
  return link;
}

// Takes neither time nor seed into account, so every scan finds the same networks at the same
// signal. Each channel gets a width of 1.
std::vector<WifiNetworkValues> SimRadio::networks() const {
  std::vector<WifiNetworkValues> out;
  for (const ScenarioNetwork& n : scenario_.networks) {
    out.push_back(WifiNetworkValues{WifiChannelValues{n.channel, n.band, 1}, n.rssi});
  }
  return out;
}

const SimAdvertiser* SimRadio::advertiser(const Uuid& id) const {
  for (const SimAdvertiser& a : advertisers_) {
    if (a.id == id) return &a;
  }
  return nullptr;
}

// With interval 3 and phase 1 the device sends on ticks 2, 5, 8 and so on. The interval must be at
// least 1, which makeAdvertiser's range ensures.
bool SimRadio::advertisesOn(const SimAdvertiser& advertiser, std::uint64_t tick) const {
  return (tick + static_cast<std::uint64_t>(advertiser.phase)) %
             static_cast<std::uint64_t>(advertiser.interval) ==
         0;
}

// Jitter changes with every tick rather than every second. Clamping to the scenario's range, from
// which the mean was drawn, means that a mean of -94 with an offset of -3 reads -95 when the
// minimum is -95.
int SimRadio::signal(const SimAdvertiser& advertiser, std::uint64_t tick) const {
  const int offset = SimHash(scenario_.seed)
                         .add("advertiser signal")
                         .add(advertiser.index)
                         .add(tick)
                         .between(-4, 4);
  return std::clamp(advertiser.rssi + offset, scenario_.advertisers.minimum,
                    scenario_.advertisers.maximum);
}

}  // namespace veltrow
