/*
 * Keeps a live copy of the objects BlueZ publishes on D-Bus and carries calls to them. A helper
 * thread opens the connection and wakes the main thread through a pipe; signals are then
 * subscribed, a watcher follows the service name, and a full load fills the snapshot. Signals pass
 * through `apply` or the removal handler, which edit the snapshot under `mutex_` and release it
 * before listeners are told. Counters mark loads and discovery starts, so a late reply that
 * belongs to an earlier state is ignored. Discovery and links are counted per holder, and both
 * counts are touched on the main thread without a lock.
 */
#include "platform/linux/bluez/bluez_bus.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QSocketNotifier>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "platform/linux/bluez/bluez_properties.h"

namespace veltrow {
namespace {

const QString kObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Passes the length along, because a string_view need not end in a null character.
QString q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Converted once: each signal and call compares or sends them.
const QString kServiceName = q(kBluezService);
const QString kAdapterName = q(kAdapterInterface);
const QString kDeviceName = q(kDeviceInterface);
const QString kBatteryName = q(kBatteryInterface);
const QString kGattServiceName = q(kGattServiceInterface);
const QString kGattCharacteristicName = q(kGattCharacteristicInterface);

// QtDBus keeps connections in a process-wide table by name, and connecting under a name in use
// returns the existing connection. The counter gives each bus its own: "veltrow-bluez-0", then
// "veltrow-bluez-1". Atomic, so two callers never get the same number.
QString uniqueConnectionName() {
  static std::atomic<int> counter{0};
  return QStringLiteral("veltrow-bluez-%1").arg(counter.fetch_add(1));
}

// Runs on the connector thread. A failed connect still returns an object, so the failure shows
// only when `connected` asks isConnected().
QDBusConnection openConnection(const std::optional<std::string>& address, const QString& name) {
  if (address) return QDBusConnection::connectToBus(QString::fromStdString(*address), name);
  return QDBusConnection::connectToBus(QDBusConnection::SystemBus, name);
}

// The object at `root` or one inside it.
bool below(std::string_view path, std::string_view root) {
  return path == root || insidePath(path, root);
}

// For a device seen for the first time: each property sent counts as changed, even one whose value
// equals the default of a new entry.
std::set<std::string> allNames(const QVariantMap& properties) {
  std::set<std::string> names;
  for (auto it = properties.constBegin(); it != properties.constEnd(); ++it) {
    names.insert(it.key().toStdString());
  }
  return names;
}

}  // namespace

BluezBus::BluezBus(std::optional<std::string> busAddress)
    : connectionName_(uniqueConnectionName()), connection_(QString()) {
  // Non-blocking, so a read on the main thread can never stall it; close-on-exec, so a child
  // process does not inherit the pipe.
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    // Without a way back to the main thread the bus is never reached.
    wake_[0] = wake_[1] = -1;
    setAvailability(BluezAvailability::noBus);
    return;
  }
  // Watching starts before the thread does, but the order is not critical: a byte already written
  // stays in the pipe until the event loop sees it.
  wakeNotifier_ = std::make_unique<QSocketNotifier>(wake_[0], QSocketNotifier::Read);
  connect(wakeNotifier_.get(), &QSocketNotifier::activated, this, &BluezBus::takeConnection);
  // Address and name are moved or copied in, so the thread uses this object only for `made_`, its
  // mutex and the pipe. The destructor joins the thread before it touches any of these.
  connector_ = std::thread([this, busAddress = std::move(busAddress), name = connectionName_] {
    QDBusConnection connection = openConnection(busAddress, name);
    {
      // Stored before the byte is written: whoever reads the byte finds `made_` filled.
      std::lock_guard lock(madeMutex_);
      made_ = std::move(connection);
    }
    const char byte = 1;
    while (::write(wake_[1], &byte, 1) < 0 && errno == EINTR) {
    }
  });
}

void BluezBus::takeConnection() {
  char byte = 0;
  while (::read(wake_[0], &byte, 1) < 0 && errno == EINTR) {
  }
  // There is one handover per bus, so the notifier has nothing more to wait for.
  wakeNotifier_->setEnabled(false);
  std::optional<QDBusConnection> connection;
  {
    std::lock_guard lock(madeMutex_);
    // Swapped out so that `connected` runs without the lock and `made_` keeps no extra reference
    // to the connection.
    connection.swap(made_);
  }
  if (connection) connected(*connection);
}

