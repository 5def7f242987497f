/*
 * Simulates Bluetooth centrals and peripherals for tests. The factory, its centrals and the
 * scripted devices share one FakeWorld; requests are recorded first, then checked against the
 * power and link state, and answered through callbacks posted to the runtime's main queue. The two
 * post methods check again on arrival, so an answer overtaken by a release or a lost link is
 * dropped. Callers of makeCentral own a Handle, while the FakeCentral behind it stays in the
 * world, where a test can inspect it after the release. A link goes from none to connecting to
 * connected, and peripherals answer only when connected.
 */
#include "support/fake_central.h"

#include <algorithm>
#include <utility>

namespace veltrow {

// The devices, the centrals' records and the call counts. Owned by the factory and by every
// central handle still held, so whichever goes last still finds it.
class FakeWorld {
 public:
  FakeWorld(Runtime& runtime, BleState state) : runtime(runtime), state(state) {}

  // Held by reference, so the runtime must outlive the world, which a handle can keep alive after
  // the factory is gone.
  Runtime& runtime;
  BleState state;
  BleUnavailable why = BleUnavailable::unknown;
  // Entries are not erased, so the reference that addDevice returns stays good as long as the
  // world.
  std::map<Uuid, std::unique_ptr<FakeDevice>> devices;
  // Only ever appended to. Indexes therefore stay stable, and the raw FakeCentral pointers in
  // handles and queued calls are valid while the world exists.
  std::vector<std::unique_ptr<FakeCentral>> centrals;
  // These three counts add up the calls of all centrals for a device, unlike the lists each
  // FakeCentral keeps for itself.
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

// No filter lets everything through; an empty list lets nothing through.
bool passes(const std::optional<std::vector<BleUuid>>& filter, const BleUuid& uuid) {
  return !filter || contains(*filter, uuid);
}

// Works for services and characteristics alike, as both have a uuid; gives end() when there is no
// match.
template <class List>
auto findUuid(List& list, const BleUuid& uuid) {
  return std::find_if(list.begin(), list.end(),
                      [&](const auto& item) { return item.uuid == uuid; });
}

}  // namespace

// What the owner of a central holds: forwards to the world's record of it, and marks it
// released when destroyed.
class FakeCentral::Handle final : public BleCentral {
 public:
  Handle(std::shared_ptr<FakeWorld> world, FakeCentral* central)
      : world_(std::move(world)), central_(central) {
    // Deliveries pass the handle to the delegate as the central, so the record has to know its
    // owner; without one they are dropped.
    central_->owner_ = this;
  }
  // Runs before world_ is destroyed, so the record is still there even if this handle holds the
  // last share of the world.
  ~Handle() override { central_->released(this); }

  BleState state() const override { return central_->state(); }
  BleUnavailable unavailable() const override {
    auto w = central_->world();
    return w ? w->why : BleUnavailable::unknown;
  }
  void setDelegate(BleCentralDelegate* delegate) override { central_->setDelegate(delegate); }
  void scanForPeripherals() override { central_->scanForPeripherals(); }
  void stopScan() override { central_->stopScan(); }
  std::vector<BlePeripheralPtr> retrieveConnectedPeripherals(
      const std::vector<BleUuid>& services) override {
    return central_->retrieveConnectedPeripherals(services);
  }
  std::vector<BlePeripheralPtr> retrievePeripherals(const std::vector<Uuid>& ids) override {
    return central_->retrievePeripherals(ids);
  }
  void connect(const BlePeripheralPtr& peripheral) override { central_->connect(peripheral); }
  void cancelConnection(const BlePeripheralPtr& peripheral) override {
    central_->cancelConnection(peripheral);
  }

