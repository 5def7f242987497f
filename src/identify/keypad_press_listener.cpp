#include "identify/keypad_press_listener.h"

#include <algorithm>

#include <fmt/format.h>

#include "model/accessory.h"
#include "model/text.h"

namespace veltrow {
namespace {

const std::string* textProperty(const HidProperties& properties, std::string_view key) {
  const auto it = properties.find(key);
  return it == properties.end() ? nullptr : std::get_if<std::string>(&it->second);
}

const std::int64_t* integerProperty(const HidProperties& properties, std::string_view key) {
  const auto it = properties.find(key);
  return it == properties.end() ? nullptr : std::get_if<std::int64_t>(&it->second);
}

}  // namespace

// Publishes a change of `slotID` or `message` once the operation that made it is over, so the
// sheet redraws once per operation and never for a value that stayed the same.
class KeypadPressListener::Publication {
 public:
  explicit Publication(KeypadPressListener& listener)
      : listener_(listener), slot_(listener.slotID_), message_(listener.message_) {}
  ~Publication() { listener_.publish(slot_, message_); }
  Publication(const Publication&) = delete;
  Publication& operator=(const Publication&) = delete;

 private:
  KeypadPressListener& listener_;
  std::optional<int> slot_;
  std::string message_;
};

KeypadPressListener::KeypadPressListener(Runtime& runtime, HidInput& hid)
    : runtime_(runtime), hid_(hid) {}

KeypadPressListener::~KeypadPressListener() {
  // Left armed, the devices and timers would call back into a destroyed listener.
  onChange_ = nullptr;
  release();
}

void KeypadPressListener::publish(const std::optional<int>& oldSlot,
                                  const std::string& oldMessage) {
  if (oldSlot == slotID_ && oldMessage == message_) return;
  if (auto notify = onChange_) notify();
}

void KeypadPressListener::setMessage(std::string text) {
  Publication publication(*this);
  message_ = std::move(text);
}

void KeypadPressListener::start(int slot, PressHandler onPress) {
  Publication publication(*this);
  release();

  if (!hid_.listenAccessGranted() && !hid_.requestListenAccess()) {
    message_ = kPermissionMessage;
    return;
  }

  arrivals_ = hid_.watchArrivals([this] {
    // A keypad that wakes and connects while listening is opened too.
    if (arrivals_) attach();
  });
  if (!arrivals_) {
    message_ = kWatchFailedMessage;
    return;
  }

  onPress_ = std::move(onPress);
  slotID_ = slot;
  armedAt_ = runtime_.uptime();
  attach();
  message_ = fmt::format(
      "Press and release a key on the physical keypad for Keypad {}. If it was asleep, press "
      "again after it connects.",
      slot);
  localKeys_ = hid_.blockApplicationKeyEvents();
  timer_ = runtime_.startTimer(kGiveUpSeconds, false, [this] { giveUp(); });
}

void KeypadPressListener::stop() {
  Publication publication(*this);
  release();
}

void KeypadPressListener::release() {
  timer_.reset();
  localKeys_.reset();
  onPress_ = nullptr;
  slotID_.reset();
  pressed_.reset();
  arrivals_.reset();
  // Moved out first: closing must not meet a map that is still being walked.
  const auto opened = std::move(identities_);
  identities_.clear();
  for (const auto& [service, identity] : opened) hid_.close(service);
}

void KeypadPressListener::giveUp() {
  Publication publication(*this);
  if (!pressed_) message_ = kNoPressMessage;
  release();
}

void KeypadPressListener::attach() {
  visitKeypads(arrivals_->take(), [this](const HidService& service, const std::string& address,
                                         const std::string& name) {
    if (identities_.contains(service.id)) return;
    const bool opened = hid_.open(service.id, {kHidPageKeyboard, kHidPageConsumer},
                                  [this](std::int32_t result, const HidValue& value) {
                                    if (result == kHidSuccess) receive(value);
                                  });
    if (!opened) return;
    identities_[service.id] = KeypadIdentity{address, name};
  });
}

void KeypadPressListener::receive(const HidValue& value) {
  if (!slotID_ || !hid_.applicationActive() || value.timestamp < armedAt_) return;
  const auto it = identities_.find(value.service);
  if (it == identities_.end()) return;

  const bool keyDown =
      std::any_of(value.bytes.begin(), value.bytes.end(), [](std::uint8_t b) { return b != 0; });
  if (keyDown) {
    if (pressed_ || !onPress_) return;
    Publication publication(*this);
    pressed_ = value.service;
    // Copied and taken out first: the handler may stop or restart this listener.
    const KeypadIdentity identity = it->second;
    PressHandler handler = std::move(onPress_);
    onPress_ = nullptr;
    message_ = handler(identity.address, identity.name);
    return;
  }

  if (pressed_ == value.service) {
    // Listening ends shortly after the identified key comes up, so its release is still kept
    // from the windows.
    timer_.reset();
    timer_ = runtime_.startTimer(kReleaseSeconds, false, [this] { stop(); });
  }
}

std::optional<KeypadIdentity> KeypadPressListener::keypadIdentity(const HidProperties& properties) {
  const std::string* transport = textProperty(properties, HidProperty::transport);
  if (transport == nullptr || lower(*transport).find("bluetooth") == std::string::npos) {
    return std::nullopt;
  }
  const std::int64_t* page = integerProperty(properties, HidProperty::primaryUsagePage);
  if (page == nullptr || *page != kHidPageGenericDesktop) return std::nullopt;
  const std::int64_t* usage = integerProperty(properties, HidProperty::primaryUsage);
  if (usage == nullptr || (*usage != kHidUsageKeyboard && *usage != kHidUsageKeypad)) {
    return std::nullopt;
  }
  const std::string* address = textProperty(properties, HidProperty::deviceAddress);
  if (address == nullptr) return std::nullopt;
  std::string normalized = Accessory::normalizedAddress(*address);
  if (normalized.empty()) return std::nullopt;

  const std::string* product = textProperty(properties, HidProperty::product);
  return KeypadIdentity{std::move(normalized),
                        product != nullptr ? *product : std::string(kDefaultName)};
}

void KeypadPressListener::visitKeypads(const std::vector<HidService>& services,
                                       const KeypadVisitor& visit) {
  for (const HidService& service : services) {
    if (auto identity = keypadIdentity(service.properties)) {
      visit(service, identity->address, identity->name);
    }
  }
}

std::optional<AttachedKeypadMap> KeypadPressListener::attachedKeypads(HidInput& hid) {
  const std::uint64_t generation = hid.registryGeneration();
  const auto services = hid.services();
  if (!services) return std::nullopt;

  AttachedKeypadMap keypads;
  visitKeypads(*services, [&keypads](const HidService& service, const std::string& address,
                                     const std::string& name) {
    std::optional<Uuid> peripheralID;
    if (const std::string* text =
            textProperty(service.properties, HidProperty::physicalDeviceUniqueID)) {
      peripheralID = Uuid::parse(*text);
    }
    // A keypad exposes several services under one address; often only one of them carries
    // the identifier.
    if (!peripheralID) {
      if (const auto earlier = keypads.find(address); earlier != keypads.end()) {
        peripheralID = earlier->second.peripheralID;
      }
    }
    keypads[address] = AttachedKeypad{name, peripheralID};
  });

  // A listing taken while the registry changed may be missing keypads or hold gone ones.
  if (hid.registryGeneration() != generation) return std::nullopt;
  return keypads;
}

}  // namespace veltrow
