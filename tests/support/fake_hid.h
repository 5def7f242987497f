#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "seams/hid_input.h"
#include "seams/runtime.h"

namespace veltrow {

// A scriptable HID layer: a registry of services with properties, devices that deliver the
// values a test sends, arrivals, a registry that changes during a listing, the Input Monitoring
// permission and the application's active state. Single-threaded; callbacks run synchronously
// from the test action that causes them (`add`, `send`), never from the call that set them up.
class FakeHid final : public HidInput {
 public:
  // `clock` stamps values sent without a time stamp; it may be null when every value is stamped.
  explicit FakeHid(const Runtime* clock = nullptr);
  ~FakeHid() override;
  FakeHid(const FakeHid&) = delete;
  FakeHid& operator=(const FakeHid&) = delete;

  // The properties a Bluetooth keypad has in the registry. `product` and `peripheralID` are
  // left out when none.
  static HidProperties bluetoothKeypad(std::string_view address,
                                       std::optional<std::string> product = "Scoring Keypad",
                                       std::optional<std::string> peripheralID = std::nullopt);

  // --- Registry -------------------------------------------------------------------------------
  // Adds a service and announces it to every arrival watch. Ids are never reused.
  HidServiceID add(HidProperties properties);
  // Removes a service; an opened device of it delivers nothing more.
  void remove(HidServiceID id);
  void setProperty(HidServiceID id, std::string key, HidPropertyValue value);
  // When false, `services()` gives none.
  void setListable(bool listable) { listable_ = listable; }
  // The next listing sees the registry change while it is taken.
  void changeRegistryDuringNextListing() { changeDuringListing_ = true; }

  // --- Failures -------------------------------------------------------------------------------
  // When false, `watchArrivals` gives none.
  void setWatchAvailable(bool available) { watchAvailable_ = available; }
  // When false, the device of `id` cannot be opened.
  void setOpenable(HidServiceID id, bool openable);

  // --- Permission and application -------------------------------------------------------------
  void setAccessGranted(bool granted) { accessGranted_ = granted; }
  // What a request does: grant (true) or leave it refused (false).
  void setGrantOnRequest(bool grant) { grantOnRequest_ = grant; }
  std::size_t accessRequests() const { return accessRequests_; }
  void setApplicationActive(bool active) { active_ = active; }

  // --- Input ----------------------------------------------------------------------------------
  // Delivers `value` to the handler of its service when that device is open and its input
  // matches the value's usage page. True when a handler got it.
  bool send(const HidValue& value, std::int32_t result = kHidSuccess);
  // A key going down (one byte 1) or coming up (one byte 0) on the keyboard page by default.
  bool keyDown(HidServiceID id, std::chrono::steady_clock::time_point stamp,
               std::uint32_t usagePage = kHidPageKeyboard, std::uint32_t usage = 0x04);
  bool keyUp(HidServiceID id, std::chrono::steady_clock::time_point stamp,
             std::uint32_t usagePage = kHidPageKeyboard, std::uint32_t usage = 0x04);
  // The same, stamped with the clock's current uptime.
  bool keyDown(HidServiceID id, std::uint32_t usagePage = kHidPageKeyboard,
               std::uint32_t usage = 0x04);
  bool keyUp(HidServiceID id, std::uint32_t usagePage = kHidPageKeyboard,
             std::uint32_t usage = 0x04);

  // --- Observation ----------------------------------------------------------------------------
  bool isOpen(HidServiceID id) const { return open_.contains(id); }
  std::size_t openDevices() const { return open_.size(); }
  std::size_t openCalls() const { return openCalls_; }
  // The usage pages an open device was limited to; empty when it is not open.
  std::vector<std::uint32_t> inputPages(HidServiceID id) const;
  std::size_t arrivalWatches() const { return watches_.size(); }
  bool keyEventsBlocked() const { return keyBlocks_ > 0; }
  std::size_t listings() const { return listings_; }

  // HidInput
  std::optional<std::vector<HidService>> services() override;
  std::uint64_t registryGeneration() const override { return generation_; }
  std::unique_ptr<HidArrivalWatch> watchArrivals(std::function<void()> onArrival) override;
  bool open(HidServiceID service, const std::vector<std::uint32_t>& usagePages,
            HidValueHandler onValue) override;
  void close(HidServiceID service) override;
  bool listenAccessGranted() override { return accessGranted_; }
  bool requestListenAccess() override;
  bool applicationActive() const override { return active_; }
  std::unique_ptr<HidKeyEventBlock> blockApplicationKeyEvents() override;

 private:
  class Watch;
  class KeyBlock;
  struct OpenDevice {
    std::vector<std::uint32_t> pages;
    HidValueHandler handler;
  };

  std::chrono::steady_clock::time_point stampNow() const;
  bool sendKey(HidServiceID id, std::chrono::steady_clock::time_point stamp,
               std::uint32_t usagePage, std::uint32_t usage, std::uint8_t byte);

  const Runtime* clock_;
  std::map<HidServiceID, HidProperties> registry_;
  std::set<HidServiceID> unopenable_;
  std::map<HidServiceID, OpenDevice> open_;
  std::vector<Watch*> watches_;
  HidServiceID nextID_ = 0x100000001;
  std::uint64_t generation_ = 1;
  std::size_t keyBlocks_ = 0;
  std::size_t openCalls_ = 0;
  std::size_t listings_ = 0;
  std::size_t accessRequests_ = 0;
  bool listable_ = true;
  bool changeDuringListing_ = false;
  bool watchAvailable_ = true;
  bool accessGranted_ = true;
  bool grantOnRequest_ = false;
  bool active_ = true;
  std::shared_ptr<bool> alive_;
};

}  // namespace veltrow