void BluezBus::connected(const QDBusConnection& connection) {
  if (!connection.isConnected()) {
    setAvailability(BluezAvailability::noBus);
    return;
  }
  connection_ = connection;
  const QString& service = kServiceName;
  // Subscribed before the first load, so that no change falls between the two.
  connection_.connect(service, QStringLiteral("/"), kObjectManager,
                      QStringLiteral("InterfacesAdded"), this,
                      SLOT(onInterfacesAdded(QDBusMessage)));
  connection_.connect(service, QStringLiteral("/"), kObjectManager,
                      QStringLiteral("InterfacesRemoved"), this,
                      SLOT(onInterfacesRemoved(QDBusMessage)));
  // An empty path matches every object: property changes are sent by the adapter, device or GATT
  // object itself, not by "/". The slot takes the whole message because the object's path is read
  // from it.
  connection_.connect(service, QString(), kProperties, QStringLiteral("PropertiesChanged"), this,
                      SLOT(onPropertiesChanged(QDBusMessage)));
  // Both directions are needed: losing the name empties the snapshot, gaining it starts a new
  // load.
  watcher_ = std::make_unique<QDBusServiceWatcher>(
      service, connection_,
      QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration);
  connect(watcher_.get(), &QDBusServiceWatcher::serviceRegistered, this,
          &BluezBus::onServiceRegistered);
  connect(watcher_.get(), &QDBusServiceWatcher::serviceUnregistered, this,
          &BluezBus::onServiceUnregistered);
  // An error reply leaves `noService` or `accessDenied`; a later registration of the name loads
  // again.
  load();
}

BluezBus::~BluezBus() {
  // First of all, so that holders of `liveness()` find it expired before anything is taken down.
  alive_.reset();
  // Waits for a connection still being made; it is closed below with the others.
  if (connector_.joinable()) connector_.join();
  {
    std::lock_guard lock(madeMutex_);
    made_.reset();
  }
  // The notifier goes before its descriptor is closed, or it would be watching a closed one, or a
  // reused number.
  wakeNotifier_.reset();
  for (const int fd : wake_) {
    if (fd >= 0) ::close(fd);
  }
  // Pending replies are children of this object and go with it, unanswered.
  watcher_.reset();
  if (scanners_ > 0 && !discoveryAdapter_.empty() && connection_.isConnected()) {
    // The discovery session ends with the connection anyway; stopping it first is polite.
    QDBusMessage stop = QDBusMessage::createMethodCall(
        kServiceName, q(discoveryAdapter_), kAdapterName, QStringLiteral("StopDiscovery"));
    // Sent without waiting for a reply, since no one is left to handle it.
    connection_.send(stop);
  }
  // Removes the name from QtDBus's table; the connection itself closes once the last reference,
  // `connection_`, goes too.
  QDBusConnection::disconnectFromBus(connectionName_);
}

BluezSnapshot BluezBus::snapshot() const {
  std::lock_guard lock(mutex_);
  return snapshot_;
}

// The pointer is borrowed: a listener must remove itself before it is destroyed. One added twice
// is told twice, and a single removal drops both entries.
void BluezBus::addListener(Listener* listener) {
  listeners_.push_back(listener);
}

void BluezBus::removeListener(Listener* listener) {
  std::erase(listeners_, listener);
}

void BluezBus::publish(const Change& change) {
  // Copied: a listener may add or remove listeners while it is told.
  const std::vector<Listener*> listeners = listeners_;
  for (Listener* listener : listeners) {
    // Looked up again before each call: if A, told first, removes and destroys B, B is skipped. A
    // listener added meanwhile first hears of the next change.
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) {
      listener->bluezChanged(change);
    }
  }
}

void BluezBus::call(const std::string& path, std::string_view interface, std::string_view method,
                    const QVariantList& arguments, ReplyHandler onReply, int timeoutMs) {
  QDBusMessage message =
      QDBusMessage::createMethodCall(kServiceName, q(path), q(interface), q(method));
  message.setArguments(arguments);
  // Without a bus the caller still gets an answer, a made-up Disconnected error. It is queued, not
  // called directly, to keep the promise that `onReply` never runs inside `call`; Qt drops it if
  // this object goes first.
  if (!connection_.isConnected()) {
    if (onReply) {
      const QDBusMessage failure = message.createErrorReply(
          QDBusError::Disconnected, QStringLiteral("The system bus cannot be reached."));
      QMetaObject::invokeMethod(
          this, [onReply = std::move(onReply), failure] { onReply(failure); },
          Qt::QueuedConnection);
    }
    return;
  }
  auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(message, timeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [onReply = std::move(onReply)](QDBusPendingCallWatcher* finished) {
            // Deleted later because this code runs inside the watcher's own signal.
            finished->deleteLater();
            if (onReply) onReply(finished->reply());
          });
}