 private:
  // This share keeps central_ valid. The record refers back to the world only weakly, because the
  // world owns it and a strong pointer would form a cycle that is never freed.
  std::shared_ptr<FakeWorld> world_;
  FakeCentral* central_;
};

// ---- FakePeripheral

FakePeripheral::FakePeripheral(std::weak_ptr<FakeWorld> world, FakeCentral* central,
                               Uuid identifier)
    : world_(std::move(world)), central_(central), identifier_(identifier) {}

// Looked up anew on each use, so a test can change the device between calls. Null if the
// identifier was never added, which can happen because peripherals are also made for unknown ones.
FakeDevice* FakePeripheral::device() const {
  auto w = world();
  return w ? w->device(identifier_) : nullptr;
}

std::optional<std::string> FakePeripheral::name() const {
  const FakeDevice* d = device();
  return d ? d->name : std::nullopt;
}

// Queues a call to the delegate and decides only on arrival whether it still applies. The weak
// pointers let the queued call outlast the peripheral and the world without keeping either alive.
void FakePeripheral::post(std::function<void(BlePeripheralDelegate&, BlePeripheral&)> deliver) {
  auto w = world();
  if (!w) return;
  std::weak_ptr<FakePeripheral> weak = weak_from_this();
  std::weak_ptr<FakeWorld> weakWorld = w;
  w->runtime.postToMain([weak, weakWorld, deliver = std::move(deliver)] {
    auto self = weak.lock();
    // The world is tested before central_ is used, because that raw pointer points into it.
    if (!self || weakWorld.expired() || self->central_->released()) return;
    // The delegate is read here and not when the request was made, so one set in the meantime gets
    // the answer.
    if (self->link_ != Link::connected || self->delegate_ == nullptr) return;
    deliver(*self->delegate_, *self);
  });
}

// Counted before any check, so a read without a connection still shows in the counts. With no rssi
// on the device there is no answer at all, not even rssiError.
void FakePeripheral::readRSSI() {
  ++rssiReads_;
  auto w = world();
  if (!w) return;
  ++w->rssiReads[identifier_];
  const FakeDevice* d = w->device(identifier_);
  if (link_ != Link::connected || !d || !d->rssi) return;
  // Copied now: a change to the device after the request does not alter the answer already on its
  // way.
  const int value = *d->rssi;
  const BleError error = d->rssiError;
  post([value, error](BlePeripheralDelegate& delegate, BlePeripheral& self) {
    delegate.peripheralDidReadRSSI(self, value, error);
  });
}

// What the device offers is added to discovered_ at once; the delegate hears of it later. A
// scripted error adds nothing but is still delivered, whereas servicesSilent gives no answer.
void FakePeripheral::discoverServices(const std::optional<std::vector<BleUuid>>& filter) {
  serviceDiscoveries_.push_back(filter);
  const FakeDevice* d = device();
  if (link_ != Link::connected || !d || d->servicesSilent) return;
  const BleError error = d->servicesError;
  if (!error) {
    for (const BleService& offered : d->services) {
      // Skipping known services keeps the characteristics already found under them when discovery
      // is repeated.
      if (passes(filter, offered.uuid) &&
          findUuid(discovered_, offered.uuid) == discovered_.end()) {
        discovered_.push_back(BleService{offered.uuid, {}});
      }
    }
  }
  post([error](BlePeripheralDelegate& delegate, BlePeripheral& self) {
    delegate.peripheralDidDiscoverServices(self, error);
  });
}

// Here and in readValue, "mine" is what this peripheral has discovered and "theirs" what the
// device offers. A service must be in both, so asking before discoverServices has found it gets no
// answer.
void FakePeripheral::discoverCharacteristics(const std::optional<std::vector<BleUuid>>& filter,
                                             const BleUuid& service) {
  characteristicDiscoveries_.push_back(service);
  const FakeDevice* d = device();
  if (link_ != Link::connected || !d || d->characteristicsSilent) return;
  auto mine = findUuid(discovered_, service);
  auto theirs = findUuid(d->services, service);
  if (mine == discovered_.end() || theirs == d->services.end()) return;
  const BleError error = d->characteristicsError;
  if (!error) {
    for (const BleCharacteristic& offered : theirs->characteristics) {
      if (!passes(filter, offered.uuid)) continue;
      if (findUuid(mine->characteristics, offered.uuid) != mine->characteristics.end()) continue;
      BleCharacteristic seen = offered;
      seen.serviceUuid = service;
      // Discovery does not reveal values; one appears only after readValue.
      seen.value.reset();
      mine->characteristics.push_back(seen);
    }
  }
  // A snapshot of all the characteristics found so far for the service, including those of earlier
  // calls with another filter.
  BleService answer = *mine;
  post([answer, error](BlePeripheralDelegate& delegate, BlePeripheral& self) {
    delegate.peripheralDidDiscoverCharacteristics(self, answer, error);
  });
}

void FakePeripheral::readValue(const BleUuid& service, const BleUuid& characteristic) {
  valueReads_.push_back(characteristic);
  const FakeDevice* d = device();
  if (link_ != Link::connected || !d) return;
  auto mine = findUuid(discovered_, service);
  auto theirs = findUuid(d->services, service);
  if (mine == discovered_.end() || theirs == d->services.end()) return;
  auto seen = findUuid(mine->characteristics, characteristic);
  auto offered = findUuid(theirs->characteristics, characteristic);
  if (seen == mine->characteristics.end() || offered == theirs->characteristics.end()) return;
  BleError error;
  // A characteristic without a script reads successfully; a script can make it silent or give it
  // an error.
  if (auto script = d->reads.find(characteristic); script != d->reads.end()) {
    if (script->second.silent) return;
    error = script->second.error;
  }
  // On an error the value of an earlier read stays and goes out with the answer.
  if (!error) seen->value = offered->value;
  BleCharacteristic answer = *seen;
  post([answer, error](BlePeripheralDelegate& delegate, BlePeripheral& self) {
    delegate.peripheralDidUpdateValue(self, answer, error);
  });
}

// ---- FakeCentral

FakeCentral::FakeCentral(std::weak_ptr<FakeWorld> world, BleCentralDelegate* delegate)
    : world_(std::move(world)), delegate_(delegate) {}

BleState FakeCentral::state() const {
  auto w = world();
  return w ? w->state : BleState::unknown;
}

void FakeCentral::released(BleCentral* owner) {
  // Only the registered handle can release the central. Links and scanning end without callbacks,
  // as there is no owner left to pass to the delegate.
  if (owner_ != owner) return;
  owner_ = nullptr;
  scanning_ = false;
  for (auto& [id, p] : peripherals_) p->link_ = FakePeripheral::Link::none;
}

// The raw self is safe to use only while the world lives, so the expiry test has to come first.
// The owner and the delegate are those at the time of arrival.
void FakeCentral::post(std::function<void(BleCentral&, BleCentralDelegate&)> deliver) {
  auto w = world();
  if (!w) return;
  std::weak_ptr<FakeWorld> weakWorld = w;
  FakeCentral* self = this;
  w->runtime.postToMain([weakWorld, self, deliver = std::move(deliver)] {
    if (weakWorld.expired() || self->owner_ == nullptr || self->delegate_ == nullptr) return;
    deliver(*self->owner_, *self->delegate_);
  });
}

// Carries no state: two changes before the queue runs give two calls, and both see the second
// state.
void FakeCentral::reportState() {
  post([](BleCentral& central, BleCentralDelegate& delegate) {
    delegate.centralDidUpdateState(central);
  });
}

// Links are dropped without a disconnect callback; the state report is the only notice. Setting
// them to none also discards connection answers still queued. The scan does not resume when power
// returns.
void FakeCentral::powerLost() {
  scanning_ = false;
  for (auto& [id, p] : peripherals_) p->link_ = FakePeripheral::Link::none;
}

// A start without power is counted but has no effect, not even once power comes on.
void FakeCentral::scanForPeripherals() {
  ++scanStarts_;
  if (state() == BleState::poweredOn) scanning_ = true;
}

void FakeCentral::stopScan() {
  scanning_ = false;
}

// Gives one object per identifier and central. The pointer comparisons in connect and
// cancelConnection rely on this.
std::shared_ptr<FakePeripheral> FakeCentral::peripheral(const Uuid& identifier) {
  auto& slot = peripherals_[identifier];
  if (!slot) slot = std::make_shared<FakePeripheral>(world_, this, identifier);
  return slot;
}

// Finds devices marked systemConnected that offer at least one of the services, so an empty list
// finds none. The link of a peripheral found this way is unchanged; it still has to be connected.
std::vector<BlePeripheralPtr> FakeCentral::retrieveConnectedPeripherals(
    const std::vector<BleUuid>& services) {
  connectedQueries_.push_back(services);
  std::vector<BlePeripheralPtr> found;
  auto w = world();
  if (!w || w->state != BleState::poweredOn) return found;
  for (const auto& [id, device] : w->devices) {
    if (!device->systemConnected) continue;
    const bool offers =
        std::any_of(device->services.begin(), device->services.end(),
                    [&](const BleService& s) { return contains(services, s.uuid); });
    if (offers) found.push_back(peripheral(id));
  }
  return found;
}

std::vector<BlePeripheralPtr> FakeCentral::retrievePeripherals(const std::vector<Uuid>& ids) {
  identifierQueries_.push_back(ids);
  std::vector<BlePeripheralPtr> found;
  auto w = world();
  if (!w || w->state != BleState::poweredOn) return found;
  // Results follow the order asked for, leave out unknown devices, and repeat a peripheral whose
  // identifier is given twice.
  for (const Uuid& id : ids) {
    const FakeDevice* d = w->device(id);
    if (d && d->known) found.push_back(peripheral(id));
  }
  return found;
}

void FakeCentral::connect(const BlePeripheralPtr& peripheral) {
  const Uuid id = peripheral->identifier();
  connects_.push_back(id);
  auto w = world();
  if (!w) return;
  ++w->connectCalls[id];
  const FakeDevice* d = w->device(id);
  if (w->state != BleState::poweredOn || !d) return;
  std::shared_ptr<FakePeripheral> mine = this->peripheral(id);
  // A peripheral of another central is ignored, and so is a second connect while the first is
  // pending or done; both are still recorded.
  if (mine.get() != peripheral.get() || mine->link_ != FakePeripheral::Link::none) return;
  // Set before the answer is queued, so that a cancel or power loss in between can undo it. The
  // callbacks below then find the link no longer connecting and stay away.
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
    // The link stays at connecting until it is cancelled, lost or released, or the power goes.
    case FakeDevice::Connect::silent:
      break;
  }
}

