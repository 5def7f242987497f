#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/bytes.h"
#include "model/uuid.h"
#include "seams/runtime.h"

namespace veltrow {

// The state a Bluetooth LE central reports, with the platform's numeric codes.
enum class BleState : int {
  unknown = 0,
  resetting = 1,
  unsupported = 2,
  unauthorized = 3,
  poweredOff = 4,
  poweredOn = 5,
};

// Why a central is not powered on, where the platform can tell more than its state says:
// BlueZ knows whether bluetoothd answers, whether there is an adapter and whether rfkill
// blocks it.
enum class BleUnavailable {
  unknown,             // the state says all there is
  serviceUnreachable,  // the Bluetooth service (bluetoothd) does not answer
  noAdapter,           // the service runs but lists no adapter
  blocked,             // the adapter is switched off by rfkill (software or a hardware switch)
  off,                 // the adapter is there and not blocked, only powered off
};

// Keys of advertisement data, with the platform's own key texts.
namespace AdvertisementKey {
inline constexpr std::string_view localName = "kCBAdvDataLocalName";
inline constexpr std::string_view manufacturerData = "kCBAdvDataManufacturerData";
inline constexpr std::string_view serviceUUIDs = "kCBAdvDataServiceUUIDs";
inline constexpr std::string_view overflowServiceUUIDs = "kCBAdvDataOverflowServiceUUIDs";
inline constexpr std::string_view solicitedServiceUUIDs = "kCBAdvDataSolicitedServiceUUIDs";
inline constexpr std::string_view serviceData = "kCBAdvDataServiceData";
inline constexpr std::string_view txPowerLevel = "kCBAdvDataTxPowerLevel";
inline constexpr std::string_view isConnectable = "kCBAdvDataIsConnectable";
}  // namespace AdvertisementKey

// A Bluetooth UUID in the platform's text form: four upper-case hex digits for a 16-bit UUID
// ("180F"), otherwise the upper-case 36-character form.
using BleUuid = std::string;

// A list of UUIDs, kept apart from a plain text.
struct UuidList {
  std::vector<BleUuid> uuids;
  bool operator==(const UuidList&) const = default;
};
// Service data: UUID → bytes.
using ServiceDataMap = std::map<BleUuid, Bytes>;
// A number (transmit power, the connectable flag as 0 or 1).
struct Number {
  double value = 0;
  bool operator==(const Number&) const = default;
};

// One advertisement value: text, bytes, UUID list, UUID → bytes, or a number.
using AdvertisementValue = std::variant<std::string, Bytes, UuidList, ServiceDataMap, Number>;
using AdvertisementData = std::map<std::string, AdvertisementValue, std::less<>>;

// The shortened form of a UUID text: "0000180f-0000-1000-8000-00805f9b34fb" gives "180F";
// any other UUID comes out in upper case.
BleUuid shortUuid(std::string_view text);

// A failure as the stack describes it to the user; none for success.
using BleError = std::optional<std::string>;

inline constexpr unsigned kCharacteristicReadable = 0x02;

struct BleCharacteristic {
  BleUuid uuid;
  BleUuid serviceUuid;
  unsigned properties = 0;     // bit 0x02: readable
  std::optional<Bytes> value;  // the latest value read
  bool readable() const { return (properties & kCharacteristicReadable) != 0; }
  bool operator==(const BleCharacteristic&) const = default;
};

struct BleService {
  BleUuid uuid;
  // Empty until discoverCharacteristics has answered for this service.
  std::vector<BleCharacteristic> characteristics;
  bool operator==(const BleService&) const = default;
};

class BlePeripheral;
class BleCentral;

// Callbacks of one peripheral. All run on the main thread.
class BlePeripheralDelegate {
 public:
  virtual ~BlePeripheralDelegate() = default;
  virtual void peripheralDidReadRSSI(BlePeripheral&, int /*rssi*/, const BleError&) {}
  virtual void peripheralDidDiscoverServices(BlePeripheral&, const BleError&) {}
  virtual void peripheralDidDiscoverCharacteristics(BlePeripheral&, const BleService&,
                                                    const BleError&) {}
  virtual void peripheralDidUpdateValue(BlePeripheral&, const BleCharacteristic&,
                                        const BleError&) {}
};

// A remote Bluetooth LE device as one central sees it.
class BlePeripheral {
 public:
  virtual ~BlePeripheral() = default;
  // Stable on one machine; the same identifier the input layer gives the same keypad.
  virtual Uuid identifier() const = 0;
  virtual std::optional<std::string> name() const = 0;
  // No callbacks reach a delegate after it has been replaced or cleared.
  virtual void setDelegate(BlePeripheralDelegate* delegate) = 0;
  virtual void readRSSI() = 0;
  // none: every service.
  virtual void discoverServices(const std::optional<std::vector<BleUuid>>& services) = 0;
  virtual void discoverCharacteristics(const std::optional<std::vector<BleUuid>>& characteristics,
                                       const BleUuid& service) = 0;
  virtual void readValue(const BleUuid& service, const BleUuid& characteristic) = 0;
  // Services discovered so far, with their characteristics and latest values.
  virtual std::vector<BleService> services() const = 0;
};

using BlePeripheralPtr = std::shared_ptr<BlePeripheral>;

// Callbacks of one central. All run on the main thread.
class BleCentralDelegate {
 public:
  virtual ~BleCentralDelegate() = default;
  // After creation and on every power or permission change.
  virtual void centralDidUpdateState(BleCentral&) = 0;
  virtual void centralDidDiscover(BleCentral&, const BlePeripheralPtr&, const AdvertisementData&,
                                  int /*rssi*/) {}
  virtual void centralDidConnect(BleCentral&, const BlePeripheralPtr&) {}
  virtual void centralDidFailToConnect(BleCentral&, const BlePeripheralPtr&, const BleError&) {}
  virtual void centralDidDisconnect(BleCentral&, const BlePeripheralPtr&, const BleError&) {}
};

// One Bluetooth LE central. It reports its state to its delegate soon after creation (never
// from inside the factory call), and never calls a delegate after `setDelegate(nullptr)`.
class BleCentral {
 public:
  virtual ~BleCentral() = default;
  virtual BleState state() const = 0;
  // Why the state is not poweredOn; asked when the state changes.
  virtual BleUnavailable unavailable() const { return BleUnavailable::unknown; }
  virtual void setDelegate(BleCentralDelegate* delegate) = 0;
  // No service filter; every advertisement is reported, repeats included.
  virtual void scanForPeripherals() = 0;
  virtual void stopScan() = 0;
  // Peripherals the system holds connected that offer one of `services`.
  virtual std::vector<BlePeripheralPtr> retrieveConnectedPeripherals(
      const std::vector<BleUuid>& services) = 0;
  virtual std::vector<BlePeripheralPtr> retrievePeripherals(const std::vector<Uuid>& ids) = 0;
  // Answered by didConnect or didFailToConnect, also when the system already holds the link.
  virtual void connect(const BlePeripheralPtr& peripheral) = 0;
  // Ends this central's link or pending connect; didDisconnect follows.
  virtual void cancelConnection(const BlePeripheralPtr& peripheral) = 0;
};

// Makes independent centrals: the engine's scanner, the link-signal reader and one per
// Device Information read each have their own.
class BleCentralFactory {
 public:
  virtual ~BleCentralFactory() = default;
  virtual std::unique_ptr<BleCentral> makeCentral(BleCentralDelegate* delegate) = 0;
};

// Lets a central go once the callback under way has returned. Owners release their central
// from inside its own callbacks (a failed connect ends a read), and a central must not be
// destroyed while it is still delivering one. Call `setDelegate(nullptr)` first.
inline void releaseLater(Runtime& runtime, std::unique_ptr<BleCentral> central) {
  if (!central) return;
  runtime.postToMain([held = std::shared_ptr<BleCentral>(std::move(central))] {});
}

}  // namespace veltrow