// Replaces the snapshot with what GetManagedObjects lists. The captured number spots stale
// replies: if load 4 is under way when the service goes, `load_` becomes 5 and the reply to 4 is
// dropped.
void BluezBus::load() {
  const std::uint64_t load = ++load_;
  call(
      "/", kObjectManager.toStdString(), "GetManagedObjects", {},
      [this, load](const QDBusMessage& reply) {
        if (load != load_) return;
        if (reply.type() == QDBusMessage::ErrorMessage) {
          const QString name = reply.errorName();
          setAvailability(name == QLatin1String("org.freedesktop.DBus.Error.AccessDenied")
                              ? BluezAvailability::accessDenied
                              : BluezAvailability::noService);
          return;
        }
        // A reply without arguments, or one that cannot be read as objects, counts as no service.
        const auto objects = reply.arguments().isEmpty()
                                 ? std::nullopt
                                 : managedObjects(reply.arguments().constFirst());
        if (!objects) {
          setAvailability(BluezAvailability::noService);
          return;
        }
        {
          std::lock_guard lock(mutex_);
          snapshot_ = BluezSnapshot{};
        }
        linked_.clear();
        openedHere_.clear();
        // The changes `apply` returns are dropped here: the one `availability` change published at
        // the end tells listeners that everything may differ.
        for (const auto& [path, interfaces] : *objects) {
          for (const auto& [interface, properties] : interfaces) {
            apply(path.toStdString(), interface, properties, {}, true);
          }
        }
        setAvailability(BluezAvailability::ready);
      },
      kLoadTimeoutMs);
}

// Any state but `ready` also empties the snapshot and the bookkeeping tied to it. `scanners_`
// stays, since the callers still owe their `endDiscovery`.
void BluezBus::setAvailability(BluezAvailability availability) {
  {
    std::lock_guard lock(mutex_);
    snapshot_.availability = availability;
    if (availability != BluezAvailability::ready) {
      snapshot_.adapters.clear();
      snapshot_.devices.clear();
      snapshot_.services.clear();
      snapshot_.characteristics.clear();
      snapshot_.forgotten.clear();
    }
  }
  if (availability != BluezAvailability::ready) {
    linked_.clear();
    openedHere_.clear();
    // BlueZ forgot this client's discovery and connections with it.
    discoveryAdapter_.clear();
    holds_.clear();
  }
  // Published after the lock is released: the mutex is not recursive, so a listener calling
  // `snapshot()` under it would deadlock.
  publish(Change{Change::Kind::availability});
}

// `added` is true for a load or InterfacesAdded, which may create an entry, and false for
// PropertiesChanged, which may only update one. Gives nothing for other interfaces. Takes `mutex_`
// itself, so the caller must not hold it.
std::optional<BluezBus::Change> BluezBus::apply(const std::string& path, const QString& interface,
                                                const QVariantMap& changed,
                                                const QStringList& invalidated, bool added) {
  Change change;
  change.path = path;
  change.added = added;
  std::lock_guard lock(mutex_);
  if (interface == kAdapterName) {
    change.kind = Change::Kind::adapter;
    auto [it, fresh] = snapshot_.adapters.try_emplace(path);
    if (fresh && !added) {
      // A change of an adapter never announced: wait for its InterfacesAdded.
      snapshot_.adapters.erase(it);
      return std::nullopt;
    }
    it->second.path = path;
    change.properties = applyAdapterProperties(it->second, changed, invalidated);
  } else if (interface == kDeviceName || interface == kBatteryName) {
    change.kind = Change::Kind::device;
    // Battery properties arrive on the device's own path, so both interfaces fill the same entry
    // and are reported as a `device` change.
    auto [it, fresh] = snapshot_.devices.try_emplace(path);
    if (fresh && !added) {
      snapshot_.devices.erase(it);
      return std::nullopt;
    }
    it->second.path = path;
    change.properties = interface == kDeviceName
                            ? applyDeviceProperties(it->second, changed, invalidated)
                            : applyBatteryProperties(it->second, changed, invalidated);
    if (fresh) {
      change.properties = allNames(changed);
      snapshot_.forgotten.erase(path);  // listed again: the live device speaks for itself
    }
    // Only inserted here, never removed when Connected turns false. BlueZ may report the
    // disconnect before it removes the device, and the removal must still know that there was a
    // link.
    if (it->second.connected) linked_.insert(path);
  } else if (interface == kGattServiceName) {
    change.kind = Change::Kind::gatt;
    auto [it, fresh] = snapshot_.services.try_emplace(path);
    if (fresh && !added) {
      snapshot_.services.erase(it);
      return std::nullopt;
    }
    it->second.path = path;
    change.properties = applyGattServiceProperties(it->second, changed, invalidated);
  } else if (interface == kGattCharacteristicName) {
    change.kind = Change::Kind::gatt;
    auto [it, fresh] = snapshot_.characteristics.try_emplace(path);
    if (fresh && !added) {
      snapshot_.characteristics.erase(it);
      return std::nullopt;
    }
    it->second.path = path;
    change.properties = applyGattCharacteristicProperties(it->second, changed, invalidated);
  } else {
    return std::nullopt;
  }
  // A newly listed object is reported even without changed properties, since its appearance is
  // news in itself.
  if (change.properties.empty() && !added) return std::nullopt;
  return change;
}

