/*
 * Simulates a Bluetooth LE stack over SimRadio and SimClock: the factory makes centrals, each
 * central makes its own peripheral objects, and all of them read one shared SimBle. A request
 * checks power and link state when it is made, works out its answer from the device table, and
 * posts it to the main queue, where liveness and link are checked again before a delegate hears
 * it. The world's timeline drives the rest through the factory, which passes power changes, keypad
 * arrivals and departures, and advertising ticks on to the live centrals. A central ignores scan,
 * retrieve and connect calls until its first state report has run, because its state reads unknown
 * until then.
 */
#include "platform/sim/sim_central.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace veltrow {
namespace {

constexpr std::string_view kPeerDisconnected = "The specified device has disconnected from us.";
constexpr std::string_view kReadNotPermitted = "Reading is not permitted.";

bool contains(const std::vector<BleUuid>& list, const BleUuid& uuid) {
  return std::find(list.begin(), list.end(), uuid) != list.end();
}

// No filter lets everything through, while a filter that is present but empty lets nothing
// through.
bool passes(const std::optional<std::vector<BleUuid>>& filter, const BleUuid& uuid) {
  return !filter || contains(*filter, uuid);
}

// Number of the advertising tick that contains time `t`: with a tick of length L, times from 2L up
// to but not including 3L give 2. Zero, negative, NaN and huge times give 0, so no value outside
// the integer's range is ever converted.
std::uint64_t tickAt(double t) {
  return t > 0 && t < 1e15 ? static_cast<std::uint64_t>(std::floor(t / SimRadio::kTick)) : 0;
}

// Declared ahead because SimBle lists pointers to centrals, while the class itself needs SimBle to
// be complete.
class SimCentral;

}  // namespace

// The remote devices and the live centrals, shared by the factory, its centrals and their
// peripherals so that whichever goes last still finds it. `radio` and `clock` are cleared
// when the factory goes; everything checks them first.
struct SimBle {
  // One entry of the device table. Exactly one of `keypad` and `advertiser` is set, and `gatt`
  // points into that same object. The radio owns what they point at, so check gone() before
  // following them.
  struct Device {
    Uuid id;
    std::optional<std::string> name;
    const SimKeypad* keypad = nullptr;
    const SimAdvertiser* advertiser = nullptr;
    const std::vector<BleService>* gatt = nullptr;
  };

  const SimRadio* radio = nullptr;
  const SimClock* clock = nullptr;
  std::map<Uuid, Device> devices;
  // Not owned. Each central adds itself when constructed and erases itself when destroyed.
  std::vector<SimCentral*> live;
  BleState state = BleState::unknown;  // as last announced to the centrals

  bool gone() const { return radio == nullptr; }
  // Needs gone() to be false, as does runtime(): both go through `clock`, which is null after the
  // factory's end.
  double now() const { return clock->elapsed(); }
  Runtime& runtime() const { return clock->runtime(); }
  const Device* device(const Uuid& id) const {
    const auto it = devices.find(id);
    return it == devices.end() ? nullptr : &it->second;
  }
  // Held connected by the system: a Bluetooth LE HID keypad while it is connected.
  bool systemConnected(const Device& d, double t) const {
    return d.keypad != nullptr && d.keypad->entry.kind == ScenarioKeypadKind::bleHid &&
           radio->connected(*d.keypad, t);
  }
  // A connect would succeed now.
  bool reachable(const Device& d, double t) const {
    // Power comes first, since nothing is reachable without it. An advertiser then depends only on
    // its connectable flag. An entry without an advertiser has a keypad, so the last line may
    // follow that pointer; a keypad qualifies by advertising or by being held by the system.
    if (!radio->poweredOn(t)) return false;
    if (d.advertiser != nullptr) return d.advertiser->connectable;
    return d.keypad->entry.advertises || systemConnected(d, t);
  }
  // An advertiser's signal is drawn per tick, a keypad's per moment. The "link" label sets these
  // readings apart from the "advert" ones that scanning centrals are given.
  int rssi(const Device& d, double t) const {
    if (d.advertiser != nullptr) return radio->signal(*d.advertiser, tickAt(t));
    return radio->signal(*d.keypad, t, "link");
  }
};

