#include "platform/linux/evdev/evdev_input.h"

#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <libudev.h>
#include <linux/input.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <set>

#include "platform/linux/evdev/input_events.h"
#include "platform/linux/evdev/key_event_block.h"

namespace veltrow {
namespace {

bool isKeyboardLike(const InputNode& node) {
  return node.kind == InputKind::keyboard || node.kind == InputKind::keypad;
}

bool pathExists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}
bool pathReadable(const std::string& path) {
  return ::access(path.c_str(), R_OK) == 0;
}

std::string identity(const InputNode& node) {
  return node.event + '\n' + node.device + '\n' + node.uniq + '\n' + node.name;
}

}  // namespace

bool listenAccess(const std::vector<InputNode>& nodes,
                  const std::function<bool(const std::string&)>& exists,
                  const std::function<bool(const std::string&)>& readable) {
  bool anyNode = false;
  bool anyReadable = false;
  for (const InputNode& node : nodes) {
    if (!exists(node.node)) continue;
    anyNode = true;
    const bool canRead = readable(node.node);
    anyReadable = anyReadable || canRead;
    if (node.bluetooth() && isKeyboardLike(node) && !canRead) return false;
  }
  return !anyNode || anyReadable;
}

// Tells of devices coming and going: inotify on the node folder, and udev's own events when
// the system's devices are the ones listed.
class EvdevInput::ChangeWatcher {
 public:
  ChangeWatcher(const EvdevOptions& options, std::function<void()> onChange)
      : onChange_(std::move(onChange)) {
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ >= 0 &&
        ::inotify_add_watch(inotify_, options.devInput.c_str(),
                            IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO | IN_MOVED_FROM) < 0) {
      ::close(inotify_);
      inotify_ = -1;
    }
    if (inotify_ >= 0) {
      inotifyNotifier_ = std::make_unique<QSocketNotifier>(inotify_, QSocketNotifier::Read);
      QObject::connect(inotifyNotifier_.get(), &QSocketNotifier::activated, [this] { wake(); });
    }
    if (options.inputClass == "/sys/class/input") {
      udev_ = ::udev_new();
      monitor_ = udev_ ? ::udev_monitor_new_from_netlink(udev_, "udev") : nullptr;
      if (monitor_ &&
          ::udev_monitor_filter_add_match_subsystem_devtype(monitor_, "input", nullptr) == 0 &&
          ::udev_monitor_enable_receiving(monitor_) == 0) {
        udevNotifier_ = std::make_unique<QSocketNotifier>(::udev_monitor_get_fd(monitor_),
                                                          QSocketNotifier::Read);
        QObject::connect(udevNotifier_.get(), &QSocketNotifier::activated, [this] { wake(); });
      } else if (monitor_) {
        ::udev_monitor_unref(monitor_);
        monitor_ = nullptr;
      }
    }
  }

  ~ChangeWatcher() {
    inotifyNotifier_.reset();
    udevNotifier_.reset();
    if (inotify_ >= 0) ::close(inotify_);
    if (monitor_) ::udev_monitor_unref(monitor_);
    if (udev_) ::udev_unref(udev_);
  }

  bool active() const { return inotify_ >= 0 || monitor_ != nullptr; }

  // Takes every notification waiting; true when one was about an event device.
  bool drain() {
    bool changed = false;
    if (inotify_ >= 0) {
      alignas(inotify_event) char buffer[4096];
      for (;;) {
        const ssize_t n = ::read(inotify_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
          const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
          const std::string_view name = event->len > 0 ? std::string_view(event->name) : "";
          if (name.substr(0, 5) == "event" || (event->mask & IN_Q_OVERFLOW)) changed = true;
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
      }
    }
    if (monitor_) {
      while (udev_device* device = ::udev_monitor_receive_device(monitor_)) {
        ::udev_device_unref(device);
        changed = true;
      }
    }
    return changed;
  }

 private:
  void wake() {
    if (drain()) onChange_();
  }

  std::function<void()> onChange_;
  int inotify_ = -1;
  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
  std::unique_ptr<QSocketNotifier> inotifyNotifier_;
  std::unique_ptr<QSocketNotifier> udevNotifier_;
};