// Removing a device or service path also takes the GATT entries beneath it. `linked_` and
// `openedHere_` are left to the caller.
void BluezBus::dropBelow(const std::string& path) {
  std::erase_if(snapshot_.adapters, [&](const auto& entry) { return below(entry.first, path); });
  std::erase_if(snapshot_.devices, [&](const auto& entry) { return below(entry.first, path); });
  std::erase_if(snapshot_.services, [&](const auto& entry) { return below(entry.first, path); });
  std::erase_if(snapshot_.characteristics,
                [&](const auto& entry) { return below(entry.first, path); });
}

void BluezBus::onInterfacesAdded(const QDBusMessage& message) {
  const QVariantList arguments = message.arguments();
  if (arguments.size() < 2) return;
  const std::string path = arguments.at(0).value<QDBusObjectPath>().path().toStdString();
  if (path.empty()) return;
  // One signal can bring several interfaces of an object; each gives its own change, published
  // before the next is applied.
  for (const auto& [interface, properties] : interfaceMap(arguments.at(1))) {
    if (auto change = apply(path, interface, properties, {}, true)) publish(*change);
  }
}

void BluezBus::onInterfacesRemoved(const QDBusMessage& message) {
  const QVariantList arguments = message.arguments();
  if (arguments.size() < 2) return;
  const std::string path = arguments.at(0).value<QDBusObjectPath>().path().toStdString();
  const QStringList interfaces = arguments.at(1).toStringList();
  if (path.empty()) return;
  // Collected under the lock and published after it, so listeners see the snapshot with the whole
  // removal done.
  std::vector<Change> changes;
  {
    std::lock_guard lock(mutex_);
    if (interfaces.contains(kAdapterName) && snapshot_.adapters.contains(path)) {
      // An unplugged adapter takes its devices along, whether or not each is announced.
      for (auto it = snapshot_.devices.begin(); it != snapshot_.devices.end();) {
        // A device belongs to the adapter if it names it or if its path lies under it; either is
        // enough.
        if (it->second.adapterPath != path && !below(it->first, path)) {
          ++it;
          continue;
        }
        // Recorded before the erase, which destroys the key that `it->first` refers to.
        changes.push_back(Change{Change::Kind::deviceRemoved, it->first});
        linked_.erase(it->first);
        openedHere_.erase(it->first);
        it = snapshot_.devices.erase(it);
      }
      std::erase_if(snapshot_.forgotten,
                    [&](const auto& entry) { return entry.second.adapterPath == path; });
      dropBelow(path);
      changes.push_back(Change{Change::Kind::adapter, path});
    }
    if (interfaces.contains(kDeviceName) && snapshot_.devices.contains(path)) {
      // A device that had a link and that BlueZ does not keep went with its link: its slot
      // is to read as dropped, not as missing from the report.
      const BluezDevice& device = snapshot_.devices.at(path);
      if (linked_.contains(path) && !openedHere_.contains(path) && !device.known() &&
          snapshot_.adapters.contains(device.adapterPath)) {
        // A copy, because `dropBelow` erases the entry that `device` refers to. Link state and
        // signal strength are cleared, as they no longer hold; the rest stays as last seen.
        BluezDevice last = device;
        last.connected = false;
        last.servicesResolved = false;
        last.rssi.reset();
        snapshot_.forgotten[path] = std::move(last);
      }
      linked_.erase(path);
      openedHere_.erase(path);
      dropBelow(path);
      changes.push_back(Change{Change::Kind::deviceRemoved, path});
    } else if (interfaces.contains(kBatteryName)) {
      // Only the battery went: the device stays listed, and a change is sent only if a level was
      // known.
      if (auto it = snapshot_.devices.find(path); it != snapshot_.devices.end()) {
        if (it->second.battery) {
          it->second.battery.reset();
          changes.push_back(Change{Change::Kind::device, path, {"Percentage"}});
        }
      }
    }
    if (interfaces.contains(kGattServiceName) && snapshot_.services.contains(path)) {
      dropBelow(path);
      changes.push_back(Change{Change::Kind::gatt, path});
    }
    // If the device or service was removed first, its characteristics are already gone; erase then
    // gives 0 and no second change is sent.
    if (interfaces.contains(kGattCharacteristicName) && snapshot_.characteristics.erase(path) > 0) {
      changes.push_back(Change{Change::Kind::gatt, path});
    }
  }
  for (const Change& change : changes) publish(change);
}

