#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/uuid.h"
#include "seams/ble_central.h"
#include "seams/runtime.h"

namespace veltrow {

// A scripted Bluetooth LE world for tests: the remote devices, and every central made from the
// factory. Answers are posted to the runtime's main queue, never given from inside a call, and
// each reaches whoever is the delegate when it is delivered (nobody, once it was cleared).
//
// A test sets up devices, lets the code under test call the centrals, drains the runtime and
// then looks at the calls each central and peripheral received.

class FakeCentral;
class FakePeripheral;
class FakeWorld;

// How a scripted device answers one value read.
struct FakeRead {
  BleError error;       // answered with this failure
  bool silent = false;  // never answered
};

// One remote device, shared by every central. Change its fields at any time; the next call
// that reaches it follows the new script.
struct FakeDevice {
  enum class Connect { accept, fail, silent };

  Uuid identifier;
  std::optional<std::string> name;
  bool known = true;             // retrievePeripherals finds it
  bool systemConnected = false;  // the system holds it connected (retrieveConnectedPeripherals)

  Connect connect = Connect::accept;
  BleError connectError;           // passed with Connect::fail
  bool disconnectOnCancel = true;  // false: a cancelled link is never reported as ended

  std::optional<int> rssi = -60;  // none: readRSSI is never answered
  BleError rssiError;

  // The GATT table, with each characteristic's value. Their UUIDs also decide which
  // retrieveConnectedPeripherals filters the device matches.
  std::vector<BleService> services;
  BleError servicesError;
  bool servicesSilent = false;
  BleError characteristicsError;
  bool characteristicsSilent = false;
  std::map<BleUuid, FakeRead> reads;  // characteristics that fail or stay silent
};

// A device as one central sees it.
class FakePeripheral final : public BlePeripheral,
                             public std::enable_shared_from_this<FakePeripheral> {
 public:
  enum class Link { none, connecting, connected };

  FakePeripheral(std::weak_ptr<FakeWorld> world, FakeCentral* central, Uuid identifier);

  Uuid identifier() const override { return identifier_; }
  std::optional<std::string> name() const override;
  void setDelegate(BlePeripheralDelegate* delegate) override { delegate_ = delegate; }
  void readRSSI() override;
  void discoverServices(const std::optional<std::vector<BleUuid>>& services) override;
  void discoverCharacteristics(const std::optional<std::vector<BleUuid>>& characteristics,
                               const BleUuid& service) override;
  void readValue(const BleUuid& service, const BleUuid& characteristic) override;
  std::vector<BleService> services() const override { return discovered_; }

  BlePeripheralDelegate* delegate() const { return delegate_; }
  Link link() const { return link_; }
  int rssiReads() const { return rssiReads_; }
  const std::vector<std::optional<std::vector<BleUuid>>>& serviceDiscoveries() const {
    return serviceDiscoveries_;
  }
  const std::vector<BleUuid>& characteristicDiscoveries() const {
    return characteristicDiscoveries_;
  }
  const std::vector<BleUuid>& valueReads() const { return valueReads_; }

 private:
  friend class FakeCentral;

  FakeDevice* device() const;
  // Runs `deliver` with the delegate later, while this peripheral's central is held, the
  // link is up and a delegate is set.
  void post(std::function<void(BlePeripheralDelegate&, BlePeripheral&)> deliver);

  std::shared_ptr<FakeWorld> world() const { return world_.lock(); }

  // The world owns the centrals, and each central its peripherals: only weak links back.
  std::weak_ptr<FakeWorld> world_;
  FakeCentral* central_;  // valid while the world is
  Uuid identifier_;
  BlePeripheralDelegate* delegate_ = nullptr;
  Link link_ = Link::none;
  std::vector<BleService> discovered_;
  int rssiReads_ = 0;
  std::vector<std::optional<std::vector<BleUuid>>> serviceDiscoveries_;
  std::vector<BleUuid> characteristicDiscoveries_;
  std::vector<BleUuid> valueReads_;
};

// One central and the record of what it was asked. The record stays readable after the
// central's owner has let it go (`released()`), so a test can look at a finished read.
class FakeCentral {
 public:
  FakeCentral(std::weak_ptr<FakeWorld> world, BleCentralDelegate* delegate);
  FakeCentral(const FakeCentral&) = delete;
  FakeCentral& operator=(const FakeCentral&) = delete;