class EvdevInput::Watch final : public HidArrivalWatch {
 public:
  Watch(EvdevInput& input, std::function<void()> onArrival)
      : input_(input), alive_(input.alive_), onArrival_(std::move(onArrival)) {
    input_.watches_.push_back(this);
  }
  ~Watch() override {
    if (!alive_.expired()) std::erase(input_.watches_, this);
  }

  std::vector<HidService> take() override {
    std::vector<HidService> fresh;
    if (alive_.expired()) return fresh;
    const auto listed = input_.services();
    if (!listed) return fresh;
    std::set<HidServiceID> present;
    for (const HidService& service : *listed) {
      present.insert(service.id);
      if (delivered_.contains(service.id)) continue;
      // Left for a later notification until udev has given the node its permissions.
      if (!first_ && !input_.readable(service.id)) continue;
      delivered_.insert(service.id);
      fresh.push_back(service);
    }
    std::erase_if(delivered_, [&](HidServiceID id) { return !present.contains(id); });
    first_ = false;
    return fresh;
  }

  void notify() const {
    if (onArrival_) onArrival_();
  }

 private:
  EvdevInput& input_;
  std::weak_ptr<bool> alive_;
  std::function<void()> onArrival_;
  std::set<HidServiceID> delivered_;
  bool first_ = true;
};

// One opened node and what it delivers.
class EvdevInput::Reader : public std::enable_shared_from_this<Reader> {
 public:
  Reader(int fd, libevdev* device, InputEventDecoder decoder, HidValueHandler handler)
      : fd_(fd), device_(device), decoder_(std::move(decoder)), handler_(std::move(handler)) {}

  ~Reader() {
    if (notifier_) {
      notifier_->setEnabled(false);
      // It may be delivering the very activation that let this reader go.
      notifier_.release()->deleteLater();
    }
    if (device_) ::libevdev_free(device_);
    ::close(fd_);
  }

  void start() {
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    std::weak_ptr<Reader> weak = weak_from_this();
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [weak] {
      if (auto self = weak.lock()) self->readAvailable();
    });
  }

  void stop() {
    handler_ = nullptr;
    if (notifier_) notifier_->setEnabled(false);
  }

 private:
  void readAvailable() {
    const auto steadyNow = std::chrono::steady_clock::now();
    const auto systemNow = std::chrono::system_clock::now();
    if (device_) {
      unsigned flags = LIBEVDEV_READ_FLAG_NORMAL;
      while (handler_) {
        input_event event{};
        const int rc = ::libevdev_next_event(device_, flags, &event);
        if (rc == LIBEVDEV_READ_STATUS_SYNC) {
          // libevdev replays the state lost in the drop; the drop marker itself is no key.
          if (flags == LIBEVDEV_READ_FLAG_NORMAL) {
            flags = LIBEVDEV_READ_FLAG_SYNC;
            continue;
          }
          deliver(event, steadyNow, systemNow);
        } else if (rc == LIBEVDEV_READ_STATUS_SUCCESS) {
          deliver(event, steadyNow, systemNow);
        } else if (rc == -EAGAIN && flags == LIBEVDEV_READ_FLAG_SYNC) {
          flags = LIBEVDEV_READ_FLAG_NORMAL;
        } else {
          if (rc != -EAGAIN) ended();  // -ENODEV: the device went away
          break;
        }
      }
      return;
    }
    std::uint8_t buffer[sizeof(input_event) * 64];
    while (handler_) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n > 0) {
        stream_.append(buffer, static_cast<std::size_t>(n));
        while (handler_) {
          const auto event = stream_.next();
          if (!event) break;
          deliver(*event, steadyNow, systemNow);
        }
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // The end of a recorded stream, or a failed read: nothing more comes.
      if (n == 0 || errno != EAGAIN) ended();
      break;
    }
  }

  void deliver(const input_event& event, std::chrono::steady_clock::time_point steadyNow,
               std::chrono::system_clock::time_point systemNow) {
    const auto value = decoder_.decode(event, steadyNow, systemNow);
    if (!value || !handler_) return;
    // Copied: the handler may close this device.
    const HidValueHandler handler = handler_;
    handler(kHidSuccess, *value);
  }

  void ended() {
    if (notifier_) notifier_->setEnabled(false);
  }

  int fd_;
  libevdev* device_;
  InputEventDecoder decoder_;
  InputEventStream stream_;
  HidValueHandler handler_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

