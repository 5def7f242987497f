/*
 * Presents the simulated radio through two interfaces: a Bluetooth report in JSON and the live
 * signal of a classic keypad. Both read the time from the clock and look the state up in SimRadio,
 * keeping none of their own. The report source notes the time, waits out the latency and only then
 * renders the room for the noted time.
 */
#include "platform/sim/sim_report.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "radio/system_profiler.h"

namespace veltrow {
namespace {

using nlohmann::json;

json controllerProperties(const SimRadio& radio, bool on) {
  return json{
      {"controller_address", radio.controllerAddress()},
      // A laptop's usual adapter: the Bluetooth half of an Intel Wi-Fi card, on USB as "hci0".
      {"controller_chipset", "Simulated radio"},
      {"controller_discoverable", "attrib_off"},
      {"controller_firmwareVersion", "1.0.0 (simulated)"},
      {"controller_name", "hci0"},
      {"controller_pairable", "attrib_on"},
      {"controller_productID", "0x0032"},
      {"controller_state", on ? "attrib_on" : "attrib_off"},
      {"controller_transport", "USB"},
      {"controller_uuids", "1800, 1801, 110E, 110C, 1200, 110A, 1124"},
      {"controller_vendorID", "0x8087 (Intel)"},
  };
}

// The connected flag comes from the caller, which also uses it to choose the group, so a signal
// can't appear under a disconnected keypad.
json keypadProperties(const SimRadio& radio, const SimKeypad& keypad, bool connected, double t) {
  const bool classic = keypad.entry.kind == ScenarioKeypadKind::classic;
  json properties{
      {"device_address", keypad.entry.address},
      {"device_firmwareVersion", std::string(SimKeypadInfo::firmware)},
      {"device_majorType", "Peripheral"},
      {"device_minorType", "Keypad"},
      {"device_productID", fmt::format("0x{:04X}", SimKeypadInfo::product)},
      {"device_services", classic ? "0x800019 < HID ACL >" : "0x800000 < HID BLE >"},
      {"device_vendorID", fmt::format("0x{:04X}", SimKeypadInfo::vendor)},
  };
  // Only a keypad whose scenario gives its battery reports one.
  if (const std::optional<int> level = keypad.entry.batteryAt(t)) {
    properties["device_batteryLevelMain"] = fmt::format("{}%", *level);
  }
  if (classic) {
    properties["device_manufacturer"] = std::string(SimKeypadInfo::manufacturer);
    properties["device_serialNumber"] = keypad.serialNumber;
    // The report measures classic links only; for HID over LE it gives no signal.
    if (connected) properties["device_rssi"] = fmt::format("{}", radio.signal(keypad, t, "report"));
  }
  return properties;
}

}  // namespace

std::string renderBluetoothReport(const SimRadio& radio, double t) {
  const bool on = radio.poweredOn(t);
  json controller{{"controller_properties", controllerProperties(radio, on)}};
  if (on) {
    json connected = json::array();
    json notConnected = json::array();
    for (const SimKeypad& keypad : radio.keypads()) {
      const bool linked = radio.connected(keypad, t);
      // Each keypad is its own single-key object inside an array, so two keypads with the same
      // name both stay in the report.
      json entry{{keypad.entry.name, keypadProperties(radio, keypad, linked, t)}};
      (linked ? connected : notConnected).push_back(std::move(entry));
    }
    // The tool leaves out a group it has nothing for.
    if (!connected.empty()) controller["device_connected"] = std::move(connected);
    if (!notConnected.empty()) controller["device_not_connected"] = std::move(notConnected);
  }
  const json document{{"SPBluetoothDataType", json::array({std::move(controller)})}};
  // The replace handler substitutes invalid UTF-8, for instance in a keypad's name, where the
  // default handler would throw.
  return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::optional<std::string> SimReportSource::reportDocument() {
  // Taken before the wait, because both the failure check and the rendered room refer to this
  // moment.
  const double asked = clock_.elapsed();
  const double latency = radio_.scenario().reportLatency;
  // A latency of 10 seconds waits only the 8-second limit and then gives none. A latency exactly
  // at the limit still succeeds.
  const bool overrun = latency > SystemProfilerReport::kDefaultDeadlineSeconds;
  // A wait that doesn't complete gives no report.
  if (!clock_.wait(overrun ? SystemProfilerReport::kDefaultDeadlineSeconds : latency)) {
    return std::nullopt;
  }
  if (overrun || radio_.reportFails(asked)) return std::nullopt;
  return renderBluetoothReport(radio_, asked);
}

std::optional<ClassicLinkState> SimLinkSignal::device(const std::string& address) {
  const SimKeypad* keypad = radio_.keypad(address);
  if (keypad == nullptr || keypad->entry.kind != ScenarioKeypadKind::classic) return std::nullopt;
  const double t = clock_.elapsed();
  const std::optional<std::size_t> link = radio_.link(*keypad, t);
  // A known classic keypad without a link still gets an answer, unlike an unknown address.
  if (!link) return ClassicLinkState{false, 0};
  // Measured from the start of the current link, so each reconnection begins the delay again. For
  // a link opened at 5.0 the signal reads 0 at 6.9 and is real from 7.0.
  const bool measured = t - keypad->links[*link].from >= SimRadio::kLinkMeasureDelay;
  return ClassicLinkState{
      true, static_cast<std::int8_t>(measured ? radio_.signal(*keypad, t, "link") : 0)};
}

}  // namespace veltrow
