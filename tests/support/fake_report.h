#pragma once

#include <optional>
#include <string>
#include <vector>

#include "seams/bluetooth_report_source.h"

namespace veltrow {

// A Bluetooth report tool stand-in: the test lists the devices and whether they are connected,
// and gets the report document the real tool would print for them. Single-threaded.
class FakeReport final : public BluetoothReportSource {
 public:
  struct Device {
    std::string address;
    std::string name;
    bool connected = true;
    std::optional<int> rssi;
  };
  std::vector<Device> devices;
  bool failing = false;  // the tool fails: no document
  int calls = 0;

  std::optional<std::string> reportDocument() override;
};

}  // namespace veltrow
