/*
 * Answers HID registry queries by computing the list of services from the radio's links at the
 * current time, so nothing has to be updated when a keypad comes or goes. A service id is derived
 * from the keypad and its link number, and watches, opened devices and key delivery all rest on
 * it. The world announces arrivals, watches then pass their owner the services it has not yet
 * seen, and deliverKey calls the handler that open() stored. Watches and key blocks share a small
 * state block with SimHid, so neither side needs the other to still exist.
 */
#include "platform/sim/sim_hid.h"

#include <algorithm>
#include <set>

#include "model/text.h"

namespace veltrow {
namespace {

// "d4-3a-2c-10-00-01", as the registry writes a Bluetooth address.
std::string registryAddress(std::string_view address) {
  std::string out = lower(address);
  std::replace(out.begin(), out.end(), ':', '-');
  return out;
}

HidProperties keypadProperties(const SimKeypad& keypad) {
  const bool classic = keypad.entry.kind == ScenarioKeypadKind::classic;
  HidProperties p{
      {std::string(HidProperty::transport),
       std::string(classic ? "Bluetooth" : "BluetoothLowEnergy")},
      {std::string(HidProperty::primaryUsagePage), std::int64_t{kHidPageGenericDesktop}},
      // Classic keypads present themselves as keypads, the LE ones as keyboards.
      {std::string(HidProperty::primaryUsage),
       std::int64_t{classic ? kHidUsageKeypad : kHidUsageKeyboard}},
      {std::string(HidProperty::deviceAddress), registryAddress(keypad.entry.address)},
      {std::string(HidProperty::product), keypad.entry.name},
      {"VendorID", std::int64_t{SimKeypadInfo::vendor}},
      {"ProductID", std::int64_t{SimKeypadInfo::product}},
      {"SerialNumber", keypad.serialNumber},
  };
  // The same identifier under which the simulated Bluetooth LE stack lists this keypad, so a
  // client can match the HID service to its peripheral.
  if (!classic) {
    p[std::string(HidProperty::physicalDeviceUniqueID)] = keypad.entry.peripheral.text();
  }
  return p;
}

// Carries no device address, unlike every keypad entry.
HidProperties internalKeyboard() {
  return {
      {std::string(HidProperty::transport), std::string("SPI")},
      {std::string(HidProperty::primaryUsagePage), std::int64_t{kHidPageGenericDesktop}},
      {std::string(HidProperty::primaryUsage), std::int64_t{kHidUsageKeyboard}},
      {std::string(HidProperty::product), std::string("Internal Keyboard")},
  };
}

}  // namespace

// What watches and key blocks share with the input layer, so that either may outlive the other.
struct SimHid::Shared {
  SimHid* hid = nullptr;  // none once the input layer is gone
  std::vector<Watch*> watches;
  int keyBlocks = 0;
};

// Remembers the ids it has handed out, so each service is given to its owner once. It is listed in
// `watches` for exactly as long as it lives.
class SimHid::Watch final : public HidArrivalWatch {
 public:
  Watch(std::shared_ptr<Shared> shared, std::function<void()> onArrival)
      : shared_(std::move(shared)),
        onArrival_(std::move(onArrival)),
        alive_(std::make_shared<bool>(true)) {
    shared_->watches.push_back(this);
  }
  ~Watch() override { std::erase(shared_->watches, this); }

  // The first call returns everything attached, the internal keyboard included; later calls return
  // only new ids. A keypad that reconnected has a new id and is returned again, while one that
  // came and went between two calls is missed. Empty once the input layer is gone.
  std::vector<HidService> take() override {
    std::vector<HidService> fresh;
    if (shared_->hid == nullptr) return fresh;
    for (HidService& service : shared_->hid->servicesAt(shared_->hid->clock_.elapsed())) {
      if (given_.insert(service.id).second) fresh.push_back(std::move(service));
    }
    return fresh;
  }

  // The callback is posted, never made from inside the call, and is skipped if the watch has been
  // destroyed by then. The weak reference is tested before `this` is used.
  void announce(Runtime& runtime) {
    std::weak_ptr<bool> alive = alive_;
    runtime.postToMain([this, alive] {
      if (alive.expired()) return;
      // Copied: the callback may destroy this watch.
      const std::function<void()> notify = onArrival_;
      if (notify) notify();
    });
  }

