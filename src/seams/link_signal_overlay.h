#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace veltrow {

// What the system's classic Bluetooth stack knows of one device's link right now.
struct ClassicLinkState {
  bool isConnected = false;  // the system holds an open link to the device
  std::int8_t rawRSSI = 0;   // the open link's signal as the stack reports it, dBm; raw, unfiltered

  bool operator==(const ClassicLinkState&) const = default;
};

// The system's Bluetooth device cache, asked for the live link of connected classic devices.
// Gives raw values only; the overlay rule (validity range, ignoring 0) lives in the core.
// Absent where the platform has no such cache (RadioSeams::linkSignal stays null).
class LinkSignalOverlay {
 public:
  virtual ~LinkSignalOverlay() = default;
  // The device with the normalized address `address` ("AA:BB:CC:DD:EE:FF"), or none when the
  // system knows no such device. Called on the serial background queue.
  virtual std::optional<ClassicLinkState> device(const std::string& address) = 0;
};

}  // namespace veltrow
