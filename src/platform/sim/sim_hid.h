#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/sim/sim_clock.h"
#include "platform/sim/sim_radio.h"
#include "seams/hid_input.h"

namespace veltrow {

// The HID input layer of the simulated room. The registry is a function of time: the
// computer's internal keyboard (not a Bluetooth one) and one service for every keypad while it
// is connected, with the properties the real registry gives a Bluetooth keyboard ("Transport"
// "Bluetooth" for a classic keypad, "BluetoothLowEnergy" with "PhysicalDeviceUniqueID" for a
// Bluetooth LE one, the address written in lower case with hyphens). A keypad that reconnects
// comes back under a new service id.
//
// Main thread only: opened devices, watches and key blocks are plain members without locks.
// Callbacks are posted or come from the world's timers, never from inside the call that set
// them up.
class SimHid final : public HidInput {
 public:
  static constexpr HidServiceID kInternalKeyboard = 0x100000100;

  SimHid(const SimRadio& radio, const SimClock& clock);
  ~SimHid() override;
  SimHid(const SimHid&) = delete;
  SimHid& operator=(const SimHid&) = delete;

  // The service id of the keypad during its link number `link`.
  static HidServiceID serviceID(const SimKeypad& keypad, std::size_t link);
  // The keypad's service right now; none while it is not attached.
  std::optional<HidServiceID> service(const SimKeypad& keypad) const;

  // Tells every arrival watch that services may have appeared. Called by the world when a
  // keypad connects.
  void announceArrivals();
  // Delivers a key going down (`down`, one byte 1) or up (one byte 0) on the keyboard page to
  // the opened device of `service`, stamped with the runtime's uptime. False when that service
  // is gone or not open for keyboard input.
  bool deliverKey(HidServiceID service, bool down, std::uint32_t usage);

  // Input Monitoring: whether it is granted, and what asking for it does.
  void setListenAccess(bool granted) { accessGranted_ = granted; }
  void setGrantOnRequest(bool grant) { grantOnRequest_ = grant; }
  void setApplicationActive(bool active) { active_ = active; }
  bool keyEventsBlocked() const;
  bool isOpen(HidServiceID service) const { return open_.contains(service); }

  // HidInput
  std::optional<std::vector<HidService>> services() override;
  std::uint64_t registryGeneration() const override;
  std::unique_ptr<HidArrivalWatch> watchArrivals(std::function<void()> onArrival) override;
  bool open(HidServiceID service, const std::vector<std::uint32_t>& usagePages,
            HidValueHandler onValue) override;
  void close(HidServiceID service) override;
  bool listenAccessGranted() override { return accessGranted_; }
  bool requestListenAccess() override;
  bool applicationActive() const override { return active_; }
  std::unique_ptr<HidKeyEventBlock> blockApplicationKeyEvents() override;

  // The registry as it is at run time `t`, in service id order.
  std::vector<HidService> servicesAt(double t) const;

 private:
  class Watch;
  class KeyBlock;
  struct Shared;
  struct OpenDevice {
    std::vector<std::uint32_t> pages;
    HidValueHandler handler;
  };

  // Whether the registry holds `service` right now; the same test as looking it up in
  // `servicesAt`, without building the properties.
  bool present(HidServiceID service) const;

  const SimRadio& radio_;
  const SimClock& clock_;
  std::shared_ptr<Shared> shared_;
  std::map<HidServiceID, OpenDevice> open_;
  bool accessGranted_ = true;
  bool grantOnRequest_ = true;
  bool active_ = true;
};

}  // namespace veltrow