EvdevInput::EvdevInput(Runtime& runtime, EvdevOptions options)
    : runtime_(runtime), options_(std::move(options)), alive_(std::make_shared<bool>(true)) {
  watcher_ = std::make_unique<ChangeWatcher>(options_, [this] { changed(); });
}

EvdevInput::~EvdevInput() {
  alive_.reset();
  for (auto& [id, reader] : readers_) reader->stop();
  readers_.clear();
  watcher_.reset();
}

bool EvdevInput::watchingChanges() const {
  return watcher_ && watcher_->active();
}

void EvdevInput::changed() const {
  ++generation_;
  if (notifyPosted_ || watches_.empty()) return;
  notifyPosted_ = true;
  std::weak_ptr<bool> alive = alive_;
  runtime_.postToMain([this, alive] {
    if (alive.expired()) return;
    notifyPosted_ = false;
    // Copied: a watcher may end its own or another watch from its callback.
    const std::vector<Watch*> watches = watches_;
    for (Watch* watch : watches) {
      if (alive.expired()) return;
      if (std::find(watches_.begin(), watches_.end(), watch) != watches_.end()) watch->notify();
    }
  });
}

std::uint64_t EvdevInput::registryGeneration() const {
  if (watcher_ && watcher_->drain()) changed();
  return generation_;
}

std::optional<std::vector<HidService>> EvdevInput::services() {
  const auto listed = listInputNodes(options_.inputClass, options_.devInput);
  if (!listed) return std::nullopt;
  std::map<std::string, HidServiceID> ids;
  std::map<HidServiceID, InputNode> nodes;
  std::vector<HidService> services;
  services.reserve(listed->size());
  for (const InputNode& node : *listed) {
    const std::string key = identity(node);
    const auto known = ids_.find(key);
    const HidServiceID id = known != ids_.end() ? known->second : nextID_++;
    ids[key] = id;
    nodes[id] = node;
    services.push_back(HidService{id, hidProperties(node)});
  }
  ids_ = std::move(ids);
  nodes_ = std::move(nodes);
  return services;
}

bool EvdevInput::readable(HidServiceID service) const {
  const auto it = nodes_.find(service);
  return it != nodes_.end() && pathReadable(it->second.node);
}

std::unique_ptr<HidArrivalWatch> EvdevInput::watchArrivals(std::function<void()> onArrival) {
  if (!watchingChanges()) return nullptr;
  return std::make_unique<Watch>(*this, std::move(onArrival));
}

bool EvdevInput::open(HidServiceID service, const std::vector<std::uint32_t>& usagePages,
                      HidValueHandler onValue) {
  close(service);
  auto it = nodes_.find(service);
  if (it == nodes_.end()) return false;
  const int fd = ::open(it->second.node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  libevdev* device = nullptr;
  EventClock clock = EventClock::realtime;
  const int rc = ::libevdev_new_from_fd(fd, &device);
  if (rc == 0) {
    if (::libevdev_set_clock_id(device, CLOCK_MONOTONIC) == 0) clock = EventClock::monotonic;
  } else if (rc != -ENOTTY && rc != -EINVAL) {
    ::close(fd);
    return false;
  } else {
    device = nullptr;  // not an event device: a stream of recorded records
  }
  auto reader = std::make_shared<Reader>(fd, device, InputEventDecoder(service, usagePages, clock),
                                         std::move(onValue));
  reader->start();
  readers_[service] = std::move(reader);
  return true;
}

void EvdevInput::close(HidServiceID service) {
  const auto it = readers_.find(service);
  if (it == readers_.end()) return;
  const std::shared_ptr<Reader> reader = std::move(it->second);
  readers_.erase(it);
  reader->stop();
}

bool EvdevInput::listenAccessGranted() {
  const auto nodes = listInputNodes(options_.inputClass, options_.devInput);
  if (!nodes) return false;
  return listenAccess(*nodes, pathExists, pathReadable);
}

bool EvdevInput::requestListenAccess() {
  // Group membership is granted by the administrator, not asked for by an application.
  return listenAccessGranted();
}

bool EvdevInput::applicationActive() const {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return true;
  return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

std::unique_ptr<HidKeyEventBlock> EvdevInput::blockApplicationKeyEvents() {
  return std::make_unique<QtKeyEventBlock>();
}

}  // namespace veltrow