void FakeCentral::cancelConnection(const BlePeripheralPtr& peripheral) {
  const Uuid id = peripheral->identifier();
  cancels_.push_back(id);
  auto w = world();
  if (!w) return;
  ++w->cancelCalls[id];
  const FakeDevice* d = w->device(id);
  auto it = peripherals_.find(id);
  if (w->state != BleState::poweredOn || it == peripherals_.end() || !d) return;
  // With disconnectOnCancel off the call is only recorded and the link stays as it is.
  if (it->second.get() != peripheral.get() || !d->disconnectOnCancel) return;
  linkLost(id, std::nullopt);
}

// Also ends an attempt that is still connecting. A link already at none reports nothing, so
// cancelling twice gives one disconnect.
void FakeCentral::linkLost(const Uuid& device, const BleError& error) {
  auto it = peripherals_.find(device);
  if (it == peripherals_.end() || it->second->link_ == FakePeripheral::Link::none) return;
  it->second->link_ = FakePeripheral::Link::none;
  // Held strongly, unlike in connect, so the delegate gets the peripheral even if its other owners
  // let go of it.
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
    // Checked again on arrival: a sighting queued before stopScan is not delivered after it.
    if (self->scanning_) delegate.centralDidDiscover(central, p, data, rssi);
  });
}