namespace {

// One central's view of one device. It holds only the identifier and looks the device up on each
// request, and `discovered_` grows as discovery proceeds, so services() shows nothing that was not
// asked for first.
class SimPeripheral final : public BlePeripheral,
                            public std::enable_shared_from_this<SimPeripheral> {
 public:
  // A link goes from none to connecting to connected. It may stay at connecting for as long as the
  // device is out of reach, and dropLink or powerLost takes it back to none from either state.
  enum class Link { none, connecting, connected };

  SimPeripheral(std::shared_ptr<SimBle> ble, std::weak_ptr<bool> centralAlive, Uuid id)
      : ble_(std::move(ble)), centralAlive_(std::move(centralAlive)), id_(id) {}

  Uuid identifier() const override { return id_; }
  std::optional<std::string> name() const override {
    const SimBle::Device* d = ble_->gone() ? nullptr : ble_->device(id_);
    return d ? d->name : std::nullopt;
  }
  void setDelegate(BlePeripheralDelegate* delegate) override { delegate_ = delegate; }

  // The signal is sampled now, not at delivery, so the delegate gets the value as of the request.
  // Without an open link there is no answer at all.
  void readRSSI() override {
    const SimBle::Device* d = linkedDevice();
    if (d == nullptr) return;
    const int value = ble_->rssi(*d, ble_->now());
    post([value](BlePeripheralDelegate& delegate, BlePeripheral& self) {
      delegate.peripheralDidReadRSSI(self, value, std::nullopt);
    });
  }

  // Adds the matching services that are not yet known. Repeating the call neither duplicates a
  // service nor loses characteristics already found in it, and the delegate is told even when
  // nothing new turned up.
  void discoverServices(const std::optional<std::vector<BleUuid>>& filter) override {
    const SimBle::Device* d = linkedDevice();
    if (d == nullptr) return;
    for (const BleService& offered : *d->gatt) {
      if (!passes(filter, offered.uuid) || findService(offered.uuid) != nullptr) continue;
      // Stored without characteristics; these appear only through discoverCharacteristics.
      discovered_.push_back(BleService{offered.uuid, {}});
    }
    post([](BlePeripheralDelegate& delegate, BlePeripheral& self) {
      delegate.peripheralDidDiscoverServices(self, std::nullopt);
    });
  }

  // The service must have been discovered first; otherwise the call returns without any report to
  // the delegate.
  void discoverCharacteristics(const std::optional<std::vector<BleUuid>>& filter,
                               const BleUuid& serviceUuid) override {
    const SimBle::Device* d = linkedDevice();
    BleService* mine = findService(serviceUuid);
    const BleService* theirs = d ? offeredService(*d, serviceUuid) : nullptr;
    if (mine == nullptr || theirs == nullptr) return;
    for (const BleCharacteristic& offered : theirs->characteristics) {
      if (!passes(filter, offered.uuid) || findCharacteristic(*mine, offered.uuid) != nullptr) {
        continue;
      }
      BleCharacteristic seen = offered;
      // Discovery reveals that a characteristic exists but not its value, which stays unset until
      // readValue fills it in.
      seen.value.reset();
      mine->characteristics.push_back(std::move(seen));
    }
    // Copied because a later discoverServices may grow `discovered_` and move its elements before
    // the answer is delivered.
    BleService answer = *mine;
    post([answer](BlePeripheralDelegate& delegate, BlePeripheral& self) {
      delegate.peripheralDidDiscoverCharacteristics(self, answer, std::nullopt);
    });
  }

  // Works only for a characteristic that has been discovered, and is silently ignored for others.
  // A readable one has its value stored and reported; an unreadable one is reported with an error
  // and keeps whatever it held.
  void readValue(const BleUuid& serviceUuid, const BleUuid& characteristic) override {
    const SimBle::Device* d = linkedDevice();
    BleService* mine = findService(serviceUuid);
    const BleService* theirs = d ? offeredService(*d, serviceUuid) : nullptr;
    if (mine == nullptr || theirs == nullptr) return;
    BleCharacteristic* seen = findCharacteristic(*mine, characteristic);
    const auto offered =
        std::find_if(theirs->characteristics.begin(), theirs->characteristics.end(),
                     [&](const BleCharacteristic& c) { return c.uuid == characteristic; });
    if (seen == nullptr || offered == theirs->characteristics.end()) return;
    BleError error;
    if (offered->readable()) {
      seen->value = offered->value;
    } else {
      error = std::string(kReadNotPermitted);
    }
    BleCharacteristic answer = *seen;
    post([answer, error](BlePeripheralDelegate& delegate, BlePeripheral& self) {
      delegate.peripheralDidUpdateValue(self, answer, error);
    });
  }

  std::vector<BleService> services() const override { return discovered_; }

  // Written by the owning SimCentral; the peripheral itself only reads it.
  Link link = Link::none;

 private:
  // The common gate for requests: null when the factory is gone or the link is not open. A
  // non-null result also means the clock is set, which post() relies on.
  const SimBle::Device* linkedDevice() const {
    if (ble_->gone() || link != Link::connected) return nullptr;
    return ble_->device(id_);
  }
  static const BleService* offeredService(const SimBle::Device& d, const BleUuid& uuid) {
    const auto it = std::find_if(d.gatt->begin(), d.gatt->end(),
                                 [&](const BleService& s) { return s.uuid == uuid; });
    return it == d.gatt->end() ? nullptr : &*it;
  }
  // The pointer refers into `discovered_` and holds only until the next service is added.
  BleService* findService(const BleUuid& uuid) {
    const auto it = std::find_if(discovered_.begin(), discovered_.end(),
                                 [&](const BleService& s) { return s.uuid == uuid; });
    return it == discovered_.end() ? nullptr : &*it;
  }
  static BleCharacteristic* findCharacteristic(BleService& service, const BleUuid& uuid) {
    const auto it = std::find_if(service.characteristics.begin(), service.characteristics.end(),
                                 [&](const BleCharacteristic& c) { return c.uuid == uuid; });
    return it == service.characteristics.end() ? nullptr : &*it;
  }

  // Delivers later to whoever is the delegate then, while the central lives and the link is up.
  void post(std::function<void(BlePeripheralDelegate&, BlePeripheral&)> deliver) {
    // Weak, so a queued answer does not keep the peripheral alive. This needs the object to be
    // owned by a shared_ptr, as SimCentral::peripheral arranges; otherwise the pointer is empty
    // and nothing is delivered.
    std::weak_ptr<SimPeripheral> weak = weak_from_this();
    std::weak_ptr<bool> centralAlive = centralAlive_;
    ble_->runtime().postToMain([weak, centralAlive, deliver = std::move(deliver)] {
      const auto self = weak.lock();
      if (!self || centralAlive.expired()) return;
      if (self->link != Link::connected || self->delegate_ == nullptr) return;
      deliver(*self->delegate_, *self);
    });
  }

  std::shared_ptr<SimBle> ble_;
  std::weak_ptr<bool> centralAlive_;
  Uuid id_;
  // Not owned; whoever sets it must clear or replace it before the delegate is destroyed.
  BlePeripheralDelegate* delegate_ = nullptr;
  std::vector<BleService> discovered_;
};

// One client's central, with its own scan flag, links and peripheral objects. It stays listed in
// `live` for its whole lifetime. Tasks it posts capture `this` together with a weak reference to
// `alive_`, and check that reference before touching any member.
class SimCentral final : public BleCentral {
 public:
  SimCentral(std::shared_ptr<SimBle> ble, BleCentralDelegate* delegate)
      : ble_(std::move(ble)), alive_(std::make_shared<bool>(true)), delegate_(delegate) {
    ble_->live.push_back(this);
  }
  ~SimCentral() override { std::erase(ble_->live, this); }

