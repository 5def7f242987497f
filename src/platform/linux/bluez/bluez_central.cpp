/*
 * Implements the Bluetooth central and peripheral interfaces on top of the bus's snapshot of BlueZ
 * objects. Queries are answered from the current snapshot, while connects and value reads are
 * D-Bus calls whose replies come back later. Delegates are called from tasks posted to the main
 * thread or from the discovery batcher, and these check again that the central, scan or link still
 * stands. The central owns the peripherals and their link state; an attempt counter on each
 * peripheral tells replies for an ended link from current ones. A peripheral must be connected,
 * then have its services and characteristics discovered, before a value can be read.
 */
#include "platform/linux/bluez/bluez_central.h"

#include <QByteArray>
#include <QDBusMessage>
#include <QVariantMap>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/bluez/bluez_bus.h"
#include "platform/linux/bluez/bluez_properties.h"
#include "platform/linux/bluez/bluez_snapshot.h"
#include "platform/linux/bluez/hci_link_signal.h"
#include "platform/linux/peripheral_identifier.h"
#include "platform/qt/main_thread_batcher.h"

namespace veltrow {
namespace {

constexpr int kNoSignal = 127;  // the platform's "no strength" value
constexpr std::string_view kAlreadyConnected = "org.bluez.Error.AlreadyConnected";

// Prefers the readable message and falls back to the D-Bus error name when the message is empty.
std::string errorText(const QDBusMessage& reply) {
  const QString text = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
  return text.toStdString();
}

std::string connectFailure(const QDBusMessage& reply) {
  return "The device could not be connected: " + errorText(reply) + ".";
}

// No filter lets every UUID through, whereas an empty list lets none through.
bool passes(const std::optional<std::vector<BleUuid>>& filter, const BleUuid& uuid) {
  return !filter || std::find(filter->begin(), filter->end(), uuid) != filter->end();
}

// Works on services and characteristics alike, since both carry `uuid`. The iterator points into
// `list`, so it must not be kept across a change of that list.
template <class List>
auto findUuid(List& list, const BleUuid& uuid) {
  return std::find_if(list.begin(), list.end(),
                      [&](const auto& item) { return item.uuid == uuid; });
}

// The device named by the service decides; when none is named, the nesting of the object paths
// does.
bool serviceOf(const BluezGattService& service, const std::string& devicePath) {
  return service.devicePath.empty() ? insidePath(service.path, devicePath)
                                    : service.devicePath == devicePath;
}

// Works like serviceOf, against a set of service paths. With an empty set nothing matches,
// whichever way the service is found.
bool characteristicOf(const BluezGattCharacteristic& characteristic,
                      const std::set<std::string>& servicePaths) {
  if (!characteristic.servicePath.empty()) return servicePaths.contains(characteristic.servicePath);
  return std::any_of(servicePaths.begin(), servicePaths.end(), [&](const std::string& service) {
    return insidePath(characteristic.path, service);
  });
}

// The GATT service objects of a device with the given short UUID.
std::set<std::string> servicePaths(const BluezSnapshot& snapshot, const std::string& devicePath,
                                   const BleUuid& uuid) {
  // A set, because a device may have several service objects with the same UUID; their
  // characteristics are then treated as one service.
  std::set<std::string> paths;
  for (const auto& [path, service] : snapshot.services) {
    if (serviceOf(service, devicePath) && shortUuid(service.uuid) == uuid) paths.insert(path);
  }
  return paths;
}

// Whether a change is an advertisement heard: BlueZ sets the strength of every advertisement
// it receives while discovering, so a change without one (the strength invalidated once the
// device has not been heard for a while) is none.
bool advertised(const BluezBus::Change& change, const BluezDevice& device) {
  if (!device.rssi) return false;
  // A new object with a strength counts whatever properties the change lists.
  if (change.added) return true;
  static const std::set<std::string> kAdvertisementProperties{"RSSI", "ManufacturerData",
                                                              "ServiceData", "TxPower"};
  return std::any_of(
      change.properties.begin(), change.properties.end(),
      [](const std::string& name) { return kAdvertisementProperties.contains(name); });
}

class BluezCentral;

// What a central shares with its peripherals and posted tasks: they hold it weakly, and it goes
// with the central.
struct CentralToken {
  // May be used only after locking the token, which is how holders learn that the central is gone.
  BluezCentral* central;
};

// One remote device as seen by one central. It keeps the device's address rather than a snapshot
// pointer and looks the device up again when needed, because snapshot contents change. Calls made
// without a connected link return without an answer.
class BluezPeripheral final : public BlePeripheral,
                              public std::enable_shared_from_this<BluezPeripheral> {
 public:
  // A connect started here goes from none through connecting to connected; a link the system
  // already holds goes straight to connected. endLink returns either state to none.
  enum class Link { none, connecting, connected };

  BluezPeripheral(std::weak_ptr<CentralToken> central, Uuid identifier, std::string address)
      : central_(std::move(central)), identifier_(identifier), address_(std::move(address)) {}

  Uuid identifier() const override { return identifier_; }
  std::optional<std::string> name() const override;
  void setDelegate(BlePeripheralDelegate* delegate) override { delegate_ = delegate; }
  void readRSSI() override;
  void discoverServices(const std::optional<std::vector<BleUuid>>& services) override;
  void discoverCharacteristics(const std::optional<std::vector<BleUuid>>& characteristics,
                               const BleUuid& service) override;
  void readValue(const BleUuid& service, const BleUuid& characteristic) override;
  std::vector<BleService> services() const override { return discovered_; }

  const std::string& address() const { return address_; }
  // Answers the service discoveries that waited for the device's services to be resolved.
  void answerServiceDiscoveries();
  // Forgets what the ended link discovered.
  void linkEnded() {
    pendingDiscoveries_.clear();
    discovered_.clear();
  }

  // The central's bookkeeping of this peripheral's link.
  Link link = Link::none;
  bool held = false;          // a hold on the bus is registered for the link
  std::string devicePath;     // the BlueZ object of the link
  std::uint64_t attempt = 0;  // counts connects, so that a reply to an older one is known

 private:
  BluezCentral* central() const;
  // Runs `deliver` with the delegate later, while the central exists, the link is up and a
  // delegate is set.
  void post(std::function<void(BlePeripheralDelegate&, BlePeripheral&)> deliver);

  // Weak, so a peripheral that a delegate keeps does not keep the central's token alive; calls
  // made after the central has gone find no central.
  std::weak_ptr<CentralToken> central_;
  Uuid identifier_;
  std::string address_;
  BlePeripheralDelegate* delegate_ = nullptr;
  // What this link has discovered so far, one entry per short UUID, including the values read.
  // Characteristic discovery and reads accept only what is listed here.
  std::vector<BleService> discovered_;
  // One entry per unanswered service discovery, holding its filter; an entry without a filter asks
  // for all services.
  std::vector<std::optional<std::vector<BleUuid>>> pendingDiscoveries_;
};

// An advertisement waiting for the next batch. It holds the identifier and data as they were when
// heard, so delivery does not depend on the device still being in the snapshot.
struct Discovery {
  Uuid id;
  std::string address;
  AdvertisementData data;
  int rssi = kNoSignal;
};

// Drives scans and links on the default adapter for one delegate. Changes from the bus either make
// it adopt a new state or adapter, or update the peripheral they concern.
class BluezCentral final : public BleCentral, private BluezBus::Listener {
 public:
  BluezCentral(Runtime& runtime, BluezBus& bus, HciLinkSignal* linkSignal,
               BleCentralDelegate* delegate)
      : runtime_(runtime),
        bus_(bus),
        linkSignal_(linkSignal),
        busAlive_(bus.liveness()),
        delegate_(delegate),
        token_(std::make_shared<CentralToken>(CentralToken{this})),
        discoveries_(runtime, [this](std::vector<Discovery> batch) { deliver(std::move(batch)); }) {
    // Listening starts before the state is looked at. If the bus is still connecting, adoption
    // waits for the first change that reports another availability.
    bus_.addListener(this);
    if (bus_.current().availability != BluezAvailability::connecting) adopt();
  }

