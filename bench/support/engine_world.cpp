/*
 * Supplies the inputs and the surroundings for benchmarks that run the monitor without real
 * radios. The report text and the advertisement payloads come from seeded generators, so they
 * repeat from run to run. EngineWorld joins a Monitor to fake centrals, a prepared report and a
 * temporary session folder, on a runtime whose clock moves only when told to. A world is
 * constructed, given its six pads, started, and then advanced one interval per round. Work passing
 * through TimedRuntime adds its duration to mainTime, which callers read before and after a round.
 */
#include "support/engine_world.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>

#include "model/slot.h"

namespace veltrow::bench {
namespace {

using nlohmann::ordered_json;

// The properties a report lists for one device: texts as the tool prints them, the signal
// sometimes as a number, and now and then a nested value, which is described as JSON.
ordered_json deviceProperties(int n, std::mt19937& random, bool connected) {
  // Both bounds are included. Every pick advances the shared generator, so adding or removing one
  // changes the values of all the properties and devices that follow.
  auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  static const char* const kTypes[] = {"Keypad", "Keyboard", "Mouse", "Speaker", "Headphones", "Phone"};
  ordered_json p;
  // The device number fills the third and fourth bytes, which keeps addresses distinct up to
  // 65,535: device 300 starts 5C:FB:01:2C. The last two bytes are random.
  p["device_address"] = fmt::format("{:02X}:{:02X}:{:02X}:{:02X}:{:02X}:{:02X}", 0x5C, 0xFB, n >> 8,
                                    n & 0xFF, pick(0, 255), pick(0, 255));
  if (n % 3 == 0) p["device_batteryLevelMain"] = fmt::format("{}%", pick(5, 100));
  p["device_firmwareVersion"] = fmt::format("{}.{}.{}", pick(1, 9), pick(0, 20), pick(0, 999));
  p["device_minorType"] = kTypes[n % 6];
  p["device_productID"] = fmt::format("0x{:04X}", pick(1, 0xFFFF));
  if (connected) {
    // Every third device number gives the signal as a JSON number and the others as text, so a
    // connected list exercises both forms.
    p["device_rssi"] = n % 3 == 0 ? ordered_json(-pick(40, 90)) : ordered_json(fmt::format("{}", -pick(40, 90)));
  }
  if (n % 4 == 0) p["device_serialNumber"] = fmt::format("H{:010}", pick(0, 999999999));
  p["device_services"] = "0x800020 < HID ACL BLE >";
  p["device_vendorID"] = fmt::format("0x{:04X}", pick(1, 0xFFFF));
  if (n % 20 == 0) {
    p["device_supportedServices"] = ordered_json::array({"HID", "Battery", "Device Information"});
  }
  return p;
}

}  // namespace

// The report and the slot assignment both take pad addresses from here and must agree for a slot
// to match its device. Pad 1 ends in 01; numbers up to 255 keep the two digits.
std::string padAddress(int n) { return fmt::format("C4:7C:8D:6A:11:{:02X}", n); }

std::string reportDocument(int devices) {
  // The fixed seed makes the text the same for a given device count, so timings of separate runs
  // compare.
  std::mt19937 random(7);
  ordered_json connected = ordered_json::array();
  ordered_json notConnected = ordered_json::array();
  for (int n = 0; n < devices; ++n) {
    const bool pad = n < 6;
    // The six pads and every fourth device are connected: of 200 devices that is 54, the 50
    // multiples of four plus devices 1, 2, 3 and 5.
    const bool isConnected = pad || n % 4 == 0;
    ordered_json properties = deviceProperties(n, random, isConnected);
    std::string name = fmt::format("Device {}", n);
    if (pad) {
      // Replaces the generated values under the same keys. Devices count from 0 and pads from 1,
      // so device 0 becomes "Judge Pad 1".
      properties["device_address"] = padAddress(n + 1);
      properties["device_minorType"] = "Keypad";
      name = fmt::format("Judge Pad {}", n + 1);
    }
    (isConnected ? connected : notConnected).push_back({{name, properties}});
  }
  ordered_json controller = {
      {"controller_properties",
       {{"controller_address", "F0:18:98:2A:4C:7E"},
        {"controller_chipset", "BCM_4378"},
        {"controller_firmwareVersion", "20.1.403.4352"},
        {"controller_productID", "0x4A09"},
        {"controller_state", "attrib_on"},
        {"controller_transport", "PCIe"},
        {"controller_vendorID", "0x004C (Apple)"}}},
      {"device_connected", connected},
      {"device_not_connected", notConnected}};
  return ordered_json{{"SPBluetoothDataType", ordered_json::array({controller})}}.dump(2);
}

std::vector<Advertiser> makeAdvertisers(int count) {
  std::mt19937 random(11);
  auto byte = [&random] { return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(random)); };
  // Starts with the given head and fills up with random bytes to the total length; a head already
  // that long is left as it is.
  auto bytes = [&byte](std::initializer_list<std::uint8_t> head, std::size_t total) {
    Bytes out(head);
    while (out.size() < total) out.push_back(byte());
    return out;
  };
  std::vector<Advertiser> all;
  all.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Advertiser a;
    std::optional<std::string> name;
    // The mix repeats every ten advertisers, so 2,000 of them are 800, 400, 400, 200 and 200 of
    // the kinds below, in that order.
    switch (i % 10) {
      case 0: case 1: case 2: case 3:  // phones and watches
        a.data.emplace(AdvertisementKey::manufacturerData, bytes({0x4C, 0x00, 0x10, 0x05}, 10));
        a.data.emplace(AdvertisementKey::isConnectable, Number{1});
        if (i % 3 == 0) a.data.emplace(AdvertisementKey::txPowerLevel, Number{12});
        // Within this group only numbers ending in 0 divide by five, so one phone in four has a
        // name.
        if (i % 5 == 0) name = fmt::format("iPhone {}", i);
        break;
      case 4: case 5:  // iBeacons
        // The 21 bytes after the head take the place of the beacon's UUID (16), major and minor (2
        // each) and measured power (1).
        a.data.emplace(AdvertisementKey::manufacturerData, bytes({0x4C, 0x00, 0x02, 0x15}, 25));
        a.data.emplace(AdvertisementKey::isConnectable, Number{0});
        break;
      case 6: case 7:  // named HID devices
        a.data.emplace(AdvertisementKey::localName, fmt::format("Pad-{:04X}", i));
        a.data.emplace(AdvertisementKey::serviceUUIDs, UuidList{{"1812", "180F"}});
        a.data.emplace(AdvertisementKey::txPowerLevel, Number{-4});
        a.data.emplace(AdvertisementKey::isConnectable, Number{1});
        name = fmt::format("Pad-{:04X}", i);
        break;
      // The one kind that leaves isConnectable out, so readers also meet an advertisement without
      // that key.
      case 8:  // Eddystone
        a.data.emplace(AdvertisementKey::serviceUUIDs, UuidList{{"FEAA"}});
        a.data.emplace(AdvertisementKey::serviceData, ServiceDataMap{{"FEAA", bytes({0x10, 0xF4}, 18)}});
        break;
      default:  // other makers
        a.data.emplace(AdvertisementKey::manufacturerData, bytes({0x06, 0x00, 0x01, 0x09}, 27));
        a.data.emplace(AdvertisementKey::isConnectable, Number{0});
        break;
    }
    // The identifier does not come from the seeded generator, unlike the payloads and signal
    // strengths.
    a.peripheral = std::make_shared<StaticPeripheral>(Uuid::random(), name);
    // The remainder runs from 0 to 54, giving a signal from -40 down to -94.
    a.rssi = -40 - static_cast<int>(byte() % 55);
    all.push_back(std::move(a));
  }
  return all;
}

