/*
 * Keeps an in-memory registry of HID services and plays the system's part towards code that lists,
 * watches and opens them. A test adds a service, which queues it on each live watch and then
 * notifies them; the code under test takes the queue, opens the device with a set of usage pages,
 * and receives the values the test sends. Changes to the registry raise a generation number, so a
 * caller can compare it before and after a listing. Watches and key blocks point back to the fake
 * and hold a weak token that tells them whether it still exists.
 */
#include "support/fake_hid.h"

#include <algorithm>
#include <utility>

namespace veltrow {

// Registers itself by raw pointer on construction and unregisters on destruction. If the fake has
// gone first, the token has expired and the destructor leaves the dangling `hid_` alone.
class FakeHid::Watch final : public HidArrivalWatch {
 public:
  Watch(FakeHid* hid, std::function<void()> onArrival, std::vector<HidService> present)
      : hid_(hid),
        alive_(hid->alive_),
        onArrival_(std::move(onArrival)),
        pending_(std::move(present)) {
    hid_->watches_.push_back(this);
  }
  ~Watch() override {
    if (alive_.expired()) return;
    auto& watches = hid_->watches_;
    watches.erase(std::remove(watches.begin(), watches.end(), this), watches.end());
  }

  // Empties the queue as it hands it over, so a second call without a new arrival gives an empty
  // list.
  std::vector<HidService> take() override { return std::exchange(pending_, {}); }

  void arrived(const HidService& service) { pending_.push_back(service); }
  void forget(HidServiceID id) {
    std::erase_if(pending_, [id](const HidService& s) { return s.id == id; });
  }
  const std::function<void()>& onArrival() const { return onArrival_; }

 private:
  FakeHid* hid_;
  std::weak_ptr<bool> alive_;
  std::function<void()> onArrival_;
  std::vector<HidService> pending_;
};

class FakeHid::KeyBlock final : public HidKeyEventBlock {
 public:
  explicit KeyBlock(FakeHid* hid) : hid_(hid), alive_(hid->alive_) { ++hid_->keyBlocks_; }
  ~KeyBlock() override {
    if (!alive_.expired()) --hid_->keyBlocks_;
  }