  ~BluezCentral() override {
    // Without the bus there is nothing left to end: its connection took everything along.
    if (!busAlive()) return;
    // The listener goes first, so that ending the scan and the links below cannot bring changes
    // back into a central being destroyed.
    bus_.removeListener(this);
    if (scanning_) bus_.endDiscovery();
    for (auto& [id, peripheral] : peripherals_) endLink(*peripheral);
  }

  BleState state() const override {
    return busAlive() ? bluezState(bus_.current()) : BleState::unsupported;
  }
  void setDelegate(BleCentralDelegate* delegate) override { delegate_ = delegate; }

  void scanForPeripherals() override {
    if (scanning_ || state() != BleState::poweredOn) return;  // also without the bus
    // Pairs each beginDiscovery with one endDiscovery: stopScan, adopt and the destructor end the
    // discovery only while this flag is set.
    scanning_ = true;
    bus_.beginDiscovery();
  }

  void stopScan() override {
    if (!scanning_) return;
    scanning_ = false;
    if (busAlive()) bus_.endDiscovery();
  }

  std::vector<BlePeripheralPtr> retrieveConnectedPeripherals(
      const std::vector<BleUuid>& services) override {
    // Links opened by others count too, as the snapshot's connected flag decides. A device
    // qualifies when one of its UUIDs is in `services`, so an empty list finds nothing.
    std::vector<BlePeripheralPtr> found;
    if (state() != BleState::poweredOn) return found;
    for (const BluezDevice* device : bus_.current().devicesOf(adapterPath_)) {
      if (!device->connected) continue;
      const bool offers =
          std::any_of(device->uuids.begin(), device->uuids.end(), [&](const std::string& uuid) {
            return std::find(services.begin(), services.end(), shortUuid(uuid)) != services.end();
          });
      if (!offers) continue;
      if (auto p = peripheral(device->address)) found.push_back(p);
    }
    return found;
  }

