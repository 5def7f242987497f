#include "radio/keypad_signal_reader.h"

#include <utility>

#include "model/valid_rssi.h"

namespace veltrow {

const std::vector<BleUuid>& KeypadSignalReader::services() {
  // Human interface device, battery, device information.
  static const std::vector<BleUuid> kServices{"1812", "180F", "180A"};
  return kServices;
}

KeypadSignalReader::KeypadSignalReader(Runtime& runtime, BleCentralFactory& factory,
                                       AttachedKeypads attachedKeypads)
    : runtime_(runtime), factory_(factory), attachedKeypads_(std::move(attachedKeypads)) {}

KeypadSignalReader::~KeypadSignalReader() {
  stop();
}

std::map<Uuid, std::string> KeypadSignalReader::requests() const {
  std::map<Uuid, std::string> out;
  for (const auto& [id, request] : requests_) out.emplace(id, request.address);
  return out;
}

void KeypadSignalReader::refresh(const std::set<std::string>& addresses) {
  selected_ = addresses;
  if (addresses.empty()) {
    stop();
    return;
  }
  if (!manager_) {
    // Reads start once the new central reports powered on.
    manager_ = factory_.makeCentral(this);
    return;
  }
  if (manager_->state() != BleState::poweredOn) return;
  const std::optional<AttachedKeypadMap> attached =
      attachedKeypads_ ? attachedKeypads_() : std::nullopt;
  if (!attached) return;

  // When two addresses name the same peripheral, the first in address order keeps it.
  std::map<Uuid, std::string> wanted;
  for (const std::string& address : addresses) {
    auto it = attached->find(address);
    if (it != attached->end() && it->second.peripheralID) {
      wanted.emplace(*it->second.peripheralID, address);
    }
  }

  const std::vector<BlePeripheralPtr> connected =
      manager_->retrieveConnectedPeripherals(services());
  std::set<std::string> present;
  for (const BlePeripheralPtr& peripheral : connected) {
    if (auto it = wanted.find(peripheral->identifier()); it != wanted.end()) {
      present.insert(it->second);
    }
  }

  std::erase_if(samples_, [&](const auto& entry) { return !present.contains(entry.first); });

  const auto now = runtime_.uptime();
  // A cancelled request stays listed until the disconnect or failure is reported, so that no
  // second read of the same peripheral starts meanwhile.
  std::vector<BlePeripheralPtr> abandoned;
  for (const auto& [id, request] : requests_) {
    const double age = std::chrono::duration<double>(now - request.started).count();
    if (!present.contains(request.address) || age > kRequestLimit) {
      abandoned.push_back(request.peripheral);
    }
  }
  for (const BlePeripheralPtr& peripheral : abandoned) manager_->cancelConnection(peripheral);

  for (const BlePeripheralPtr& peripheral : connected) {
    const Uuid id = peripheral->identifier();
    auto it = wanted.find(id);
    if (it == wanted.end() || requests_.contains(id)) continue;
    requests_.emplace(id, Request{it->second, peripheral, now});
    peripheral->setDelegate(this);
    manager_->connect(peripheral);
  }
}

std::optional<std::pair<int, TimePoint>> KeypadSignalReader::sample(const std::string& address,
                                                                    TimePoint at) const {
  auto it = samples_.find(address);
  if (it == samples_.end()) return std::nullopt;
  const double age = secondsBetween(it->second.date, at);
  if (age < 0 || age > kSampleAge) return std::nullopt;
  return std::pair{it->second.value, it->second.date};
}

void KeypadSignalReader::stop() {
  if (manager_) manager_->setDelegate(nullptr);
  const bool powered = manager_ && manager_->state() == BleState::poweredOn;
  const std::map<Uuid, Request> ending = std::exchange(requests_, {});
  for (const auto& [id, request] : ending) {
    request.peripheral->setDelegate(nullptr);
    if (powered) manager_->cancelConnection(request.peripheral);
  }
  samples_.clear();
  selected_.clear();
  // stop() may run inside one of this central's own callbacks.
  releaseLater(runtime_, std::move(manager_));
}

void KeypadSignalReader::centralDidUpdateState(BleCentral& central) {
  if (!isManager(central)) return;
  if (central.state() == BleState::poweredOn) {
    refresh(selected_);
    return;
  }
  // The links went with the power; nothing to cancel. The peripherals are let go so that
  // none of them calls back into this reader later.
  for (const auto& [id, request] : std::exchange(requests_, {})) {
    request.peripheral->setDelegate(nullptr);
  }
  samples_.clear();
}

void KeypadSignalReader::centralDidConnect(BleCentral& central,
                                           const BlePeripheralPtr& peripheral) {
  if (isManager(central)) {
    auto it = requests_.find(peripheral->identifier());
    if (it != requests_.end() && selected_.contains(it->second.address)) {
      peripheral->readRSSI();
      return;
    }
  }
  // A link nobody asked for here (a read dropped by a state change, or a report from another
  // central) is closed at once.
  central.cancelConnection(peripheral);
}

void KeypadSignalReader::centralDidFailToConnect(BleCentral& central,
                                                 const BlePeripheralPtr& peripheral,
                                                 const BleError&) {
  if (isManager(central)) requests_.erase(peripheral->identifier());
}

void KeypadSignalReader::centralDidDisconnect(BleCentral& central,
                                              const BlePeripheralPtr& peripheral, const BleError&) {
  if (isManager(central)) requests_.erase(peripheral->identifier());
}

void KeypadSignalReader::peripheralDidReadRSSI(BlePeripheral& peripheral, int rssi,
                                               const BleError& error) {
  auto it = requests_.find(peripheral.identifier());
  if (it == requests_.end() || it->second.peripheral.get() != &peripheral) return;
  const BlePeripheralPtr held = it->second.peripheral;
  const std::string& address = it->second.address;
  if (selected_.contains(address) && !error) {
    if (const std::optional<int> value = validRSSI(std::optional<int>{rssi})) {
      samples_[address] = Sample{*value, runtime_.now()};
    }
  }
  if (manager_) manager_->cancelConnection(held);
}

}  // namespace veltrow