 private:
  std::shared_ptr<Shared> shared_;
  std::function<void()> onArrival_;
  std::set<HidServiceID> given_;
  std::shared_ptr<bool> alive_;
};

// Blocks are counted, so they may overlap: with two alive, destroying one leaves key events
// blocked until the other goes too.
class SimHid::KeyBlock final : public HidKeyEventBlock {
 public:
  explicit KeyBlock(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {
    ++shared_->keyBlocks;
  }
  ~KeyBlock() override { --shared_->keyBlocks; }

 private:
  std::shared_ptr<Shared> shared_;
};

SimHid::SimHid(const SimRadio& radio, const SimClock& clock)
    : radio_(radio), clock_(clock), shared_(std::make_shared<Shared>()) {
  shared_->hid = this;
}

SimHid::~SimHid() {
  // Watches that live on see this and return nothing from take().
  shared_->hid = nullptr;
}

// Gives each keypad a range of 0x100000 ids and each link one id within it. Index 0, link 0 gives
// 0x200100001; index 1, link 2 gives 0x200200003. Ranges stay apart while the link number is below
// 0xFFFFF, and all ids lie above that of the internal keyboard.
HidServiceID SimHid::serviceID(const SimKeypad& keypad, std::size_t link) {
  return 0x200000000ull + (static_cast<HidServiceID>(keypad.index) + 1) * 0x100000ull + link + 1;
}

std::optional<HidServiceID> SimHid::service(const SimKeypad& keypad) const {
  const std::optional<std::size_t> link = radio_.link(keypad, clock_.elapsed());
  if (!link) return std::nullopt;
  return serviceID(keypad, *link);
}

std::vector<HidService> SimHid::servicesAt(double t) const {
  std::vector<HidService> out{HidService{kInternalKeyboard, internalKeyboard()}};
  for (const SimKeypad& keypad : radio_.keypads()) {
    if (const auto link = radio_.link(keypad, t)) {
      out.push_back(HidService{serviceID(keypad, *link), keypadProperties(keypad)});
    }
  }
  return out;
}

std::optional<std::vector<HidService>> SimHid::services() {
  return servicesAt(clock_.elapsed());
}

std::uint64_t SimHid::registryGeneration() const {
  return radio_.registryGeneration(clock_.elapsed());
}

// Does not call back for services already attached; the owner gets those by calling take().
std::unique_ptr<HidArrivalWatch> SimHid::watchArrivals(std::function<void()> onArrival) {
  return std::make_unique<Watch>(shared_, std::move(onArrival));
}

void SimHid::announceArrivals() {
  // Copied: an announcement may add or remove watches before it runs.
  const std::vector<Watch*> watches = shared_->watches;
  for (Watch* watch : watches) watch->announce(clock_.runtime());
}

// Rebuilds the id from the current link, so an id from an earlier link no longer matches after a
// reconnect.
bool SimHid::present(HidServiceID service) const {
  if (service == kInternalKeyboard) return true;
  const double t = clock_.elapsed();
  return std::any_of(radio_.keypads().begin(), radio_.keypads().end(),
                     [&](const SimKeypad& keypad) {
                       const auto link = radio_.link(keypad, t);
                       return link && serviceID(keypad, *link) == service;
                     });
}

// Refuses an absent service or an empty handler. Opening a service again replaces its pages and
// handler.
bool SimHid::open(HidServiceID service, const std::vector<std::uint32_t>& usagePages,
                  HidValueHandler onValue) {
  if (!present(service) || !onValue) return false;
  open_[service] = OpenDevice{usagePages, std::move(onValue)};
  return true;
}

void SimHid::close(HidServiceID service) {
  open_.erase(service);
}

// A grant made here lasts until setListenAccess changes it; with granting switched off, the
// present setting is returned unchanged.
bool SimHid::requestListenAccess() {
  if (grantOnRequest_) accessGranted_ = true;
  return accessGranted_;
}

std::unique_ptr<HidKeyEventBlock> SimHid::blockApplicationKeyEvents() {
  return std::make_unique<KeyBlock>(shared_);
}

bool SimHid::keyEventsBlocked() const {
  return shared_->keyBlocks > 0;
}

// An entry in `open_` outlives its keypad's link, hence the check for presence as well. A keypad
// opened as 0x200100001 that reconnects as 0x200100002 gets no keys until the new id is opened.
bool SimHid::deliverKey(HidServiceID service, bool down, std::uint32_t usage) {
  const auto it = open_.find(service);
  if (it == open_.end() || !present(service)) return false;
  const auto& pages = it->second.pages;
  if (std::find(pages.begin(), pages.end(), kHidPageKeyboard) == pages.end()) return false;
  const HidValue value{service,          clock_.runtime().uptime(),
                       kHidPageKeyboard, usage,
                       down ? 1 : 0,     Bytes{static_cast<std::uint8_t>(down ? 1 : 0)}};
  // Copied: the handler may close the device.
  const HidValueHandler handler = it->second.handler;
  // Runs inside this call, so the handler has finished before true is returned.
  handler(kHidSuccess, value);
  return true;
}

}  // namespace veltrow
