#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/bytes.h"

namespace veltrow {

// Identifies one HID service in the system's device registry: stable for as long as the service
// exists and never given to another service during the run (the registry entry id where the
// platform has one), so a keypad that reconnects comes back under a new id.
using HidServiceID = std::uint64_t;

// One registry property value as the platform hands it over: text, integer or raw data. A
// property of any other type reaches the core as data.
using HidPropertyValue = std::variant<std::string, std::int64_t, Bytes>;
using HidProperties = std::map<std::string, HidPropertyValue, std::less<>>;

// The registry property keys the core reads. A backend fills them with raw values; what they
// mean is decided in the core.
namespace HidProperty {
// Text naming the link, such as "Bluetooth", "BluetoothLowEnergy" or "USB".
inline constexpr std::string_view transport = "Transport";
// Integers: the device's main usage page and usage.
inline constexpr std::string_view primaryUsagePage = "PrimaryUsagePage";
inline constexpr std::string_view primaryUsage = "PrimaryUsage";
// Text: the Bluetooth address as the platform writes it ("aa-bb-cc-dd-ee-ff" or with colons).
inline constexpr std::string_view deviceAddress = "DeviceAddress";
// Text: the product name.
inline constexpr std::string_view product = "Product";
// Text: the Bluetooth LE peripheral identifier of the same device, as a UUID.
inline constexpr std::string_view physicalDeviceUniqueID = "PhysicalDeviceUniqueID";
}  // namespace HidProperty

// Usage pages and usages the core looks at.
inline constexpr std::uint32_t kHidPageGenericDesktop = 0x01;
inline constexpr std::uint32_t kHidUsageKeyboard = 0x06;
inline constexpr std::uint32_t kHidUsageKeypad = 0x07;
inline constexpr std::uint32_t kHidPageKeyboard = 0x07;
inline constexpr std::uint32_t kHidPageConsumer = 0x0C;

// A HID service in the registry with the properties it had when it was listed.
struct HidService {
  HidServiceID id = 0;
  HidProperties properties;

  bool operator==(const HidService&) const = default;
};

// One input value of an opened device.
struct HidValue {
  HidServiceID service = 0;  // the service the device was opened from
  // When the device produced it, on the host clock of `Runtime::uptime()`.
  std::chrono::steady_clock::time_point timestamp{};
  std::uint32_t usagePage = 0;
  std::uint32_t usage = 0;
  std::int64_t integerValue = 0;
  Bytes bytes;  // the value's raw bytes; may be empty

  bool operator==(const HidValue&) const = default;
};

// The result code that comes with an input value; anything else is a failed delivery.
inline constexpr std::int32_t kHidSuccess = 0;

using HidValueHandler = std::function<void(std::int32_t result, const HidValue& value)>;

// Watches the registry for HID services that appear. Destroying it ends the notifications.
class HidArrivalWatch {
 public:
  virtual ~HidArrivalWatch() = default;
  // The services matched since the last call; the first call gives every service already
  // present. Taking them re-arms the notification.
  virtual std::vector<HidService> take() = 0;
};

// While this handle lives, key down, key up and modifier-change events do not reach the
// application's own windows.
class HidKeyEventBlock {
 public:
  virtual ~HidKeyEventBlock() = default;
};

// The system's HID input layer, as key-press identification and the list of attached keypads
// need it. Every callback runs on the main thread, never from inside the call that set it up.
class HidInput {
 public:
  virtual ~HidInput() = default;

  // Every HID service in the registry with its properties, or none when the services cannot be
  // listed. Reads the registry only; opens nothing.
  virtual std::optional<std::vector<HidService>> services() = 0;
  // Advances whenever the registry changes. A listing taken while the registry changed finds it
  // different from the value read just before the listing.
  virtual std::uint64_t registryGeneration() const = 0;

  // Starts watching for new HID services; `onArrival` is called when `take()` has something
  // new. None when the watch cannot be set up.
  virtual std::unique_ptr<HidArrivalWatch> watchArrivals(std::function<void()> onArrival) = 0;

  // Opens the device of `service` for input limited to `usagePages` (for example
  // {kHidPageKeyboard, kHidPageConsumer}) and delivers its values to `onValue` until `close`.
  // False when the device cannot be created or opened.
  virtual bool open(HidServiceID service, const std::vector<std::uint32_t>& usagePages,
                    HidValueHandler onValue) = 0;
  // No value reaches the handler of `service` after this. Closing a service that is not open
  // does nothing.
  virtual void close(HidServiceID service) = 0;

  // Whether the user has already allowed this application to read input (Input Monitoring).
  virtual bool listenAccessGranted() = 0;
  // Asks the user for that permission; true when it is granted.
  virtual bool requestListenAccess() = 0;

  // Whether this application is the active one, receiving the user's key presses.
  virtual bool applicationActive() const = 0;
  // Keeps key events from the application's windows while the handle lives.
  virtual std::unique_ptr<HidKeyEventBlock> blockApplicationKeyEvents() = 0;
};

}  // namespace veltrow