  BleState state() const override {
    if (!reported_ || ble_->gone()) return BleState::unknown;
    return ble_->radio->bluetooth(ble_->now());
  }
  void setDelegate(BleCentralDelegate* delegate) override { delegate_ = delegate; }
  // A scan requested while Bluetooth is not powered on is dropped, not remembered, so a client
  // must wait for the powered-on report and then ask.
  void scanForPeripherals() override {
    if (state() == BleState::poweredOn) scanning = true;
  }
  void stopScan() override { scanning = false; }

  // Finds keypads the system holds connected that offer at least one of `services`; an empty list
  // therefore finds none. The peripherals are not yet linked to this central and still need
  // connect().
  std::vector<BlePeripheralPtr> retrieveConnectedPeripherals(
      const std::vector<BleUuid>& services) override {
    std::vector<BlePeripheralPtr> found;
    if (state() != BleState::poweredOn) return found;
    const double t = ble_->now();
    for (const auto& [id, device] : ble_->devices) {
      if (!ble_->systemConnected(device, t)) continue;
      const bool offers =
          std::any_of(device.gatt->begin(), device.gatt->end(),
                      [&](const BleService& s) { return contains(services, s.uuid); });
      if (offers) found.push_back(peripheral(id));
    }
    return found;
  }

  // Keeps the order asked for and leaves out unknown identifiers, so the result may be shorter
  // than `ids`. An identifier given twice yields the same object twice.
  std::vector<BlePeripheralPtr> retrievePeripherals(const std::vector<Uuid>& ids) override {
    std::vector<BlePeripheralPtr> found;
    if (state() != BleState::poweredOn) return found;
    for (const Uuid& id : ids) {
      if (ble_->device(id) != nullptr) found.push_back(peripheral(id));
    }
    return found;
  }