 private:
  FakeHid* hid_;
  std::weak_ptr<bool> alive_;
};

// `alive_` is the last member declared and so the first destroyed: a watch or block owned by a
// stored handler already finds it expired while the other members are torn down.
FakeHid::FakeHid(const Runtime* clock) : clock_(clock), alive_(std::make_shared<bool>(true)) {}

FakeHid::~FakeHid() = default;

HidProperties FakeHid::bluetoothKeypad(std::string_view address, std::optional<std::string> product,
                                       std::optional<std::string> peripheralID) {
  HidProperties properties{
      {std::string(HidProperty::transport), std::string("Bluetooth")},
      {std::string(HidProperty::primaryUsagePage), std::int64_t{kHidPageGenericDesktop}},
      {std::string(HidProperty::primaryUsage), std::int64_t{kHidUsageKeyboard}},
      {std::string(HidProperty::deviceAddress), std::string(address)},
  };
  if (product) properties[std::string(HidProperty::product)] = *product;
  if (peripheralID) properties[std::string(HidProperty::physicalDeviceUniqueID)] = *peripheralID;
  return properties;
}

HidServiceID FakeHid::add(HidProperties properties) {
  const HidServiceID id = nextID_++;
  registry_[id] = std::move(properties);
  ++generation_;
  const HidService service{id, registry_[id]};
  // Copied: a watcher may end its own or another watch from its callback.
  const std::vector<Watch*> watches = watches_;
  // Queues on every watch before any callback runs, so a callback that takes from another watch
  // already finds the service there.
  for (Watch* watch : watches) watch->arrived(service);
  for (Watch* watch : watches) {
    // Compares the pointer without following it, as an earlier callback may have destroyed this
    // watch.
    if (std::find(watches_.begin(), watches_.end(), watch) == watches_.end()) continue;
    // `auto` copies the function, which keeps it alive if the callback destroys its own watch.
    if (auto notify = watch->onArrival()) notify();
  }
  return id;
}

// Also drops the service from queues not yet taken, so a watcher never takes one that is already
// gone. An unknown id leaves the generation as it was.
void FakeHid::remove(HidServiceID id) {
  if (registry_.erase(id) == 0) return;
  ++generation_;
  open_.erase(id);
  for (Watch* watch : watches_) watch->forget(id);
}

void FakeHid::setProperty(HidServiceID id, std::string key, HidPropertyValue value) {
  const auto it = registry_.find(id);
  if (it == registry_.end()) return;
  it->second[std::move(key)] = std::move(value);
  ++generation_;
}

// Affects later calls to `open`; a device already open stays open.
void FakeHid::setOpenable(HidServiceID id, bool openable) {
  if (openable) {
    unopenable_.erase(id);
  } else {
    unopenable_.insert(id);
  }
}

std::chrono::steady_clock::time_point FakeHid::stampNow() const {
  return clock_ != nullptr ? clock_->uptime() : std::chrono::steady_clock::time_point{};
}

bool FakeHid::send(const HidValue& value, std::int32_t result) {
  const auto it = open_.find(value.service);
  if (it == open_.end()) return false;
  const auto& pages = it->second.pages;
  if (std::find(pages.begin(), pages.end(), value.usagePage) == pages.end()) return false;
  // Copied: the handler may close this very device.
  const HidValueHandler handler = it->second.handler;
  if (handler) handler(result, value);
  return true;
}

bool FakeHid::sendKey(HidServiceID id, std::chrono::steady_clock::time_point stamp,
                      std::uint32_t usagePage, std::uint32_t usage, std::uint8_t byte) {
  return send(HidValue{.service = id,
                       .timestamp = stamp,
                       .usagePage = usagePage,
                       .usage = usage,
                       .integerValue = byte,
                       .bytes = Bytes{byte}});
}

bool FakeHid::keyDown(HidServiceID id, std::chrono::steady_clock::time_point stamp,
                      std::uint32_t usagePage, std::uint32_t usage) {
  return sendKey(id, stamp, usagePage, usage, 1);
}

bool FakeHid::keyUp(HidServiceID id, std::chrono::steady_clock::time_point stamp,
                    std::uint32_t usagePage, std::uint32_t usage) {
  return sendKey(id, stamp, usagePage, usage, 0);
}

bool FakeHid::keyDown(HidServiceID id, std::uint32_t usagePage, std::uint32_t usage) {
  return keyDown(id, stampNow(), usagePage, usage);
}

bool FakeHid::keyUp(HidServiceID id, std::uint32_t usagePage, std::uint32_t usage) {
  return keyUp(id, stampNow(), usagePage, usage);
}

std::vector<std::uint32_t> FakeHid::inputPages(HidServiceID id) const {
  const auto it = open_.find(id);
  return it == open_.end() ? std::vector<std::uint32_t>{} : it->second.pages;
}

std::optional<std::vector<HidService>> FakeHid::services() {
  ++listings_;
  if (!listable_) return std::nullopt;
  // One-shot: a caller that read generation 5 before this listing reads 6 after it, and a repeated
  // listing stays at 6. A refused listing returns earlier and leaves the change pending.
  if (changeDuringListing_) {
    changeDuringListing_ = false;
    ++generation_;
  }
  std::vector<HidService> out;
  out.reserve(registry_.size());
  for (const auto& [id, properties] : registry_) out.push_back(HidService{id, properties});
  return out;
}

// Services already present start in the queue without a call to `onArrival`, so the caller has to
// take once by itself to see them.
std::unique_ptr<HidArrivalWatch> FakeHid::watchArrivals(std::function<void()> onArrival) {
  if (!watchAvailable_) return nullptr;
  std::vector<HidService> present;
  for (const auto& [id, properties] : registry_) present.push_back(HidService{id, properties});
  return std::make_unique<Watch>(this, std::move(onArrival), std::move(present));
}

bool FakeHid::open(HidServiceID service, const std::vector<std::uint32_t>& usagePages,
                   HidValueHandler onValue) {
  // Counts refused attempts too. Opening an open device again replaces its pages and handler.
  ++openCalls_;
  if (!registry_.contains(service) || unopenable_.contains(service)) return false;
  open_[service] = OpenDevice{usagePages, std::move(onValue)};
  return true;
}

void FakeHid::close(HidServiceID service) {
  open_.erase(service);
}

bool FakeHid::requestListenAccess() {
  ++accessRequests_;
  if (grantOnRequest_) accessGranted_ = true;
  return accessGranted_;
}

// Blocks are counted, so they may overlap: with two held, releasing one leaves the count at 1 and
// key events still blocked.
std::unique_ptr<HidKeyEventBlock> FakeHid::blockApplicationKeyEvents() {
  return std::make_unique<KeyBlock>(this);
}

}  // namespace veltrow
