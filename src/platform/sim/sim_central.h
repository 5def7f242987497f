#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/uuid.h"
#include "platform/sim/sim_clock.h"
#include "platform/sim/sim_radio.h"
#include "seams/ble_central.h"

namespace veltrow {

struct SimBle;

// The Bluetooth LE stack of the simulated room, making as many independent centrals as asked.
//
// A central's state is "unknown" until its first state report has been delivered, then follows
// the scenario's Bluetooth state. Scanning centrals hear the background advertisers and every
// keypad that `advertises`, on the world's advertising ticks. A Bluetooth LE HID keypad is
// held connected by the system while it is connected, so `retrieveConnectedPeripherals` finds
// it; a link to it can be opened then, and drops with "The specified device has disconnected
// from us." when the keypad goes. Connecting to a device that cannot be reached (a
// non-connectable advertiser, a keypad that is away) waits until it can be, or until cancelled.
// Each peripheral offers its GATT table: Device Information, Battery and, for keypads, the
// Human Interface Device service.
//
// Main thread only. Answers are posted to the runtime's main queue, never given from inside
// the call, and reach whoever is the delegate when they are delivered. Bluetooth leaving the
// powered-on state ends every scan and link without a disconnect report, as the platform does.
class SimCentralFactory final : public BleCentralFactory {
 public:
  SimCentralFactory(const SimRadio& radio, const SimClock& clock);
  ~SimCentralFactory() override;
  SimCentralFactory(const SimCentralFactory&) = delete;
  SimCentralFactory& operator=(const SimCentralFactory&) = delete;

  std::unique_ptr<BleCentral> makeCentral(BleCentralDelegate* delegate) override;

  // Called by the world's timeline.
  void bluetoothChanged();
  void keypadConnected(const SimKeypad& keypad);
  void keypadDisconnected(const SimKeypad& keypad);
  // One advertising tick (every SimRadio::kTick seconds).
  void advertise(std::uint64_t tick);

  // Observation.
  std::size_t liveCentrals() const;
  // Open links to the device, over all centrals.
  std::size_t links(const Uuid& device) const;

 private:
  std::shared_ptr<SimBle> ble_;
};

}  // namespace veltrow