  // The link becomes connecting at once, so a second call while one is pending does nothing. If
  // the device is out of reach the request simply waits in that state, and for a keypad
  // keypadConnected completes it later.
  void connect(const BlePeripheralPtr& p) override {
    if (!p || state() != BleState::poweredOn) return;
    const auto mine = known(*p);
    if (!mine || mine->link != SimPeripheral::Link::none) return;
    mine->link = SimPeripheral::Link::connecting;
    const SimBle::Device* d = ble_->device(mine->identifier());
    if (d != nullptr && ble_->reachable(*d, ble_->now())) completeConnect(mine);
  }

  // Also withdraws a pending connect. A completion already in the queue then finds the link at
  // none and reports nothing; the client hears a disconnect without an error.
  void cancelConnection(const BlePeripheralPtr& p) override {
    if (!p || state() != BleState::poweredOn) return;
    const auto mine = known(*p);
    if (!mine || mine->link == SimPeripheral::Link::none) return;
    dropLink(mine, std::nullopt);
  }

  // A peripheral this central has handed out, by identifier; none for another central's object.
  std::shared_ptr<SimPeripheral> known(const BlePeripheral& p) const {
    const auto it = peripherals_.find(p.identifier());
    if (it == peripherals_.end() || it->second.get() != &p) return nullptr;
    return it->second;
  }
  std::shared_ptr<SimPeripheral> existing(const Uuid& id) const {
    const auto it = peripherals_.find(id);
    return it == peripherals_.end() ? nullptr : it->second;
  }

  // The report carries no state: the delegate reads state() when it runs, so it sees the value of
  // that moment, not of the posting.
  void reportState() {
    post(
        [this](BleCentralDelegate& delegate) {
          // Set before the callback, because state() would still answer unknown inside it
          // otherwise.
          reported_ = true;
          delegate.centralDidUpdateState(*this);
        },
        /*needsDelegate=*/false);
  }

  // Ends the scan and all links, pending ones included, without a report. The peripheral objects
  // stay, so clients may reuse them, but must scan and connect again once power is back.
  void powerLost() {
    scanning = false;
    for (auto& [id, p] : peripherals_) p->link = SimPeripheral::Link::none;
  }

