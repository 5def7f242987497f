#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/attached_keypad.h"
#include "seams/hid_input.h"
#include "seams/runtime.h"
#include "model/platform_texts.h"

namespace veltrow {

// A qualifying Bluetooth keypad as the registry describes it.
struct KeypadIdentity {
  std::string address;  // normalized Bluetooth address, never empty
  std::string name;     // product name, "Bluetooth keypad" when the registry gives none

  bool operator==(const KeypadIdentity&) const = default;
};

// Identifies a physical keypad by the first key that goes down on it after the listener is
// armed, and lists the keypads the system holds attached as input devices.
//
// Owned by the assignment sheet while it is open; every call and callback is on the main thread.
// Idle → listening (after a successful `start`) → identified (first press handled) → idle again
// 0.15 s after that keypad's key comes up, after 30 s without a press, or on `stop()`.
class KeypadPressListener {
 public:
  // Given the pressed keypad's normalized address and product name, returns the text to show.
  using PressHandler =
      std::function<std::string(const std::string& address, const std::string& name)>;
  using KeypadVisitor = std::function<void(const HidService& service, const std::string& address,
                                           const std::string& name)>;

  static constexpr double kGiveUpSeconds = 30.0;
  static constexpr double kReleaseSeconds = 0.15;

  static constexpr std::string_view kDefaultName = "Bluetooth keypad";
  static constexpr std::string_view kPermissionMessage = kPlatformTexts.inputPermission;
  static constexpr std::string_view kWatchFailedMessage =
      "Could not watch for Bluetooth keypads. Try again.";
  static constexpr std::string_view kNoPressMessage =
      "No key press received. Wake the keypad and try again.";

  KeypadPressListener(Runtime& runtime, HidInput& hid);
  // Releases the devices, timers and key-event block without publishing a change; an owner
  // that wants the message and state to settle calls `stop()` first.
  ~KeypadPressListener();
  KeypadPressListener(const KeypadPressListener&) = delete;
  KeypadPressListener& operator=(const KeypadPressListener&) = delete;

  // Arms the listener for slot `slot` (1 to 6). `onPress` is called once, for the first key
  // that goes down on an attached Bluetooth keypad, and its result becomes `message()`.
  // On a permission or setup failure the listener stays idle and `message()` says why.
  void start(int slot, PressHandler onPress);
  // Disarms and releases everything; `message()` keeps its text.
  void stop();

  // The slot being assigned while listening; none when idle.
  std::optional<int> slotID() const { return slotID_; }
  bool listening() const { return slotID_.has_value(); }
  // True once the first press has been handled, until the listener goes idle.
  bool identified() const { return pressed_.has_value(); }
  // Instruction or result text shown by the sheet; "" at first.
  const std::string& message() const { return message_; }
  // The sheet writes its own texts here (a cancelled press, a refused save).
  void setMessage(std::string text);
  // Called after `slotID()` or `message()` changed.
  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

  // The qualifying rule: a Bluetooth transport, the generic-desktop keyboard or keypad usage,
  // and a non-empty address. Example: {"Transport": "Bluetooth", "PrimaryUsagePage": 1,
  // "PrimaryUsage": 6, "DeviceAddress": "aa-bb-cc-dd-ee-ff"} gives ("AA:BB:CC:DD:EE:FF",
  // "Bluetooth keypad").
  static std::optional<KeypadIdentity> keypadIdentity(const HidProperties& properties);
  // Calls `visit` for every qualifying service, in the order given.
  static void visitKeypads(const std::vector<HidService>& services, const KeypadVisitor& visit);
  // The keypads attached right now, by normalized address; none when the services cannot be
  // listed or the registry changed while they were read. Opens nothing.
  static std::optional<AttachedKeypadMap> attachedKeypads(HidInput& hid);

 private:
  class Publication;

  void release();
  void attach();
  void receive(const HidValue& value);
  void giveUp();
  void publish(const std::optional<int>& oldSlot, const std::string& oldMessage);

  Runtime& runtime_;
  HidInput& hid_;

  std::optional<int> slotID_;
  std::string message_;
  std::map<HidServiceID, KeypadIdentity> identities_;  // the opened devices
  PressHandler onPress_;
  std::optional<HidServiceID> pressed_;
  std::chrono::steady_clock::time_point armedAt_{};
  std::unique_ptr<Timer> timer_;
  std::unique_ptr<HidKeyEventBlock> localKeys_;
  std::unique_ptr<HidArrivalWatch> arrivals_;
  std::function<void()> onChange_;
};

}  // namespace veltrow