  std::vector<BlePeripheralPtr> retrievePeripherals(const std::vector<Uuid>& ids) override {
    std::vector<BlePeripheralPtr> found;
    if (state() != BleState::poweredOn) return found;
    // Identifiers are computed from the adapter and device addresses, so the known devices are
    // indexed first and then looked up. The result follows the order of `ids`; unknown ones are
    // left out.
    std::map<Uuid, std::string> known;
    for (const BluezDevice* device : bus_.current().devicesOf(adapterPath_)) {
      if (auto id = peripheralIdentifier(adapterAddress_, device->address)) {
        known.emplace(*id, device->address);
      }
    }
    for (const Uuid& id : ids) {
      auto it = known.find(id);
      if (it == known.end()) continue;
      if (auto p = peripheral(it->second)) found.push_back(p);
    }
    return found;
  }

  void connect(const BlePeripheralPtr& peripheral) override {
    if (!peripheral) return;
    std::shared_ptr<BluezPeripheral> p = mine(peripheral);
    // A connect that is already pending or done is left alone, without a second report.
    if (p && p->link != BluezPeripheral::Link::none) return;
    if (state() != BleState::poweredOn || !p) {
      // Also a peripheral left from an adapter that is gone: it can never connect here.
      failConnect(peripheral,
                  std::string(state() != BleState::poweredOn ? kBluetoothNotOn : kDeviceNotKnown));
      return;
    }
    const BluezDevice* device = deviceOf(*p);
    if (!device) {
      failConnect(p, std::string(kDeviceNotKnown));
      return;
    }
    // Remembered for the whole link, because releasing the hold and matching a removed object need
    // the path even after the device has left the snapshot.
    p->devicePath = device->path;
    // Marks this connect. If it is number 1 and is cancelled, the counter moves to 2 and the next
    // connect gets 3, so a late reply carrying 1 matches neither.
    const std::uint64_t attempt = ++p->attempt;
    if (device->connected) {
      // The system holds the link already (a keypad typing into it): borrowed, never ended
      // from here.
      linkUp(p, attempt, /*startedHere=*/false);
      return;
    }
    p->link = BluezPeripheral::Link::connecting;
    // The bus is captured apart from the central, since the reply may have to close the link after
    // the central has gone. The weak pointers let the central and the peripheral end while the
    // call runs.
    BluezBus* bus = &bus_;
    std::weak_ptr<CentralToken> alive = token_;
    std::weak_ptr<BluezPeripheral> weak = p;
    const std::string path = device->path;
    bus_.call(path, kDeviceInterface, "Connect", {},
              [bus, alive, weak, attempt, path](const QDBusMessage& reply) {
                // AlreadyConnected is an error reply but means that the link is up, so it goes on
                // to linkUp as a borrowed link. Any other error reports a failed connect.
                const bool failed = reply.type() == QDBusMessage::ErrorMessage;
                const bool already =
                    failed && reply.errorName() == QLatin1String(kAlreadyConnected.data());
                auto token = alive.lock();
                auto p = weak.lock();
                // All four must hold for the reply to count: central and peripheral exist, the
                // attempt is unchanged and the connect is still pending.
                if (!token || !p || p->attempt != attempt ||
                    p->link != BluezPeripheral::Link::connecting) {
                  // Nobody wants the link any more; one opened for this process alone is closed.
                  if (!failed && !bus->linkHeld(path)) {
                    bus->call(path, kDeviceInterface, "Disconnect", {}, {});
                  }
                  return;
                }
                BluezCentral* central = token->central;
                if (failed && !already) {
                  p->link = BluezPeripheral::Link::none;
                  central->failConnect(p, connectFailure(reply));
                  return;
                }
                central->linkUp(p, attempt, /*startedHere=*/!already);
              });
  }

  // Ends a pending connect as well as an established link, and reports both as a disconnect
  // without an error. A peripheral that has no link, or is not this central's own, gets no report.
  void cancelConnection(const BlePeripheralPtr& peripheral) override {
    std::shared_ptr<BluezPeripheral> p = mine(peripheral);
    if (!p || p->link == BluezPeripheral::Link::none || !busAlive()) return;
    endLink(*p);
    post([p](BleCentralDelegate& delegate, BleCentral& central) {
      delegate.centralDidDisconnect(central, p, std::nullopt);
    });
  }

