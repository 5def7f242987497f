#pragma once

#include <optional>
#include <string>

#include "platform/sim/sim_clock.h"
#include "platform/sim/sim_radio.h"
#include "seams/bluetooth_cache.h"

namespace veltrow {

// The system's Bluetooth device cache of the simulated room: every scenario keypad is paired;
// a classic keypad has a class of device and two service-discovery records (its HID service
// and a PnP Information record), a Bluetooth LE keypad has neither. While connected a keypad
// shows a connection handle and its live signal; "recent access" is when its latest link
// opened. Other addresses are unknown. Pure; safe from the background pool.
class SimBluetoothCache final : public BluetoothCache {
 public:
  // Class of device of a classic keypad: peripheral, keyboard.
  static constexpr std::uint32_t kKeypadClass = 0x000540;

  SimBluetoothCache(const SimRadio& radio, const SimClock& clock) : radio_(radio), clock_(clock) {}

  std::optional<CachedDevice> device(const std::string& address) const override;

 private:
  const SimRadio& radio_;
  const SimClock& clock_;
};

}  // namespace veltrow
