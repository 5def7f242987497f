/*
 * Builds a JSON text in which each scripted device becomes an object keyed by its name, filed
 * under the connected or the not-connected list.
 */
#include "support/fake_report.h"

#include <nlohmann/json.hpp>

namespace veltrow {

std::optional<std::string> FakeReport::reportDocument() {
  ++calls;
  // The call is already counted here, so failed requests show in `calls` too.
  if (failing) return std::nullopt;
  nlohmann::json connected = nlohmann::json::array();
  nlohmann::json notConnected = nlohmann::json::array();
  for (const Device& d : devices) {
    nlohmann::json props = {{"device_address", d.address}, {"device_minorType", "Keypad"}};
    // Without a reading the key is left out, not written as null.
    if (d.rssi) props["device_rssi"] = std::to_string(*d.rssi);
    (d.connected ? connected : notConnected).push_back({{d.name, props}});
  }
  nlohmann::json controller = {
      {"controller_properties",
       {{"controller_address", "F0:18:98:2A:4C:7E"}, {"controller_state", "attrib_on"}}},
      {"device_connected", connected},
      {"device_not_connected", notConnected}};
  return nlohmann::json{{"SPBluetoothDataType", nlohmann::json::array({controller})}}.dump();
}

}  // namespace veltrow