  // For the peripherals.
  Runtime& runtime() const { return runtime_; }
  BluezBus& bus() const { return bus_; }
  HciLinkSignal* linkSignal() const { return linkSignal_; }
  const std::string& adapterPath() const { return adapterPath_; }
  bool busAlive() const { return !busAlive_.expired(); }
  // None also once the bus is gone.
  const BluezDevice* deviceOf(const BluezPeripheral& p) const {
    return busAlive() ? bus_.current().device(adapterPath_, p.address()) : nullptr;
  }

 private:
  // Before the first adoption a change can only trigger that adoption. Afterwards state and
  // adapter are compared before the change itself is handled, so device changes are not applied
  // against an outdated adapter.
  void bluezChanged(const BluezBus::Change& change) override {
    const BluezSnapshot& snapshot = bus_.current();
    if (!ready_) {
      if (snapshot.availability != BluezAvailability::connecting) adopt();
      return;
    }
    const BluezAdapter* adapter = snapshot.defaultAdapter();
    const std::string path = adapter ? adapter->path : std::string();
    const std::string address = adapter ? adapter->address : std::string();
    // Both path and address are compared, so another controller appearing under the same object
    // path also counts as a new adapter.
    if (state() != reported_ || path != adapterPath_ || address != adapterAddress_) {
      adopt();
      return;
    }
    if (reported_ != BleState::poweredOn) return;
    switch (change.kind) {
      case BluezBus::Change::Kind::device:
        deviceChanged(change);
        break;
      case BluezBus::Change::Kind::deviceRemoved:
        deviceRemoved(change.path);
        break;
      // Other kinds need no action here; services and characteristics are read from the snapshot
      // when a peripheral is asked for them.
      default:
        break;
    }
  }

  // Takes the current state and adapter and reports them. Leaving powered on, or moving to
  // another adapter, ends every scan and link silently.
  void adopt() {
    const BluezSnapshot& snapshot = bus_.current();
    const BluezAdapter* adapter = snapshot.defaultAdapter();
    const std::string path = adapter ? adapter->path : std::string();
    const std::string address = adapter ? adapter->address : std::string();
    const BleState now = state();
    // Must run before the fields below are overwritten, as it compares the old state and adapter
    // with the new. On the first adoption there is nothing to end.
    if (ready_ && reported_ == BleState::poweredOn &&
        (now != BleState::poweredOn || path != adapterPath_ || address != adapterAddress_)) {
      if (scanning_) {
        scanning_ = false;
        bus_.endDiscovery();
      }
      for (auto& [id, peripheral] : peripherals_) endLink(*peripheral);
    }
    // Identifiers depend on the adapter's address, so the peripherals of another adapter are
    // dropped, after their links were ended above. Switching the same adapter off and on keeps the
    // objects, and delegates can go on using them.
    if (path != adapterPath_ || address != adapterAddress_) peripherals_.clear();
    ready_ = true;
    reported_ = now;
    adapterPath_ = path;
    adapterAddress_ = address;
    // Posted even when the state value is the same, for example after a move from one powered
    // adapter to another.
    post([](BleCentralDelegate& delegate, BleCentral& central) {
      delegate.centralDidUpdateState(central);
    });
  }

  void deviceChanged(const BluezBus::Change& change) {
    const auto& devices = bus_.current().devices;
    const auto it = devices.find(change.path);
    // The object may have gone again, or may belong to an adapter other than the one in use.
    if (it == devices.end() || it->second.adapterPath != adapterPath_) return;
    const BluezDevice& device = it->second;
    const std::optional<Uuid> id = peripheralIdentifier(adapterAddress_, device.address);
    if (auto found = peripherals_.find(id.value_or(Uuid{})); found != peripherals_.end()) {
      // A shared copy, so that the posted report keeps the peripheral alive.
      std::shared_ptr<BluezPeripheral> p = found->second;
      // Only an established link can be lost here. While a connect is pending the device is
      // normally still unconnected, and the Connect reply decides the outcome.
      if (p->link == BluezPeripheral::Link::connected && !device.connected) {
        endLink(*p);
        post([p](BleCentralDelegate& delegate, BleCentral& central) {
          delegate.centralDidDisconnect(central, p, std::nullopt);
        });
      } else if (p->link == BluezPeripheral::Link::connected && device.servicesResolved) {
        p->answerServiceDiscoveries();
      }
    }
    // Separate from the link handling above, so a device with a link is also reported when it is
    // heard during a scan.
    if (id && scanning_ && advertised(change, device)) {
      discoveries_.add(Discovery{*id, device.address, advertisementData(device),
                                 device.rssi.value_or(kNoSignal)});
    }
  }