// Wraps a task so that its wall time is added to mainTime when it returns. The wrapper keeps a
// pointer to this runtime, which must outlive the task.
Runtime::Task TimedRuntime::timed(Task task) {
  return [this, task = std::move(task)] {
    const auto begin = std::chrono::steady_clock::now();
    task();
    mainTime += std::chrono::steady_clock::now() - begin;
  };
}

void TimedRuntime::postToMain(Task task) { manual.postToMain(timed(std::move(task))); }

// The wrapped action is what the timer holds, so a repeating timer adds its time at each firing.
std::unique_ptr<Timer> TimedRuntime::startTimer(double seconds, bool repeating, Task action) {
  return manual.startTimer(seconds, repeating, timed(std::move(action)));
}

EngineWorld::EngineWorld(std::string document) : report(std::move(document)) {
  // A random part in the name gives each world its own folder, which the destructor deletes with
  // its contents.
  folder = std::filesystem::temp_directory_path() /
           ("veltrow-bench-" + Uuid::random().text().substr(0, 8));
  files = std::make_unique<PosixSessionFiles>(folder.string());
  RadioSeams radio;
  // The seams point at members of this world, so the monitor using them must not outlive it.
  radio.report = &report;
  radio.wifi = &wifi;
  monitor = std::make_unique<Monitor>(MonitorServices{runtime, preferences, centrals, *files, radio});
}

EngineWorld::~EngineWorld() {
  // The monitor goes first, while its folder and the services it was given still exist. The
  // removal below then reports failure through the error code, since a destructor must not throw.
  monitor.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

void EngineWorld::assignSixPads() {
  // Edits a copy and hands the whole set back in one call. The monitor must have at least six
  // slots, as the indexes run from 0 to 5.
  std::vector<Slot> slots = monitor->slots();
  for (int n = 1; n <= 6; ++n) {
    slots[static_cast<std::size_t>(n - 1)].device = padAddress(n);
    slots[static_cast<std::size_t>(n - 1)].deviceName = fmt::format("Judge Pad {}", n);
  }
  if (!monitor->assign(slots)) throw std::runtime_error("assignment refused");
}

void EngineWorld::start() {
  monitor->start();
  runtime.manual.drain();
  runtime.manual.releaseAll();
  // Checked after the runtime has been drained and released; throwing here keeps later rounds from
  // timing a monitor that is not scanning.
  if (!monitor->scanning()) throw std::runtime_error("not scanning");
}

// Moves the manual clock by exactly one sampling interval, then releases what the runtime holds
// back, so a round needs no real waiting.
void EngineWorld::sampleRound() {
  runtime.manual.advance(Monitor::kInterval);
  runtime.manual.releaseAll();
}

BleCentral& EngineWorld::central() {
  FakeCentral* record = centrals.central(0);
  // Throws when there is no first central or it has no owner, so callers can use the reference
  // without a check.
  if (!record || !record->owner()) throw std::runtime_error("no scanner central");
  return *record->owner();
}

}  // namespace veltrow::bench
