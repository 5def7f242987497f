/*
 * Turns the delegate callbacks of a BLE central and its peripherals into text lines that a test
 * can compare in order. Every callback appends one line to `events` except a discovery, which goes
 * to `discoveries` as a structured entry. Labels are looked up through `nameOf` during the
 * callback, so a test has to fill `names` before the events it wants to read by name.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "seams/ble_central.h"

namespace veltrow::testing {

// Records what a central and its peripherals report, one line per callback:
//   "state 5", "connect <name>", "fail <name>: <error>", "disconnect <name>",
//   "rssi <name> <value>: <error>", "services <name>", "characteristics <name> 180A", …
// Peripherals are named by the test (`name`), falling back to their identifier text.
class BluezRecorder final : public BleCentralDelegate, public BlePeripheralDelegate {
 public:
  struct Discovery {
    BlePeripheralPtr peripheral;
    AdvertisementData data;
    int rssi = 0;
  };

  std::vector<std::string> events;
  // One entry per report, repeats included, so the same peripheral can appear several times with
  // different data and RSSI.
  std::vector<Discovery> discoveries;
  std::map<Uuid, std::string> names;

  std::string nameOf(const BlePeripheral& p) const {
    auto it = names.find(p.identifier());
    return it == names.end() ? p.identifier().text() : it->second;
  }

  void centralDidUpdateState(BleCentral& central) override {
    // The state is read from the central during the callback, since the callback does not carry
    // it.
    events.push_back(fmt::format("state {}", static_cast<int>(central.state())));
  }
  void centralDidDiscover(BleCentral&, const BlePeripheralPtr& p, const AdvertisementData& data,
                          int rssi) override {
    discoveries.push_back(Discovery{p, data, rssi});
  }
  void centralDidConnect(BleCentral&, const BlePeripheralPtr& p) override {
    events.push_back("connect " + nameOf(*p));
  }
  void centralDidFailToConnect(BleCentral&, const BlePeripheralPtr& p, const BleError& e) override {
    // Always has a suffix, so a missing error reads "fail Pad: none"; the disconnect line simply
    // ends after the name in that case.
    events.push_back("fail " + nameOf(*p) + ": " + e.value_or("none"));
  }
  void centralDidDisconnect(BleCentral&, const BlePeripheralPtr& p, const BleError& e) override {
    events.push_back("disconnect " + nameOf(*p) + (e ? ": " + *e : std::string()));
  }
  void peripheralDidReadRSSI(BlePeripheral& p, int rssi, const BleError& e) override {
    events.push_back(fmt::format("rssi {} {}: {}", nameOf(p), rssi, e.value_or("none")));
  }
  void peripheralDidDiscoverServices(BlePeripheral& p, const BleError& e) override {
    events.push_back("services " + nameOf(p) + (e ? ": " + *e : std::string()));
  }
  void peripheralDidDiscoverCharacteristics(BlePeripheral& p, const BleService& s,
                                            const BleError& e) override {
    events.push_back("characteristics " + nameOf(p) + " " + s.uuid +
                     (e ? ": " + *e : std::string()));
  }
  void peripheralDidUpdateValue(BlePeripheral& p, const BleCharacteristic& c,
                                const BleError& e) override {
    // Tells which characteristic reported, not the bytes it holds.
    events.push_back("value " + nameOf(p) + " " + c.uuid + (e ? ": " + *e : std::string()));
  }
};

}  // namespace veltrow::testing