  void deviceRemoved(const std::string& path) {
    for (auto& [id, peripheral] : peripherals_) {
      std::shared_ptr<BluezPeripheral> p = peripheral;
      if (p->link == BluezPeripheral::Link::none || p->devicePath != path) continue;
      // Read before endLink, which resets the link. It decides the report: a pending connect
      // fails, while an established link is disconnected.
      const bool connecting = p->link == BluezPeripheral::Link::connecting;
      endLink(*p);
      if (connecting) {
        failConnect(p, std::string(kDeviceNotKnown));
      } else {
        post([p](BleCentralDelegate& delegate, BleCentral& central) {
          delegate.centralDidDisconnect(central, p, std::nullopt);
        });
      }
    }
  }

  // Records the link and the hold at once but reports it later. `startedHere` tells the bus
  // whether this process opened the link or merely found it up.
  void linkUp(const std::shared_ptr<BluezPeripheral>& p, std::uint64_t attempt, bool startedHere) {
    p->link = BluezPeripheral::Link::connected;
    p->held = true;
    bus_.holdLink(p->devicePath, startedHere);
    post([p, attempt](BleCentralDelegate& delegate, BleCentral& central) {
      // A link cancelled meanwhile has been reported as ended instead.
      if (p->attempt != attempt || p->link != BluezPeripheral::Link::connected) return;
      delegate.centralDidConnect(central, p);
    });
  }

  // Takes the interface pointer, as connect also reports failures for peripherals that this
  // central does not own.
  void failConnect(const BlePeripheralPtr& p, std::string error) {
    post([p, error = std::move(error)](BleCentralDelegate& delegate, BleCentral& central) {
      delegate.centralDidFailToConnect(central, p, error);
    });
  }

  // Ends this central's part in a link or pending connect. A link opened here that no other
  // central of this process holds is closed; a borrowed one is left to the system.
  void endLink(BluezPeripheral& p) {
    // Makes a second call harmless, so callers need not check the link first.
    if (p.link == BluezPeripheral::Link::none) return;
    p.link = BluezPeripheral::Link::none;
    // Makes replies still under way stale: a Connect reply, a value read and a signal read each
    // compare the number they were started with.
    ++p.attempt;
    p.linkEnded();
    // A pending connect has no hold yet, so nothing is closed here. If BlueZ completes it later,
    // the reply handler in connect closes the link unless someone holds it.
    if (!p.held) return;
    p.held = false;
    // False means that the link is not this central's to close, so no Disconnect is sent.
    if (!bus_.releaseLink(p.devicePath)) return;
    const auto& devices = bus_.current().devices;
    // Disconnect is sent only to a device still listed as connected; a removed or already
    // disconnected one needs no call.
    if (auto it = devices.find(p.devicePath); it != devices.end() && it->second.connected) {
      bus_.call(p.devicePath, kDeviceInterface, "Disconnect", {}, {});
    }
  }

  // Finds or creates the one object for an address, so repeated discoveries and retrievals hand
  // out the same pointer, which `mine` relies on. Null when no identifier can be made from the
  // addresses.
  std::shared_ptr<BluezPeripheral> peripheral(const std::string& address) {
    const auto id = peripheralIdentifier(adapterAddress_, address);
    if (!id) return nullptr;
    auto& slot = peripherals_[*id];
    if (!slot) slot = std::make_shared<BluezPeripheral>(token_, *id, address);
    return slot;
  }

  // Returns the peripheral only if it is the very object registered here. An equal identifier is
  // not enough: an object from before an adapter change, or from another central, gives null.
  std::shared_ptr<BluezPeripheral> mine(const BlePeripheralPtr& peripheral) const {
    if (!peripheral) return nullptr;
    auto it = peripherals_.find(peripheral->identifier());
    if (it == peripherals_.end() || it->second.get() != peripheral.get()) return nullptr;
    return it->second;
  }

  void deliver(std::vector<Discovery> batch) {
    const std::weak_ptr<CentralToken> alive = token_;
    for (Discovery& discovery : batch) {
      // The delegate may stop the scan, or let go of this central, from its callback.
      if (alive.expired() || !scanning_ || !delegate_) return;
      // The batch may have been collected under another adapter. The identifier is computed again
      // with the current adapter address, and an entry whose identifier no longer matches is
      // skipped.
      std::shared_ptr<BluezPeripheral> p = peripheral(discovery.address);
      if (!p || p->identifier() != discovery.id) continue;
      delegate_->centralDidDiscover(*this, p, discovery.data, discovery.rssi);
    }
  }

  // Defers a report to a main-thread task, so the delegate is not called from inside the method
  // that caused it. The delegate is looked up when the task runs, so one set or cleared meanwhile
  // takes effect.
  void post(std::function<void(BleCentralDelegate&, BleCentral&)> deliver) {
    std::weak_ptr<CentralToken> alive = token_;
    runtime_.postToMain([alive, deliver = std::move(deliver)] {
      auto token = alive.lock();
      if (!token || !token->central->delegate_) return;
      deliver(*token->central->delegate_, *token->central);
    });
  }

