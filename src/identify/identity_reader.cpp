#include "identify/identity_reader.h"

#include <algorithm>
#include <vector>

#include "identify/device_identity.h"

namespace veltrow {

IdentityReader::IdentityReader(Runtime& runtime, BleCentralFactory& factory,
                               std::function<void()> onChange)
    : runtime_(runtime), factory_(factory), onChange_(std::move(onChange)) {}

IdentityReader::~IdentityReader() {
  release();
}

void IdentityReader::changed() {
  if (onChange_) onChange_();
}

void IdentityReader::start(const Uuid& identifier) {
  if (reading()) return;
  target_ = identifier;
  fields_.clear();
  incomplete_ = false;
  phase_ = Phase::connecting;
  status_ = kConnecting;
  if (manager_) {
    manager_->setDelegate(nullptr);
    releaseLater(runtime_, std::move(manager_));
  }
  manager_ = factory_.makeCentral(this);
  if (!manager_) {
    // A platform without a Bluetooth LE stack: the read could never end otherwise.
    finish(kUnavailable);
    return;
  }
  const std::uint64_t read = ++read_;
  // The timer belongs to this reader and dies with it; the read number keeps a limit from an
  // earlier read from ending this one.
  timeout_ = runtime_.startTimer(kTimeLimit, false, [this, read] {
    if (read == read_ && manager_) finish(kTimedOut);
  });
  changed();
}

void IdentityReader::cancel() {
  if (reading()) finish(kCancelled);
}

void IdentityReader::release() {
  // Only cancelled here: finish may run inside this timer's own action.
  if (timeout_) timeout_->cancel();
  if (manager_) manager_->setDelegate(nullptr);
  if (device_) {
    device_->setDelegate(nullptr);
    if (manager_ && manager_->state() == BleState::poweredOn) manager_->cancelConnection(device_);
  }
  device_.reset();
  // finish may run inside one of this central's own callbacks.
  releaseLater(runtime_, std::move(manager_));
  target_.reset();
  pending_.clear();
}

void IdentityReader::finish(std::string_view message) {
  release();
  phase_ = Phase::idle;
  status_ = message;
  changed();
}

void IdentityReader::centralDidUpdateState(BleCentral& central) {
  if (!isCurrent(central) || !target_) return;
  switch (central.state()) {
    case BleState::unknown:
    case BleState::resetting:
      return;
    case BleState::poweredOn: {
      if (device_) return;
      const std::vector<BlePeripheralPtr> found = central.retrievePeripherals({*target_});
      if (found.empty()) {
        finish(kUnknownDevice);
        return;
      }
      device_ = found.front();
      central.connect(device_);
      return;
    }
    case BleState::unsupported:
    case BleState::unauthorized:
    case BleState::poweredOff:
      finish(kUnavailable);
      return;
  }
}

void IdentityReader::centralDidConnect(BleCentral& central, const BlePeripheralPtr& peripheral) {
  if (!isCurrent(central) || !isDevice(*peripheral)) return;
  phase_ = Phase::reading;
  status_ = kReading;
  device_->setDelegate(this);
  device_->discoverServices(std::vector<BleUuid>{DeviceIdentity::service});
  changed();
}

void IdentityReader::centralDidFailToConnect(BleCentral& central,
                                             const BlePeripheralPtr& peripheral,
                                             const BleError& error) {
  if (!isCurrent(central) || !isDevice(*peripheral)) return;
  finish(error ? std::string_view(*error) : kRefused);
}

void IdentityReader::centralDidDisconnect(BleCentral& central, const BlePeripheralPtr& peripheral,
                                          const BleError& error) {
  if (!isCurrent(central) || !isDevice(*peripheral)) return;
  finish(error ? std::string_view(*error) : kLinkLost);
}

void IdentityReader::peripheralDidDiscoverServices(BlePeripheral& peripheral,
                                                   const BleError& error) {
  if (!manager_ || !isDevice(peripheral)) return;
  if (error) {
    finish(*error);
    return;
  }
  const std::vector<BleService> services = peripheral.services();
  const bool offered = std::any_of(services.begin(), services.end(), [](const BleService& s) {
    return s.uuid == DeviceIdentity::service;
  });
  if (!offered) {
    finish(kNoService);
    return;
  }
  peripheral.discoverCharacteristics(DeviceIdentity::characteristics(), DeviceIdentity::service);
}

void IdentityReader::peripheralDidDiscoverCharacteristics(BlePeripheral& peripheral,
                                                          const BleService& service,
                                                          const BleError& error) {
  if (!manager_ || !isDevice(peripheral)) return;
  if (error) {
    finish(*error);
    return;
  }
  const std::vector<BleUuid>& wanted = DeviceIdentity::characteristics();
  std::vector<BleUuid> readable;
  for (const BleCharacteristic& c : service.characteristics) {
    if (!c.readable() || std::find(wanted.begin(), wanted.end(), c.uuid) == wanted.end()) continue;
    if (std::find(readable.begin(), readable.end(), c.uuid) == readable.end()) {
      readable.push_back(c.uuid);
    }
  }
  if (readable.empty()) {
    finish(kNoReadableFields);
    return;
  }
  pending_ = std::set<BleUuid>(readable.begin(), readable.end());
  for (const BleUuid& uuid : readable) peripheral.readValue(service.uuid, uuid);
}

void IdentityReader::peripheralDidUpdateValue(BlePeripheral& peripheral,
                                              const BleCharacteristic& characteristic,
                                              const BleError& error) {
  if (!manager_ || !isDevice(peripheral)) return;
  if (pending_.erase(characteristic.uuid) == 0) return;
  if (error || !characteristic.value) {
    incomplete_ = true;
  } else {
    std::map<std::string, std::string> decoded =
        DeviceIdentity::fields(characteristic.uuid, *characteristic.value);
    if (decoded.empty()) {
      incomplete_ = true;
    } else {
      for (auto& [label, value] : decoded) fields_[label] = std::move(value);
      changed();
    }
  }
  if (pending_.empty()) finish(incomplete_ ? kIncomplete : kDone);
}

}  // namespace veltrow
