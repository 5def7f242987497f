#include "support/fake_central.h"

#include <algorithm>
#include <utility>

namespace veltrow {

// Shared by the factory, its centrals and their peripherals, so that whichever is destroyed
// last still finds it.
class FakeWorld {
 public:
  explicit FakeWorld(Runtime& runtime, BleState state) : runtime(runtime), state(state) {}

  struct Made {
    FakeCentral* central;
    std::weak_ptr<bool> alive;
  };

  Runtime& runtime;
  BleState state;
  std::map<Uuid, std::unique_ptr<FakeDevice>> devices;
  std::vector<FakeCentral*> live;
  std::vector<Made> made;
  std::map<Uuid, int> connectCalls;
  std::map<Uuid, int> cancelCalls;
  std::map<Uuid, int> rssiReads;

  FakeDevice* device(const Uuid& id) {
    auto it = devices.find(id);
    return it == devices.end() ? nullptr : it->second.get();
  }
};

namespace {

bool contains(const std::vector<BleUuid>& list, const BleUuid& uuid) {
  return std::find(list.begin(), list.end(), uuid) != list.end();
}

bool passes(const std::optional<std::vector<BleUuid>>& filter, const BleUuid& uuid) {
  return !filter || contains(*filter, uuid);
}

}  // namespace

// ---- FakePeripheral

FakePeripheral::FakePeripheral(std::shared_ptr<FakeWorld> world,
                               std::weak_ptr<bool> centralAlive, Uuid identifier)
    : world_(std::move(world)), centralAlive_(std::move(centralAlive)), identifier_(identifier) {}

FakeDevice* FakePeripheral::device() const { return world_->device(identifier_); }

std::optional<std::string> FakePeripheral::name() const {
  const FakeDevice* d = device();
  return d ? d->name : std::nullopt;
}

void FakePeripheral::post(std::function<void(BlePeripheralDelegate&, BlePeripheral&)> deliver) {
  std::weak_ptr<FakePeripheral> weak = weak_from_this();
  std::weak_ptr<bool> centralAlive = centralAlive_;
  world_->runtime.postToMain([weak, centralAlive, deliver = std::move(deliver)] {
    auto self = weak.lock();
    if (!self || centralAlive.expired()) return;
    if (self->link_ != Link::connected || self->delegate_ == nullptr) return;
    deliver(*self->delegate_, *self);
  });
}

void FakePeripheral::readRSSI() {
  ++rssiReads_;
  ++world_->rssiReads[identifier_];
  const FakeDevice* d = device();
  if (link_ != Link::connected || !d || !d->rssi) return;
  const int value = *d->rssi;
  const BleError error = d->rssiError;
  post([value, error](BlePeripheralDelegate& delegate, BlePeripheral& self) {
    delegate.peripheralDidReadRSSI(self, value, error);
  });
}

void FakePeripheral::discoverServices(const std::optional<std::vector<BleUuid>>& filter) {
  serviceDiscoveries_.push_back(filter);
  const FakeDevice* d = device();
  if (link_ != Link::connected || !d || d->servicesSilent) return;
  const BleError error = d->servicesError;
  if (!error) {
    for (const BleService& offered : d->services) {
      if (!passes(filter, offered.uuid)) continue;
      const bool known = std::any_of(discovered_.begin(), discovered_.end(),
                                     [&](const BleService& s) { return s.uuid == offered.uuid; });
      if (!known) discovered_.push_back(BleService{offered.uuid, {}});
    }
  }
  post([error](BlePeripheralDelegate& delegate, BlePeripheral& self) {
    delegate.peripheralDidDiscoverServices(self, error);
  });
}

void FakePeripheral::discoverCharacteristics(
    const std::optional<std::vector<BleUuid>>& filter, const BleUuid& service) {
  characteristicDiscoveries_.push_back(service);
  const FakeDevice* d = device();
  if (link_ != Link::connected || !d || d->characteristicsSilent) return;
  auto mine = std::find_if(discovered_.begin(), discovered_.end(),
                           [&](const BleService& s) { return s.uuid == service; });
  auto theirs = std::find_if(d->services.begin(), d->services.end(),
                             [&](const BleService& s) { return s.uuid == service; });
  if (mine == discovered_.end() || theirs == d->services.end()) return;
  const BleError error = d->characteristicsError;
  if (!error) {
    for (const BleCharacteristic& offered : theirs->characteristics) {
      if (!passes(filter, offered.uuid)) continue;
      const bool known =
          std::any_of(mine->characteristics.begin(), mine->characteristics.end(),
                      [&](const BleCharacteristic& c) { return c.uuid == offered.uuid; });
      if (known) continue;
      BleCharacteristic seen = offered;
      seen.serviceUuid = service;
      seen.value.reset();
      mine->characteristics.push_back(seen);
    }
  }
  BleService answer = *mine;
  post([answer, error](BlePeripheralDelegate& delegate, BlePeripheral& self) {
    delegate.peripheralDidDiscoverCharacteristics(self, answer, error);
  });
}

void FakePeripheral::readValue(const BleUuid& service, const BleUuid& characteristic) {
  valueReads_.push_back(characteristic);
  const FakeDevice* d = device();
  if (link_ != Link::connected || !d) return;
  auto mine = std::find_if(discovered_.begin(), discovered_.end(),
                           [&](const BleService& s) { return s.uuid == service; });
  auto theirs = std::find_if(d->services.begin(), d->services.end(),
                             [&](const BleService& s) { return s.uuid == service; });
  if (mine == discovered_.end() || theirs == d->services.end()) return;
  auto seen = std::find_if(mine->characteristics.begin(), mine->characteristics.end(),
                           [&](const BleCharacteristic& c) { return c.uuid == characteristic; });
  auto offered =
      std::find_if(theirs->characteristics.begin(), theirs->characteristics.end(),
                   [&](const BleCharacteristic& c) { return c.uuid == characteristic; });
  if (seen == mine->characteristics.end() || offered == theirs->characteristics.end()) return;
  BleError error;
  if (auto script = d->reads.find(characteristic); script != d->reads.end()) {
    if (script->second.silent) return;
    error = script->second.error;
  }
  if (!error) seen->value = offered->value;
  BleCharacteristic answer = *seen;
  post([answer, error](BlePeripheralDelegate& delegate, BlePeripheral& self) {
    delegate.peripheralDidUpdateValue(self, answer, error);
  });
}

// ---- FakeCentral

FakeCentral::FakeCentral(std::shared_ptr<FakeWorld> world, BleCentralDelegate* delegate)
    : world_(std::move(world)), alive_(std::make_shared<bool>(true)), delegate_(delegate) {
  world_->live.push_back(this);
  world_->made.push_back({this, alive_});
}

FakeCentral::~FakeCentral() {
  auto& live = world_->live;
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

BleState FakeCentral::state() const { return world_->state; }

void FakeCentral::post(std::function<void(BleCentral&, BleCentralDelegate&)> deliver) {
  std::weak_ptr<bool> alive = alive_;
  FakeCentral* self = this;
  world_->runtime.postToMain([alive, self, deliver = std::move(deliver)] {
    if (alive.expired() || self->delegate_ == nullptr) return;
    deliver(*self, *self->delegate_);
  });
}

void FakeCentral::reportState() {
  post([](BleCentral& central, BleCentralDelegate& delegate) {
    delegate.centralDidUpdateState(central);
  });
}

void FakeCentral::powerLost() {
  scanning_ = false;
  for (auto& [id, p] : peripherals_) p->link_ = FakePeripheral::Link::none;
}

void FakeCentral::scanForPeripherals() {
  ++scanStarts_;
  if (state() == BleState::poweredOn) scanning_ = true;
}

void FakeCentral::stopScan() { scanning_ = false; }

std::shared_ptr<FakePeripheral> FakeCentral::peripheral(const Uuid& identifier) {
  auto& slot = peripherals_[identifier];
  if (!slot) slot = std::make_shared<FakePeripheral>(world_, alive_, identifier);
  return slot;
}

std::vector<BlePeripheralPtr> FakeCentral::retrieveConnectedPeripherals(
    const std::vector<BleUuid>& services) {
  connectedQueries_.push_back(services);
  std::vector<BlePeripheralPtr> found;
  if (state() != BleState::poweredOn) return found;
  for (const auto& [id, device] : world_->devices) {
    if (!device->systemConnected) continue;
    const bool offers = std::any_of(device->services.begin(), device->services.end(),
                                    [&](const BleService& s) { return contains(services, s.uuid); });
    if (offers) found.push_back(peripheral(id));
  }
  return found;
}

std::vector<BlePeripheralPtr> FakeCentral::retrievePeripherals(const std::vector<Uuid>& ids) {
  identifierQueries_.push_back(ids);
  std::vector<BlePeripheralPtr> found;
  if (state() != BleState::poweredOn) return found;
  for (const Uuid& id : ids) {
    const FakeDevice* d = world_->device(id);
    if (d && d->known) found.push_back(peripheral(id));
  }
  return found;
}

void FakeCentral::connect(const BlePeripheralPtr& peripheral) {
  const Uuid id = peripheral->identifier();
  connects_.push_back(id);
  ++world_->connectCalls[id];
  const FakeDevice* d = world_->device(id);
  if (state() != BleState::poweredOn || !d) return;
  std::shared_ptr<FakePeripheral> mine = this->peripheral(id);
  if (mine.get() != peripheral.get() || mine->link_ != FakePeripheral::Link::none) return;
  mine->link_ = FakePeripheral::Link::connecting;
  std::weak_ptr<FakePeripheral> weak = mine;
  switch (d->connect) {
    case FakeDevice::Connect::accept:
      post([weak](BleCentral& central, BleCentralDelegate& delegate) {
        auto p = weak.lock();
        if (!p || p->link_ != FakePeripheral::Link::connecting) return;
        p->link_ = FakePeripheral::Link::connected;
        delegate.centralDidConnect(central, p);
      });
      break;
    case FakeDevice::Connect::fail: {
      const BleError error = d->connectError;
      post([weak, error](BleCentral& central, BleCentralDelegate& delegate) {
        auto p = weak.lock();
        if (!p || p->link_ != FakePeripheral::Link::connecting) return;
        p->link_ = FakePeripheral::Link::none;
        delegate.centralDidFailToConnect(central, p, error);
      });
      break;
    }
    case FakeDevice::Connect::silent:
      break;
  }
}

void FakeCentral::cancelConnection(const BlePeripheralPtr& peripheral) {
  const Uuid id = peripheral->identifier();
  cancels_.push_back(id);
  ++world_->cancelCalls[id];
  const FakeDevice* d = world_->device(id);
  auto it = peripherals_.find(id);
  if (state() != BleState::poweredOn || it == peripherals_.end() || !d) return;
  if (it->second.get() != peripheral.get()) return;
  if (it->second->link_ == FakePeripheral::Link::none || !d->disconnectOnCancel) return;
  linkLost(id, std::nullopt);
}

void FakeCentral::linkLost(const Uuid& device, const BleError& error) {
  auto it = peripherals_.find(device);
  if (it == peripherals_.end() || it->second->link_ == FakePeripheral::Link::none) return;
  it->second->link_ = FakePeripheral::Link::none;
  BlePeripheralPtr p = it->second;
  post([p, error](BleCentral& central, BleCentralDelegate& delegate) {
    delegate.centralDidDisconnect(central, p, error);
  });
}

void FakeCentral::discovered(const Uuid& device, const AdvertisementData& data, int rssi) {
  if (!scanning_) return;
  BlePeripheralPtr p = peripheral(device);
  FakeCentral* self = this;
  post([self, p, data, rssi](BleCentral& central, BleCentralDelegate& delegate) {
    if (self->scanning_) delegate.centralDidDiscover(central, p, data, rssi);
  });
}

// ---- FakeCentralFactory

FakeCentralFactory::FakeCentralFactory(Runtime& runtime, BleState state)
    : world_(std::make_shared<FakeWorld>(runtime, state)) {}

FakeCentralFactory::~FakeCentralFactory() = default;

std::unique_ptr<BleCentral> FakeCentralFactory::makeCentral(BleCentralDelegate* delegate) {
  auto central = std::make_unique<FakeCentral>(world_, delegate);
  central->reportState();
  return central;
}

BleState FakeCentralFactory::state() const { return world_->state; }

void FakeCentralFactory::setState(BleState state) {
  world_->state = state;
  for (FakeCentral* central : world_->live) {
    if (state != BleState::poweredOn) central->powerLost();
    central->reportState();
  }
}

FakeDevice& FakeCentralFactory::addDevice(const Uuid& identifier,
                                          std::optional<std::string> name) {
  auto& slot = world_->devices[identifier];
  if (!slot) slot = std::make_unique<FakeDevice>();
  slot->identifier = identifier;
  slot->name = std::move(name);
  return *slot;
}

FakeDevice* FakeCentralFactory::device(const Uuid& identifier) {
  return world_->device(identifier);
}

void FakeCentralFactory::advertise(const Uuid& device, const AdvertisementData& data, int rssi) {
  for (FakeCentral* central : world_->live) central->discovered(device, data, rssi);
}

void FakeCentralFactory::disconnect(const Uuid& device, const BleError& error) {
  for (FakeCentral* central : world_->live) central->linkLost(device, error);
}

std::size_t FakeCentralFactory::centralsMade() const { return world_->made.size(); }

std::size_t FakeCentralFactory::liveCentrals() const { return world_->live.size(); }

FakeCentral* FakeCentralFactory::central(std::size_t index) const {
  if (index >= world_->made.size() || world_->made[index].alive.expired()) return nullptr;
  return world_->made[index].central;
}

FakeCentral* FakeCentralFactory::lastCentral() const {
  return world_->made.empty() ? nullptr : central(world_->made.size() - 1);
}

namespace {
int count(const std::map<Uuid, int>& counts, const Uuid& id) {
  auto it = counts.find(id);
  return it == counts.end() ? 0 : it->second;
}
}  // namespace

int FakeCentralFactory::connectCalls(const Uuid& device) const {
  return count(world_->connectCalls, device);
}
int FakeCentralFactory::cancelCalls(const Uuid& device) const {
  return count(world_->cancelCalls, device);
}
int FakeCentralFactory::rssiReads(const Uuid& device) const {
  return count(world_->rssiReads, device);
}

}  // namespace veltrow
