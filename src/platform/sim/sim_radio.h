#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/uuid.h"
#include "platform/sim/scenario.h"
#include "seams/ble_central.h"
#include "seams/wifi_interface.h"

namespace veltrow {

// One stretch in which a keypad is connected: a scenario window cut to the times Bluetooth is
// on. `to` is infinity for a link that lasts until the end of the run.
struct SimLink {
  double from = 0;
  double to = 0;

  bool contains(double t) const { return from <= t && t < to; }
  bool operator==(const SimLink&) const = default;
};

// A keypad with everything the world derives from its scenario entry.
struct SimKeypad {
  std::size_t index = 0;
  ScenarioKeypad entry;
  std::vector<SimLink> links;       // ascending, never overlapping
  std::vector<BleService> gatt;     // Device Information, Battery, Human Interface Device
  AdvertisementData advertisement;  // used when `entry.advertises`
  std::string serialNumber;
  int battery = 100;  // percent
};

// A background Bluetooth LE advertiser.
struct SimAdvertiser {
  std::size_t index = 0;
  Uuid id;
  std::optional<std::string> name;  // the name the Bluetooth stack reports for it
  AdvertisementData advertisement;
  int rssi = -80;    // its mean signal, dBm
  int interval = 1;  // advertises every `interval` ticks…
  int phase = 0;     // …on the ticks where (tick + phase) % interval is 0
  bool connectable = false;
  std::vector<BleService> gatt;  // empty when not connectable
};

// The simulated radio surroundings as a pure function of the scenario, its seed and the run
// time `t` (seconds since the world began). Built once and never changed, so it can be read
// from any thread without locks.
class SimRadio {
 public:
  // Seconds between advertising ticks.
  static constexpr double kTick = 0.5;
  // After a classic link opens, the stack needs this long before it has measured the signal.
  static constexpr double kLinkMeasureDelay = 2.0;

  explicit SimRadio(Scenario scenario);

  const Scenario& scenario() const { return scenario_; }

  // The Bluetooth state at `t`: the last change at or before `t`; "unknown" before the first.
  BleState bluetooth(double t) const;
  bool poweredOn(double t) const { return bluetooth(t) == BleState::poweredOn; }

  const std::vector<SimKeypad>& keypads() const { return keypads_; }
  const SimKeypad* keypad(std::string_view address) const;
  // The index in `links` of the link that holds `t`; none while the keypad is not connected.
  std::optional<std::size_t> link(const SimKeypad& keypad, double t) const;
  bool connected(const SimKeypad& keypad, double t) const { return link(keypad, t).has_value(); }
  // The keypad's signal at `t`, dBm: its mean plus a jitter that changes every second. Each
  // way of measuring (`path`: "report", "link", "advert", …) sees its own jitter.
  int signal(const SimKeypad& keypad, double t, std::string_view path) const;

  // Advances whenever a keypad connects or disconnects; 1 before anything happened.
  std::uint64_t registryGeneration(double t) const;

  // Whether the Bluetooth report tool fails when it is run at `t`.
  bool reportFails(double t) const;
  // The address of the computer's own Bluetooth controller.
  const std::string& controllerAddress() const { return controllerAddress_; }

  // The Wi-Fi link at `t`; none when the scenario has no Wi-Fi interface.
  std::optional<WifiLinkValues> wifi(double t) const;
  // What a network scan finds.
  std::vector<WifiNetworkValues> networks() const;

  const std::vector<SimAdvertiser>& advertisers() const { return advertisers_; }
  const SimAdvertiser* advertiser(const Uuid& id) const;
  // Whether the advertiser sends on tick `tick`, and with what signal.
  bool advertisesOn(const SimAdvertiser& advertiser, std::uint64_t tick) const;
  int signal(const SimAdvertiser& advertiser, std::uint64_t tick) const;

  // Every time a keypad link opens or closes, ascending, with repeats.

 private:
  Scenario scenario_;
  std::vector<SimKeypad> keypads_;
  std::vector<SimAdvertiser> advertisers_;
  std::vector<double> registryChanges_;
  std::string controllerAddress_;
};

// Identifiers and texts every simulated keypad shares.
namespace SimKeypadInfo {
inline constexpr std::string_view manufacturer = "Simulated Devices";
inline constexpr std::uint16_t vendor = 0x0059;  // Bluetooth SIG company identifier
inline constexpr std::uint16_t product = 0x5345;
inline constexpr std::uint16_t version = 0x0321;
inline constexpr std::string_view firmware = "3.2.1";
inline constexpr std::string_view hardware = "Rev B";
std::string model(ScenarioKeypadKind kind);
}  // namespace SimKeypadInfo

}  // namespace veltrow