  // The link opens at delivery, not here. If connect() and keypadConnected both queue a
  // completion, the first moves the link to connected and the second finds it no longer
  // connecting, so the client hears of one connection.
  void completeConnect(const std::shared_ptr<SimPeripheral>& p) {
    std::weak_ptr<SimPeripheral> weak = p;
    post([this, weak](BleCentralDelegate& delegate) {
      const auto peripheral = weak.lock();
      if (!peripheral || peripheral->link != SimPeripheral::Link::connecting) return;
      peripheral->link = SimPeripheral::Link::connected;
      delegate.centralDidConnect(*this, peripheral);
    });
  }

  void dropLink(const std::shared_ptr<SimPeripheral>& p, const BleError& error) {
    // Cleared before the report is posted, so answers still queued for this peripheral are
    // discarded unless the link has been opened again by then.
    p->link = SimPeripheral::Link::none;
    // A strong reference, so the peripheral still exists when its disconnect is reported.
    BlePeripheralPtr held = p;
    post([this, held, error](BleCentralDelegate& delegate) {
      delegate.centralDidDisconnect(*this, held, error);
    });
  }

  // Takes its own copy of the batch because the advertisement data is moved out of it. Identifiers
  // become this central's peripheral objects here, and a device heard again comes back as the same
  // object.
  void discovered(std::vector<std::tuple<Uuid, AdvertisementData, int>> batch) {
    std::vector<std::tuple<BlePeripheralPtr, AdvertisementData, int>> heard;
    heard.reserve(batch.size());
    for (auto& [id, data, rssi] : batch) heard.emplace_back(peripheral(id), std::move(data), rssi);
    post([this, heard = std::move(heard)](BleCentralDelegate&) {
      for (const auto& [p, data, rssi] : heard) {
        // Each report may change the delegate or stop the scan.
        if (!scanning || delegate_ == nullptr) return;
        delegate_->centralDidDiscover(*this, p, data, rssi);
      }
    });
  }

  bool scanning = false;

 private:
  // Creates the object on first use and reuses it afterwards. known() compares addresses, so there
  // must be just one object per device and central.
  std::shared_ptr<SimPeripheral> peripheral(const Uuid& id) {
    auto& slot = peripherals_[id];
    if (!slot) slot = std::make_shared<SimPeripheral>(ble_, alive_, id);
    return slot;
  }

  // Delivers later while this central lives, to its delegate at that time.
  void post(std::function<void(BleCentralDelegate&)> deliver, bool needsDelegate = true) {
    std::weak_ptr<bool> alive = alive_;
    ble_->runtime().postToMain([this, alive, needsDelegate, deliver = std::move(deliver)] {
      if (alive.expired()) return;
      if (delegate_ == nullptr) {
        // The first state report counts as delivered even with nobody listening.
        if (!needsDelegate) reported_ = true;
        return;
      }
      deliver(*delegate_);
    });
  }

  std::shared_ptr<SimBle> ble_;
  // The only lasting strong reference. When the central is destroyed it expires, which silences
  // both its own queued tasks and those of peripherals that clients still hold.
  std::shared_ptr<bool> alive_;
  BleCentralDelegate* delegate_;
  // Whether the first state report has been delivered; until then state() answers unknown.
  bool reported_ = false;
  std::map<Uuid, std::shared_ptr<SimPeripheral>> peripherals_;
};

}  // namespace

// Builds the device table once; it is not changed later. The entries point at the radio's own
// keypads and advertisers, so these must stay in place, and the radio and clock must outlive the
// factory.
SimCentralFactory::SimCentralFactory(const SimRadio& radio, const SimClock& clock)
    : ble_(std::make_shared<SimBle>()) {
  ble_->radio = &radio;
  ble_->clock = &clock;
  ble_->state = radio.bluetooth(clock.elapsed());
  for (const SimKeypad& k : radio.keypads()) {
    ble_->devices[k.entry.peripheral] =
        SimBle::Device{k.entry.peripheral, k.entry.name, &k, nullptr, &k.gatt};
  }
  for (const SimAdvertiser& a : radio.advertisers()) {
    // A keypad's identifier wins should an advertiser's ever equal it.
    ble_->devices.emplace(a.id, SimBle::Device{a.id, a.name, nullptr, &a, &a.gatt});
  }
}