  Runtime& runtime_;
  BluezBus& bus_;  // used only while `busAlive_` holds
  HciLinkSignal* linkSignal_;  // none: link signals are not read
  // Expires with the bus. The bus reference must not be touched after that, which is why state,
  // deviceOf and the destructor ask busAlive first.
  std::weak_ptr<void> busAlive_;
  BleCentralDelegate* delegate_;
  // Held strongly by the central, while tasks and peripherals lock it just for the time of their
  // work.
  std::shared_ptr<CentralToken> token_;
  bool ready_ = false;  // the state has been reported at least once
  // The state last adopted; bluezChanged compares it with the live state to notice a change.
  BleState reported_ = BleState::unknown;
  // Empty, like the address below, while there is no default adapter.
  std::string adapterPath_;
  std::string adapterAddress_;
  bool scanning_ = false;
  // Keyed by identifier. Entries stay after a link ends or a device is removed, until another
  // adapter is adopted.
  std::map<Uuid, std::shared_ptr<BluezPeripheral>> peripherals_;
  // Last: goes first, so no batch reaches a central being taken apart.
  MainThreadBatcher<Discovery> discoveries_;
};

// ---- BluezPeripheral

BluezCentral* BluezPeripheral::central() const {
  auto token = central_.lock();
  return token ? token->central : nullptr;
}

// Reads the current snapshot on each call, so a name learned later shows up. An empty name counts
// as none, as does a device or central that is gone.
std::optional<std::string> BluezPeripheral::name() const {
  const BluezCentral* c = central();
  const BluezDevice* device = c ? c->deviceOf(*this) : nullptr;
  if (!device || !device->name || device->name->empty()) return std::nullopt;
  return device->name;
}

void BluezPeripheral::post(std::function<void(BlePeripheralDelegate&, BlePeripheral&)> deliver) {
  BluezCentral* c = central();
  if (!c) return;
  std::weak_ptr<BluezPeripheral> weak = weak_from_this();
  std::weak_ptr<CentralToken> owner = central_;
  c->runtime().postToMain([weak, owner, deliver = std::move(deliver)] {
    auto self = weak.lock();
    if (!self || owner.expired()) return;
    // Checked when the task runs, not when it is posted, so answers to a link that has since ended
    // are dropped silently.
    if (self->link != Link::connected || self->delegate_ == nullptr) return;
    deliver(*self->delegate_, *self);
  });
}

void BluezPeripheral::readRSSI() {
  if (link != Link::connected) return;
  BluezCentral* c = central();
  HciLinkSignal* hci = c ? c->linkSignal() : nullptr;
  // The kernel addresses controllers by number, so the index is taken from the adapter's object
  // path.
  const std::optional<std::uint16_t> controller =
      c ? controllerIndex(c->adapterPath()) : std::nullopt;
  // Without a signal reader or a controller index the request is still answered, with an error
  // text.
  if (!hci || !controller) {
    post([](BlePeripheralDelegate& delegate, BlePeripheral& self) {
      delegate.peripheralDidReadRSSI(self, 0, std::string(kLinkSignalUnavailable));
    });
    return;
  }
  // The kernel is asked on the probes' queue, so that a controller slow to answer holds up no
  // window; the answer counts only for the link it was asked on.
  Runtime& runtime = c->runtime();
  std::weak_ptr<BluezPeripheral> weak = weak_from_this();
  // Kept to compare with the counter when the answer arrives; any link end or new connect in
  // between changes it.
  const std::uint64_t asked = attempt;
  // The address and index are copied, because the peripheral may be gone when the queue gets to
  // this. `runtime` is held by reference, so it must outlive the queued work.
  runtime.runSerial([&runtime, hci, controller = *controller, address = address_, weak, asked] {
    HciLinkRead answer = hci->read(controller, address);
    // Back to the main thread before the peripheral is touched, as its link state is kept there.
    runtime.postToMain([weak, asked, answer = std::move(answer)] {
      auto self = weak.lock();
      if (!self || self->attempt != asked) return;
      self->post([answer](BlePeripheralDelegate& delegate, BlePeripheral& peripheral) {
        // Only a low-energy answer carries a strength. The other two kinds report 0 together with
        // an error text, so the 0 must not be read as a measurement.
        switch (answer.kind) {
          case HciLinkRead::Kind::lowEnergy:
            delegate.peripheralDidReadRSSI(peripheral, answer.value, std::nullopt);
            break;
          case HciLinkRead::Kind::classic:
            delegate.peripheralDidReadRSSI(peripheral, 0, std::string(kClassicLinkSignal));
            break;
          case HciLinkRead::Kind::failed:
            delegate.peripheralDidReadRSSI(peripheral, 0, answer.failure);
            break;
        }
      });
    });
  });
}

void BluezPeripheral::discoverServices(const std::optional<std::vector<BleUuid>>& services) {
  if (link != Link::connected) return;
  // Queued even when the answer can be given at once, so both cases run through
  // answerServiceDiscoveries.
  pendingDiscoveries_.push_back(services);
  const BluezCentral* c = central();
  const BluezDevice* device = c ? c->deviceOf(*this) : nullptr;
  // Until BlueZ has resolved the services there are no GATT objects to list; the answer then
  // waits for ServicesResolved.
  if (device && device->servicesResolved) answerServiceDiscoveries();
}

void BluezPeripheral::answerServiceDiscoveries() {
  const BluezCentral* c = central();
  const BluezDevice* device = c ? c->deviceOf(*this) : nullptr;
  // Also reached from device changes that have nothing to do with services, so having no waiting
  // request is normal.
  if (!device || !device->servicesResolved || pendingDiscoveries_.empty()) return;
  // Takes the whole list before answering, so each request is answered once.
  const auto filters = std::exchange(pendingDiscoveries_, {});
  for (const auto& filter : filters) {
    for (const auto& [path, service] : c->bus().current().services) {
      if (!serviceOf(service, device->path)) continue;
      const BleUuid uuid = shortUuid(service.uuid);
      // Discoveries add up over a link: asking for 180F and then for 180A leaves both listed. A
      // UUID already present keeps its entry, with the characteristics and values found under it.
      if (passes(filter, uuid) && findUuid(discovered_, uuid) == discovered_.end()) {
        discovered_.push_back(BleService{uuid, {}});
      }
    }
    // One answer per request, even if its filter matched nothing; the delegate then reads the
    // result from services().
    post([](BlePeripheralDelegate& delegate, BlePeripheral& self) {
      delegate.peripheralDidDiscoverServices(self, std::nullopt);
    });
  }
}

void BluezPeripheral::discoverCharacteristics(
    const std::optional<std::vector<BleUuid>>& characteristics, const BleUuid& service) {
  if (link != Link::connected) return;
  const BluezCentral* c = central();
  const BluezDevice* device = c ? c->deviceOf(*this) : nullptr;
  auto mine = findUuid(discovered_, service);
  // The service must have been discovered on this link first. An unknown one is answered with an
  // empty service and an error.
  if (!device || mine == discovered_.end()) {
    post([service](BlePeripheralDelegate& delegate, BlePeripheral& self) {
      delegate.peripheralDidDiscoverCharacteristics(self, BleService{service, {}},
                                                    std::string(kServiceNotOffered));
    });
    return;
  }
  const BluezSnapshot& snapshot = c->bus().current();
  const std::set<std::string> paths = servicePaths(snapshot, device->path, service);
  for (const auto& [path, characteristic] : snapshot.characteristics) {
    if (!characteristicOf(characteristic, paths)) continue;
    const BleUuid uuid = shortUuid(characteristic.uuid);
    if (!passes(characteristics, uuid)) continue;
    // Keeps the existing entry, and with it a value read earlier. Several characteristics with the
    // same UUID are therefore listed once.
    if (findUuid(mine->characteristics, uuid) != mine->characteristics.end()) continue;
    mine->characteristics.push_back(BleCharacteristic{
        .uuid = uuid,
        .serviceUuid = service,
        .properties = characteristicProperties(characteristic.flags),
    });
  }
  // A copy, since the list may change before the posted answer runs.
  const BleService answer = *mine;
  post([answer](BlePeripheralDelegate& delegate, BlePeripheral& self) {
    delegate.peripheralDidDiscoverCharacteristics(self, answer, std::nullopt);
  });
}

// Finds the D-Bus object behind a discovered characteristic and asks BlueZ for its value. The
// reply is stored in the discovered list and reported together with the characteristic.
void BluezPeripheral::readValue(const BleUuid& service, const BleUuid& characteristic) {
  if (link != Link::connected) return;
  BluezCentral* c = central();
  const BluezDevice* device = c ? c->deviceOf(*this) : nullptr;
  std::optional<std::string> objectPath;
  auto mine = findUuid(discovered_, service);
  // Both levels must have been discovered on this link, even if BlueZ already knows the object.
  if (device && mine != discovered_.end() &&
      findUuid(mine->characteristics, characteristic) != mine->characteristics.end()) {
    const BluezSnapshot& snapshot = c->bus().current();
    const std::set<std::string> paths = servicePaths(snapshot, device->path, service);
    for (const auto& [path, candidate] : snapshot.characteristics) {
      // If several objects share the UUIDs, the first one in the snapshot's order is read.
      if (characteristicOf(candidate, paths) && shortUuid(candidate.uuid) == characteristic) {
        objectPath = path;
        break;
      }
    }
  }
  // Covers a missing device, an undiscovered service or characteristic, and an object that has
  // left the snapshot.
  if (!objectPath) {
    const BleCharacteristic answer{.uuid = characteristic, .serviceUuid = service};
    post([answer](BlePeripheralDelegate& delegate, BlePeripheral& self) {
      delegate.peripheralDidUpdateValue(self, answer, std::string(kCharacteristicNotOffered));
    });
    return;
  }
  std::weak_ptr<BluezPeripheral> weak = weak_from_this();
  const std::uint64_t read = attempt;
  c->bus().call(
      *objectPath, kGattCharacteristicInterface, "ReadValue", {QVariantMap{}},
      [weak, read, service, characteristic](const QDBusMessage& reply) {
        auto self = weak.lock();
        // A reply for an ended link is dropped, even if the device has been connected again since.
        if (!self || self->attempt != read || self->link != Link::connected) return;
        // Looked up again rather than captured, because the lists may have grown or been cleared
        // while the call ran, which would leave old iterators invalid.
        auto owner = findUuid(self->discovered_, service);
        if (owner == self->discovered_.end()) return;
        auto seen = findUuid(owner->characteristics, characteristic);
        if (seen == owner->characteristics.end()) return;
        BleError error;
        if (reply.type() == QDBusMessage::ErrorMessage) {
          error = errorText(reply);
        } else if (reply.arguments().isEmpty() ||
                   reply.arguments().constFirst().metaType() != QMetaType::fromType<QByteArray>()) {
          error = "The device answered the read with no value.";
        } else {
          seen->value = bytesOf(reply.arguments().constFirst().toByteArray());
        }
        // After a failed read this still holds the value of an earlier successful one, so the
        // delegate has to look at the error first.
        const BleCharacteristic answer = *seen;
        self->post([answer, error](BlePeripheralDelegate& delegate, BlePeripheral& peripheral) {
          delegate.peripheralDidUpdateValue(peripheral, answer, error);
        });
      });
}

}  // namespace

// Translates the device's known properties into the advertisement fields that delegates receive. A
// property that is missing or empty gets no key at all, so a receiver can tell absent from
// present.
AdvertisementData advertisementData(const BluezDevice& device) {
  AdvertisementData data;
  if (device.name && !device.name->empty()) {
    data[std::string(AdvertisementKey::localName)] = *device.name;
  }
  if (!device.manufacturerData.empty()) {
    // The result has room for one manufacturer entry, so the first in the container's order is
    // used when there are several.
    const auto& [company, bytes] = *device.manufacturerData.begin();
    // The company number is put back in front of the data, low byte first as in the advertisement
    // itself: 0x1234 with data 01 02 becomes 34 12 01 02.
    Bytes payload{static_cast<std::uint8_t>(company & 0xFF),
                  static_cast<std::uint8_t>(company >> 8)};
    payload.insert(payload.end(), bytes.begin(), bytes.end());
    data[std::string(AdvertisementKey::manufacturerData)] = std::move(payload);
  }
  if (!device.serviceData.empty()) {
    ServiceDataMap services;
    // Keyed by short UUID; if two entries shorten to the same key, the later one replaces the
    // earlier.
    for (const auto& [uuid, bytes] : device.serviceData) services[shortUuid(uuid)] = bytes;
    data[std::string(AdvertisementKey::serviceData)] = std::move(services);
  }
  if (!device.uuids.empty()) {
    UuidList list;
    for (const std::string& uuid : device.uuids) list.uuids.push_back(shortUuid(uuid));
    data[std::string(AdvertisementKey::serviceUUIDs)] = std::move(list);
  }
  if (device.txPower) {
    data[std::string(AdvertisementKey::txPowerLevel)] =
        Number{static_cast<double>(*device.txPower)};
  }
  return data;
}

// Keeps references to the runtime and the bus and passes them to each central, so the runtime must
// outlive the centrals. `linkSignal` may be null, in which case signal reads are answered with an
// error.
BluezCentralFactory::BluezCentralFactory(Runtime& runtime, BluezBus& bus,
                                         HciLinkSignal* linkSignal)
    : runtime_(runtime), bus_(bus), linkSignal_(linkSignal) {}

BluezCentralFactory::~BluezCentralFactory() = default;

// Each call creates a separate central with its own scan, peripherals and delegate; they share the
// bus, which keeps the holds on links.
std::unique_ptr<BleCentral> BluezCentralFactory::makeCentral(BleCentralDelegate* delegate) {
  return std::make_unique<BluezCentral>(runtime_, bus_, linkSignal_, delegate);
}

}  // namespace veltrow
