#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "radio/radio_seams.h"
#include "seams/ble_central.h"
#include "seams/hid_input.h"
#include "seams/runtime.h"

namespace veltrow {

class HciSocketCalls;

// Where the system's radios are found. The defaults are the system's own; another value points
// a backend at another bus or folder (a second BlueZ, a copy of sysfs).
struct LinuxBackendOptions {
  // A D-Bus address ("unix:path=/run/dbus/system_bus_socket"); none: the system bus.
  std::optional<std::string> systemBus;
  std::filesystem::path inputClass = "/sys/class/input";
  std::filesystem::path devInput = "/dev/input";
  // The Wi-Fi interface to report ("wlp2s0"); none: the first station interface that is up.
  std::optional<std::string> wifiInterface;
  // The kernel calls the link signal is read through; none: this machine's. Must outlive the
  // backends.
  HciSocketCalls* hciCalls = nullptr;
};

// Which seams have a Linux backend.
struct LinuxBackendChoice {
  bool bluez = false;    // a system bus is configured: centrals, report and cache
  bool evdev = false;    // the input class folder exists: HID input
  bool nl80211 = false;  // the kernel offers nl80211: Wi-Fi

  bool operator==(const LinuxBackendChoice&) const = default;
};

// The radios of this Linux machine, chosen once at start-up, per seam:
// - Bluetooth: BlueZ over the system bus (it follows bluetoothd coming, going and restarting,
//   and adapters being plugged in and out); a bus that cannot be reached after all reports
//   "unsupported" too. Without any system bus: centrals that report "unsupported", and no
//   report and no cache, so the engine shows "Bluetooth scanning unavailable".
// - Input: the kernel's event devices; without /sys/class/input none, so attached keypads
//   cannot be listed.
// - Wi-Fi: nl80211; without it none, so the reading is "Unavailable".
// The link signal of connected keypads is read by the BlueZ centrals from the kernel's raw HCI
// sockets (see HciLinkSignal); the classic open-link overlay stays absent, since a classic
// link's figure is not dBm. The kernel is probed for raw HCI sockets once at start-up, with or
// without BlueZ, so that `linkSignalNote` can say early that it has no Bluetooth.
//
// Make on the main thread once the QCoreApplication exists; keep until the runtime has stopped,
// since the report, the cache and the Wi-Fi interface are used by its background jobs.
class LinuxBackends {
 public:
  static std::unique_ptr<LinuxBackends> make(Runtime& runtime, LinuxBackendOptions options = {});
  ~LinuxBackends();
  LinuxBackends(const LinuxBackends&) = delete;
  LinuxBackends& operator=(const LinuxBackends&) = delete;

  // The services behind the probes; members are null where the seam has no backend.
  RadioSeams radio() const;
  BleCentralFactory& centrals();
  HidInput* hid();
  // Why the link signal of connected keypads cannot be read on this machine (its kernel has no
  // Bluetooth), once that is known; none otherwise. Any thread.
  std::optional<std::string> linkSignalNote() const;
  const LinuxBackendChoice& choice() const { return choice_; }

 private:
  struct Parts;
  explicit LinuxBackends(std::unique_ptr<Parts> parts, LinuxBackendChoice choice);

  std::unique_ptr<Parts> parts_;
  LinuxBackendChoice choice_;
};

}  // namespace veltrow