// ---- FakeCentralFactory

FakeCentralFactory::FakeCentralFactory(Runtime& runtime, BleState state)
    : world_(std::make_shared<FakeWorld>(runtime, state)) {}

FakeCentralFactory::~FakeCentralFactory() = default;

// The handle is made before the first state report, because a delivery needs an owner.
std::unique_ptr<BleCentral> FakeCentralFactory::makeCentral(BleCentralDelegate* delegate) {
  world_->centrals.push_back(std::make_unique<FakeCentral>(world_, delegate));
  FakeCentral* central = world_->centrals.back().get();
  auto handle = std::make_unique<FakeCentral::Handle>(world_, central);
  central->reportState();
  return handle;
}

BleState FakeCentralFactory::state() const {
  return world_->state;
}

// The state is stored and the links dropped before the reports go out, so a delegate that reacts
// finds everything settled. Setting the same state again reports again.
void FakeCentralFactory::setState(BleState state, BleUnavailable why) {
  world_->state = state;
  world_->why = why;
  for (const auto& central : world_->centrals) {
    if (central->released()) continue;
    if (state != BleState::poweredOn) central->powerLost();
    central->reportState();
  }
}

// Adding an identifier again returns the same device with a new name and its other settings kept.
FakeDevice& FakeCentralFactory::addDevice(const Uuid& identifier, std::optional<std::string> name) {
  auto& slot = world_->devices[identifier];
  if (!slot) slot = std::make_unique<FakeDevice>();
  slot->identifier = identifier;
  slot->name = std::move(name);
  return *slot;
}

FakeDevice* FakeCentralFactory::device(const Uuid& identifier) {
  return world_->device(identifier);
}

// Centrals that are not scanning ignore this, and the device need not have been added.
void FakeCentralFactory::advertise(const Uuid& device, const AdvertisementData& data, int rssi) {
  for (const auto& central : world_->centrals) {
    if (!central->released()) central->discovered(device, data, rssi);
  }
}

void FakeCentralFactory::disconnect(const Uuid& device, const BleError& error) {
  for (const auto& central : world_->centrals) {
    if (!central->released()) central->linkLost(device, error);
  }
}

// Includes released centrals; liveCentrals leaves them out.
std::size_t FakeCentralFactory::centralsMade() const {
  return world_->centrals.size();
}

std::size_t FakeCentralFactory::liveCentrals() const {
  return static_cast<std::size_t>(
      std::count_if(world_->centrals.begin(), world_->centrals.end(),
                    [](const auto& central) { return !central->released(); }));
}

// Indexes follow the order of creation, and a released central can still be reached; null beyond
// the end.
FakeCentral* FakeCentralFactory::central(std::size_t index) const {
  return index < world_->centrals.size() ? world_->centrals[index].get() : nullptr;
}

FakeCentral* FakeCentralFactory::lastCentral() const {
  return world_->centrals.empty() ? nullptr : world_->centrals.back().get();
}

namespace {
int count(const std::map<Uuid, int>& counts, const Uuid& id) {
  auto it = counts.find(id);
  return it == counts.end() ? 0 : it->second;
}
}  // namespace

// Counts requests, including those that had no effect, such as a connect without power.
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