  // The object its owner holds and delegates are called with; null once released.
  BleCentral* owner() const { return owner_; }
  bool released() const { return owner_ == nullptr; }
  BleCentralDelegate* delegate() const { return delegate_; }
  bool scanning() const { return scanning_; }
  int scanStarts() const { return scanStarts_; }
  // Identifiers passed to connect and cancelConnection, in call order.
  const std::vector<Uuid>& connects() const { return connects_; }
  const std::vector<Uuid>& cancels() const { return cancels_; }
  // The service filters passed to retrieveConnectedPeripherals, in call order.
  const std::vector<std::vector<BleUuid>>& connectedQueries() const { return connectedQueries_; }
  const std::vector<std::vector<Uuid>>& identifierQueries() const { return identifierQueries_; }
  // This central's object for a device: the same object every time; made on first use.
  std::shared_ptr<FakePeripheral> peripheral(const Uuid& identifier);

 private:
  friend class FakeCentralFactory;
  friend class FakePeripheral;
  class Handle;

  BleState state() const;
  void setDelegate(BleCentralDelegate* delegate) { delegate_ = delegate; }
  void scanForPeripherals();
  void stopScan();
  std::vector<BlePeripheralPtr> retrieveConnectedPeripherals(const std::vector<BleUuid>& services);
  std::vector<BlePeripheralPtr> retrievePeripherals(const std::vector<Uuid>& ids);
  void connect(const BlePeripheralPtr& peripheral);
  void cancelConnection(const BlePeripheralPtr& peripheral);

  void post(std::function<void(BleCentral&, BleCentralDelegate&)> deliver);
  void reportState();
  void powerLost();
  void released(BleCentral* owner);
  void discovered(const Uuid& device, const AdvertisementData& data, int rssi);
  void linkLost(const Uuid& device, const BleError& error);

  std::shared_ptr<FakeWorld> world() const { return world_.lock(); }

  std::weak_ptr<FakeWorld> world_;  // the world owns this central
  BleCentral* owner_ = nullptr;
  BleCentralDelegate* delegate_;
  bool scanning_ = false;
  int scanStarts_ = 0;
  std::vector<Uuid> connects_;
  std::vector<Uuid> cancels_;
  std::vector<std::vector<BleUuid>> connectedQueries_;
  std::vector<std::vector<Uuid>> identifierQueries_;
  std::map<Uuid, std::shared_ptr<FakePeripheral>> peripherals_;
};

class FakeCentralFactory final : public BleCentralFactory {
 public:
  explicit FakeCentralFactory(Runtime& runtime, BleState state = BleState::poweredOn);
  ~FakeCentralFactory() override;

  // Each new central reports the current state soon after it is made.
  std::unique_ptr<BleCentral> makeCentral(BleCentralDelegate* delegate) override;

  BleState state() const;
  // The system's Bluetooth changes state: every central reports it. Leaving powered on ends
  // every scan and link without a disconnect report, as the platform does.
  void setState(BleState state, BleUnavailable why = BleUnavailable::unknown);

  // A device in the world; the reference stays valid for the factory's life.
  FakeDevice& addDevice(const Uuid& identifier, std::optional<std::string> name = std::nullopt);
  FakeDevice* device(const Uuid& identifier);
  // One advertisement heard by every central that is scanning.
  void advertise(const Uuid& device, const AdvertisementData& data, int rssi);
  // The device's link drops: every central with a link or pending connect to it reports
  // didDisconnect with `error`.
  void disconnect(const Uuid& device, const BleError& error = std::nullopt);

  std::size_t centralsMade() const;
  // Centrals not yet released by their owners.
  std::size_t liveCentrals() const;
  // The record of the central made `index`-th (from 0); null past the end.
  FakeCentral* central(std::size_t index) const;
  // The record of the most recently made central; null before the first.
  FakeCentral* lastCentral() const;

  // Calls reaching the device through every central.
  int connectCalls(const Uuid& device) const;
  int cancelCalls(const Uuid& device) const;
  int rssiReads(const Uuid& device) const;

 private:
  std::shared_ptr<FakeWorld> world_;
};

}  // namespace veltrow