void BluezBus::onPropertiesChanged(const QDBusMessage& message) {
  const QVariantList arguments = message.arguments();
  if (arguments.size() < 2) return;
  const QString interface = arguments.at(0).toString();
  const QVariantMap changed = propertyMap(arguments.at(1));
  // The arguments are the interface, the changed values and the names of properties invalidated
  // without a value; a missing third one counts as none.
  const QStringList invalidated =
      arguments.size() > 2 ? arguments.at(2).toStringList() : QStringList{};
  if (auto change = apply(message.path().toStdString(), interface, changed, invalidated, false)) {
    publish(*change);
  }
}

void BluezBus::onServiceRegistered(const QString&) {
  // Empties whatever is still held from the previous owner of the name before the new load begins.
  setAvailability(BluezAvailability::connecting);
  load();
}

void BluezBus::onServiceUnregistered(const QString&) {
  ++load_;  // a load under way belongs to the BlueZ that went away
  setAvailability(BluezAvailability::noService);
}

void BluezBus::beginDiscovery() {
  if (++scanners_ == 1) startDiscovery();
}

void BluezBus::endDiscovery() {
  // With two scanners the first end only lowers the count to 1 and the second stops discovery. An
  // end without a begin leaves the count at 0.
  if (scanners_ == 0 || --scanners_ > 0) return;
  // Outdates a filter reply still on its way, which would otherwise send StartDiscovery after the
  // StopDiscovery below.
  ++discovery_;
  if (discoveryAdapter_.empty()) return;
  call(discoveryAdapter_, kAdapterInterface, "StopDiscovery", {}, {});
  discoveryAdapter_.clear();
}

void BluezBus::startDiscovery() {
  const BluezAdapter* adapter = snapshot_.defaultAdapter();
  // Nothing is started without a ready service and a powered default adapter; `discoveryAdapter_`
  // is then not set here.
  if (snapshot_.availability != BluezAvailability::ready || !adapter || !adapter->powered) return;
  const std::uint64_t discovery = ++discovery_;
  const std::string path = adapter->path;
  // Set before the filter is answered, so an `endDiscovery` in between knows which adapter to
  // stop.
  discoveryAdapter_ = path;
  QVariantMap filter;
  filter.insert(QStringLiteral("Transport"), QStringLiteral("le"));
  filter.insert(QStringLiteral("DuplicateData"), true);
  // Started once the filter is in place, so the first advertisements already follow it; an
  // older BlueZ that refuses the filter still discovers.
  call(path, kAdapterInterface, "SetDiscoveryFilter", {filter},
       [this, discovery, path](const QDBusMessage&) {
         // The number catches a stop or a newer start. The path catches a lost service, which
         // clears `discoveryAdapter_` without moving the number.
         if (discovery != discovery_ || discoveryAdapter_ != path) return;
         call(path, kAdapterInterface, "StartDiscovery", {}, {});
       });
}

// `startedHere` sticks once any holder sets it. The `openedHere_` entry outlasts the release, so a
// removal that follows the disconnect still finds it.
void BluezBus::holdLink(const std::string& devicePath, bool startedHere) {
  Hold& hold = holds_[devicePath];
  ++hold.holders;
  hold.startedHere = hold.startedHere || startedHere;
  if (startedHere) openedHere_.insert(devicePath);
}

// If A started the link and B joined it, A's release gives false and B's, the last, gives true, so
// B ends it. An unknown path gives false, as after a service loss has cleared the holds.
bool BluezBus::releaseLink(const std::string& devicePath) {
  auto it = holds_.find(devicePath);
  if (it == holds_.end()) return false;
  if (--it->second.holders > 0) return false;
  const bool startedHere = it->second.startedHere;
  holds_.erase(it);
  return startedHere;
}

}  // namespace veltrow