// Centrals may live on and share the table, so it is marked as gone instead of being freed. From
// here on their state is unknown and their requests are ignored.
SimCentralFactory::~SimCentralFactory() {
  ble_->radio = nullptr;
  ble_->clock = nullptr;
}

// The first report is only posted here, so the caller holds the central before its delegate hears
// from it.
std::unique_ptr<BleCentral> SimCentralFactory::makeCentral(BleCentralDelegate* delegate) {
  auto central = std::make_unique<SimCentral>(ble_, delegate);
  central->reportState();
  return central;
}

// Compares with the state last announced, so a call without a real change does nothing.
void SimCentralFactory::bluetoothChanged() {
  const BleState now = ble_->radio->bluetooth(ble_->now());
  if (now == ble_->state) return;
  ble_->state = now;
  // Copied: a state report may make or destroy centrals before it runs.
  const std::vector<SimCentral*> centrals = ble_->live;
  for (SimCentral* central : centrals) {
    // Links and scans end before the report is posted, so a delegate reacting to it finds nothing
    // still open.
    if (now != BleState::poweredOn) central->powerLost();
    central->reportState();
  }
}

// Completes the connects that were waiting for this keypad. The radio must already show it as
// connected, since reachability is worked out for the present moment.
void SimCentralFactory::keypadConnected(const SimKeypad& keypad) {
  const SimBle::Device* d = ble_->device(keypad.entry.peripheral);
  if (d == nullptr || !ble_->reachable(*d, ble_->now())) return;
  for (SimCentral* central : ble_->live) {
    const auto p = central->existing(keypad.entry.peripheral);
    if (p && p->link == SimPeripheral::Link::connecting &&
        central->state() == BleState::poweredOn) {
      central->completeConnect(p);
    }
  }
}

// Drops open links with an error, while pending connects stay pending for the keypad's return.
// Reachability is also false without power, so on a power loss bluetoothChanged must come first:
// it sets the links to none, and no disconnect is reported here.
void SimCentralFactory::keypadDisconnected(const SimKeypad& keypad) {
  const SimBle::Device* d = ble_->device(keypad.entry.peripheral);
  // A keypad that still advertises can still be reached; links to it stay.
  if (d == nullptr || ble_->reachable(*d, ble_->now())) return;
  for (SimCentral* central : ble_->live) {
    const auto p = central->existing(keypad.entry.peripheral);
    if (p && p->link == SimPeripheral::Link::connected) {
      central->dropLink(p, std::string(kPeerDisconnected));
    }
  }
}

// Builds one batch per tick and gives a copy to each scanning central, so they all hear the same
// readings. A keypad that advertises is heard on every tick, an advertiser only on the ticks the
// radio assigns it.
void SimCentralFactory::advertise(std::uint64_t tick) {
  const double t = ble_->now();
  if (!ble_->radio->poweredOn(t)) return;
  const bool anyone = std::any_of(ble_->live.begin(), ble_->live.end(),
                                  [](const SimCentral* c) { return c->scanning; });
  if (!anyone) return;
  std::vector<std::tuple<Uuid, AdvertisementData, int>> batch;
  for (const SimKeypad& k : ble_->radio->keypads()) {
    if (k.entry.advertises) {
      batch.emplace_back(k.entry.peripheral, k.advertisement, ble_->radio->signal(k, t, "advert"));
    }
  }
  for (const SimAdvertiser& a : ble_->radio->advertisers()) {
    if (ble_->radio->advertisesOn(a, tick)) {
      batch.emplace_back(a.id, a.advertisement, ble_->radio->signal(a, tick));
    }
  }
  if (batch.empty()) return;
  for (SimCentral* central : ble_->live) {
    if (central->scanning) central->discovered(batch);
  }
}

std::size_t SimCentralFactory::liveCentrals() const {
  return ble_->live.size();
}

// Counts open links only; a connect still waiting does not count.
std::size_t SimCentralFactory::links(const Uuid& device) const {
  std::size_t count = 0;
  for (const SimCentral* central : ble_->live) {
    const auto p = central->existing(device);
    if (p && p->link == SimPeripheral::Link::connected) ++count;
  }
  return count;
}

}  // namespace veltrow
