#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/evdev/input_registry.h"
#include "seams/hid_input.h"
#include "seams/runtime.h"

namespace veltrow {

// Where the input devices are described and where their nodes are.
struct EvdevOptions {
  std::filesystem::path inputClass = "/sys/class/input";
  std::filesystem::path devInput = "/dev/input";
};

// The HID input layer over the kernel's event devices.
//
// - Services: every "eventN" under `inputClass`, with the properties of `hidProperties`; a
//   Bluetooth keypad or keyboard (bus 0x0005 with keypad or letter keys) carries its address
//   from `uniq` and the peripheral identifier the BlueZ central gives the same device. A
//   service id is never given to another device during the run: a keypad that reconnects, even
//   under the same eventN, comes back under a new id.
// - Changes: inotify on `devInput`, and a udev monitor on the "input" subsystem when
//   `inputClass` is the system's own. `registryGeneration` also takes changes not yet
//   delivered, so a listing taken while a device came or went is known as such.
// - Arrivals: a watch's `take` gives every service at first, then each new one once its node
//   can be read (udev sets the permissions just after the node appears).
// - Input: `open` reads the node with libevdev, asking for monotonic time stamps; a node that is
//   not an event device (a pipe replaying recorded input_event records) is read as a plain
//   stream of records with wall-clock stamps. Key downs and releases become HidValues on the
//   keyboard and consumer pages (see InputEventDecoder), stamped on the steady clock.
// - Permission: granted when every Bluetooth keypad or keyboard node present can be read, or,
//   with none present, when some event node can be read (they share the "input" group); see
//   `listenAccess`. It cannot be asked for at run time: `requestListenAccess` checks again.
// - The application is active when it has no GUI, or its GUI state is active; key events are
//   kept from its windows with QtKeyEventBlock.
//
// Main thread only, with a Qt event loop; every callback comes from that loop.
class EvdevInput final : public HidInput {
 public:
  explicit EvdevInput(Runtime& runtime, EvdevOptions options = {});
  ~EvdevInput() override;
  EvdevInput(const EvdevInput&) = delete;
  EvdevInput& operator=(const EvdevInput&) = delete;

  std::optional<std::vector<HidService>> services() override;
  std::uint64_t registryGeneration() const override;
  std::unique_ptr<HidArrivalWatch> watchArrivals(std::function<void()> onArrival) override;
  bool open(HidServiceID service, const std::vector<std::uint32_t>& usagePages,
            HidValueHandler onValue) override;
  void close(HidServiceID service) override;
  bool listenAccessGranted() override;
  bool requestListenAccess() override;
  bool applicationActive() const override;
  std::unique_ptr<HidKeyEventBlock> blockApplicationKeyEvents() override;

  // Whether device changes can be seen at all (inotify or udev could be set up).
  bool watchingChanges() const;

 private:
  class ChangeWatcher;
  class Watch;
  class Reader;

  void changed() const;
  bool readable(HidServiceID service) const;

  Runtime& runtime_;
  EvdevOptions options_;
  std::unique_ptr<ChangeWatcher> watcher_;
  mutable std::uint64_t generation_ = 1;
  mutable bool notifyPosted_ = false;
  std::map<std::string, HidServiceID> ids_;  // a device's identity → its service id
  std::map<HidServiceID, InputNode> nodes_;  // as of the latest listing
  HidServiceID nextID_ = 1;
  std::vector<Watch*> watches_;
  std::map<HidServiceID, std::shared_ptr<Reader>> readers_;
  std::shared_ptr<bool> alive_;
};

// The permission rule: refused when a Bluetooth keypad or keyboard node that exists cannot be
// read, or when nodes exist and none of them can be read. `exists` and `readable` are asked per
// node path (access(2) with F_OK and R_OK in the app).
bool listenAccess(const std::vector<InputNode>& nodes,
                  const std::function<bool(const std::string&)>& exists,
                  const std::function<bool(const std::string&)>& readable);

}  // namespace veltrow
