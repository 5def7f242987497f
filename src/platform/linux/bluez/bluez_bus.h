#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/linux/bluez/bluez_snapshot.h"

class QDBusServiceWatcher;
class QSocketNotifier;

namespace veltrow {

// BlueZ as this process sees it: one connection to the system bus, the objects of org.bluez
// followed through GetManagedObjects, InterfacesAdded/InterfacesRemoved and PropertiesChanged,
// and the asynchronous calls the centrals make. Nothing here blocks on a reply.
//
// Lives on the main thread, where every signal, reply and listener call arrives. The snapshot
// is changed there under a mutex, so the report and the cache can copy it from the serial
// queue and the pool with `snapshot()`; main-thread code reads `current()` without the lock,
// being the only writer.
//
// When org.bluez goes away (bluetoothd stopped or restarted) the snapshot empties and the
// objects are loaded again once the name is owned again.
class BluezBus final : public QObject {
  Q_OBJECT

 public:
  struct Change {
    enum class Kind {
      availability,   // loaded, lost or refused: everything may have changed
      adapter,        // an adapter appeared, changed or went away
      device,         // a device appeared or changed
      deviceRemoved,  // a device went away
      gatt,           // GATT services or characteristics appeared, changed or went away
    };
    Kind kind = Kind::availability;
    std::string path;
    std::set<std::string> properties;  // the properties that changed; all of them when added
    bool added = false;

    bool operator==(const Change&) const = default;
  };

  // Told of every change on the main thread, after the snapshot has taken it.
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void bluezChanged(const Change& change) = 0;
  };

  // Replies to `call`: a method return or an error message, on the main thread.
  using ReplyHandler = std::function<void(const QDBusMessage& reply)>;

  static constexpr int kLoadTimeoutMs = 10'000;
  // Long enough for a page timeout and a slow LE connection, which BlueZ answers itself.
  static constexpr int kCallTimeoutMs = 30'000;

  // Connects to the system bus, or to the bus at `busAddress` (a D-Bus address such as
  // "unix:path=/run/dbus/system_bus_socket") when one is given, and then loads BlueZ's
  // objects. The connection is made on a thread of its own, so not even that waits on the main
  // thread; until it is up the availability is `connecting`. Create on the main thread with a
  // QCoreApplication running.
  explicit BluezBus(std::optional<std::string> busAddress = std::nullopt);
  ~BluezBus() override;
  BluezBus(const BluezBus&) = delete;
  BluezBus& operator=(const BluezBus&) = delete;

  // Main thread: the live snapshot.
  const BluezSnapshot& current() const { return snapshot_; }
  // Any thread: a copy of the snapshot as it is now.
  BluezSnapshot snapshot() const;

  void addListener(Listener* listener);
  void removeListener(Listener* listener);

  // Calls `method` of `interface` on the BlueZ object at `path`. `onReply` (may be empty) runs
  // with the reply later, never from inside this call, and not at all once this object is gone.
  void call(const std::string& path, std::string_view interface, std::string_view method,
            const QVariantList& arguments, ReplyHandler onReply, int timeoutMs = kCallTimeoutMs);

  // Counted: discovery runs on the default adapter, with the filter {Transport "le",
  // DuplicateData true}, while at least one caller wants it.
  void beginDiscovery();
  void endDiscovery();

  // Connections the centrals of this process hold. `startedHere`: a central of this process
  // connected the device, which the system did not hold connected before. `releaseLink` gives
  // true when the last holder let go of a link started here, which is then the one to end.
  void holdLink(const std::string& devicePath, bool startedHere);
  bool releaseLink(const std::string& devicePath);
  // Whether any central of this process holds a link to the device.
  bool linkHeld(const std::string& devicePath) const { return holds_.contains(devicePath); }

  // Expires when this object goes: a central let go of later (releaseLater) may outlive it.
  std::weak_ptr<void> liveness() const { return alive_; }

 private Q_SLOTS:
  void onInterfacesAdded(const QDBusMessage& message);
  void onInterfacesRemoved(const QDBusMessage& message);
  void onPropertiesChanged(const QDBusMessage& message);
  void onServiceRegistered(const QString& name);
  void onServiceUnregistered(const QString& name);

 private:
  struct Hold {
    int holders = 0;
    bool startedHere = false;
  };

  void connected(const QDBusConnection& connection);
  void load();
  void setAvailability(BluezAvailability availability);
  void publish(const Change& change);
  void startDiscovery();
  // Applies one interface's properties to the object at `path`; false when nothing changed.
  std::optional<Change> apply(const std::string& path, const QString& interface,
                              const QVariantMap& changed, const QStringList& invalidated,
                              bool added);
  // Drops the objects at and below `path`; the caller holds the lock.
  void dropBelow(const std::string& path);

  // Main thread: takes the connection the connector thread made.
  void takeConnection();

  QString connectionName_;
  QDBusConnection connection_;
  // The connector thread hands its connection over under a std::mutex and wakes the main
  // thread with one byte in a pipe, not a posted Qt event: Qt's own locks are invisible to
  // ThreadSanitizer.
  std::mutex madeMutex_;
  std::optional<QDBusConnection> made_;
  int wake_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> wakeNotifier_;
  std::thread connector_;
  std::unique_ptr<QDBusServiceWatcher> watcher_;

  mutable std::mutex mutex_;  // guards writes to snapshot_ and every background read
  BluezSnapshot snapshot_;

  std::vector<Listener*> listeners_;
  std::uint64_t load_ = 0;  // counts loads, so that an older reply is known
  int scanners_ = 0;
  std::uint64_t discovery_ = 0;  // counts discovery starts and stops
  std::string discoveryAdapter_;
  std::map<std::string, Hold> holds_;
  // Devices that have been connected since BlueZ listed them: the ones it forgets when their
  // link ends are kept in the snapshot's `forgotten`, unless a central of this process opened
  // that link (`openedHere_`: a Device Information read of a device nearby, not a keypad's
  // own link).
  std::set<std::string> linked_;
  std::set<std::string> openedHere_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace veltrow
