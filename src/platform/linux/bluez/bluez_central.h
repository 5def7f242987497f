#pragma once

#include <memory>
#include <string_view>

#include "seams/ble_central.h"
#include "seams/runtime.h"

namespace veltrow {

class BluezBus;
class HciLinkSignal;
struct BluezDevice;

// Bluetooth LE centrals over BlueZ. Every central shares the factory's bus connection but keeps
// its own links, scan and delegates, so the engine's scanner, the link-signal reader and each
// Device Information read stay independent.
//
// - State: from the default adapter (see BluezSnapshot::defaultAdapter); first reported once
//   BlueZ's objects are loaded, then on every change, and again when the default adapter is
//   replaced (unplugged while another remains). Leaving poweredOn ends scans and links without
//   a disconnect report, as the platform does.
// - Peripherals: one object per device and central, identified by `peripheralIdentifier` of the
//   adapter's and the device's address.
// - Scanning: BlueZ discovery with {Transport "le", DuplicateData true}; each advertisement
//   (a new device, or a change of its RSSI, manufacturer data, service data or transmit power)
//   is handed to the delegate in batches through the main-thread batcher.
// - Links: `connect` to a device the system already holds connected (a keypad in use) only
//   borrows that link, and `cancelConnection` then only forgets it: the system's HID link is
//   never dropped. A link this process opened with Device1.Connect is closed with
//   Device1.Disconnect once no central of the process holds it any more.
// - GATT: services from BlueZ's GattService1 objects once the device's services are resolved,
//   characteristics from GattCharacteristic1, values with ReadValue.
// - Link signal: BlueZ's D-Bus interface has none, so `readRSSI` asks the kernel through
//   `linkSignal` (raw HCI, on the runtime's serial queue) for the link between the adapter and
//   the device. An LE link answers its dBm; a classic link answers kClassicLinkSignal, since its
//   figure is not dBm; a failed read answers why. Without `linkSignal` every read answers
//   kLinkSignalUnavailable, so no link sample is ever made up.
//
// Everything runs on the main thread. Delegates are always called later, never from inside the
// call that caused the answer. The factory, and the bus, must outlive every central made.
class BluezCentralFactory final : public BleCentralFactory {
 public:
  // `linkSignal`, when given, must outlive the runtime's serial jobs.
  BluezCentralFactory(Runtime& runtime, BluezBus& bus, HciLinkSignal* linkSignal = nullptr);
  ~BluezCentralFactory() override;

  std::unique_ptr<BleCentral> makeCentral(BleCentralDelegate* delegate) override;

 private:
  Runtime& runtime_;
  BluezBus& bus_;
  HciLinkSignal* linkSignal_;
};

// The advertisement data of a device as BlueZ last heard it: its name as the local name, the
// manufacturer data of the lowest company identifier with the two identifier bytes put back in
// front (little-endian, as on the air), service data and service UUIDs shortened with
// `shortUuid`, and the transmit power. Keys BlueZ gives no value for are left out.
AdvertisementData advertisementData(const BluezDevice& device);

// The failures the centrals report.
inline constexpr std::string_view kLinkSignalUnavailable =
    "Reading the link signal is not supported on this system.";
inline constexpr std::string_view kBluetoothNotOn = "Bluetooth is not powered on.";
inline constexpr std::string_view kDeviceNotKnown = "The device is no longer known to Bluetooth.";
inline constexpr std::string_view kServiceNotOffered = "The device does not offer this service.";
inline constexpr std::string_view kCharacteristicNotOffered =
    "The device does not offer this characteristic.";

}  // namespace veltrow
