#include "platform/linux/linux_backends.h"

#include <cstdlib>
#include <system_error>

#include "platform/absent/absent_central.h"
#include "platform/linux/bluez/bluez_bus.h"
#include "platform/linux/bluez/bluez_cache.h"
#include "platform/linux/bluez/bluez_central.h"
#include "platform/linux/bluez/bluez_report.h"
#include "platform/linux/bluez/hci_link_signal.h"
#include "platform/linux/evdev/evdev_input.h"
#include "platform/linux/nl80211/nl80211_wifi.h"

namespace veltrow {
namespace {

// Whether a system bus is there to be connected to: given, named in the environment, or at the
// socket the D-Bus library connects to by default.
bool systemBusConfigured(const LinuxBackendOptions& options) {
  if (options.systemBus) return true;
  if (const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS"); address && *address)
    return true;
  std::error_code error;
  return std::filesystem::exists("/run/dbus/system_bus_socket", error) ||
         std::filesystem::exists("/var/run/dbus/system_bus_socket", error);
}

}  // namespace

// The bus first: members go in reverse order, so everything that holds the bus goes before it.
struct LinuxBackends::Parts {
  std::unique_ptr<BluezBus> bus;
  std::unique_ptr<HciLinkSignal> linkSignal;
  std::unique_ptr<BleCentralFactory> centrals;
  std::unique_ptr<BluezReportSource> report;
  std::unique_ptr<BluezCache> cache;
  std::unique_ptr<EvdevInput> hid;
  std::unique_ptr<Nl80211Wifi> wifi;
};

std::unique_ptr<LinuxBackends> LinuxBackends::make(Runtime& runtime, LinuxBackendOptions options) {
  auto parts = std::make_unique<Parts>();
  LinuxBackendChoice choice;

  // Made whether or not BlueZ is there, and probed at once on the serial queue, so that the
  // window can say from the start that the kernel has no Bluetooth.
  parts->linkSignal =
      std::make_unique<HciLinkSignal>(options.hciCalls ? *options.hciCalls : systemHciSocketCalls());
  runtime.runSerial([signal = parts->linkSignal.get()] { signal->probe(); });

  if (systemBusConfigured(options)) {
    // Connected in the background: a bus that then cannot be reached, or has no BlueZ on it,
    // shows as Bluetooth unsupported, and BlueZ starting later is picked up.
    choice.bluez = true;
    parts->bus = std::make_unique<BluezBus>(options.systemBus);
    parts->centrals =
        std::make_unique<BluezCentralFactory>(runtime, *parts->bus, parts->linkSignal.get());
    parts->report = std::make_unique<BluezReportSource>(*parts->bus, parts->linkSignal.get());
    parts->cache = std::make_unique<BluezCache>(*parts->bus);
  } else {
    parts->centrals = std::make_unique<AbsentBleCentralFactory>(runtime);
  }

  std::error_code error;
  if (std::filesystem::is_directory(options.inputClass, error)) {
    choice.evdev = true;
    parts->hid =
        std::make_unique<EvdevInput>(runtime, EvdevOptions{options.inputClass, options.devInput});
  }

  if (Nl80211Wifi::available()) {
    choice.nl80211 = true;
    parts->wifi = std::make_unique<Nl80211Wifi>(Nl80211Options{options.wifiInterface});
  }
  return std::unique_ptr<LinuxBackends>(new LinuxBackends(std::move(parts), choice));
}

LinuxBackends::LinuxBackends(std::unique_ptr<Parts> parts, LinuxBackendChoice choice)
    : parts_(std::move(parts)), choice_(choice) {}

LinuxBackends::~LinuxBackends() = default;

RadioSeams LinuxBackends::radio() const {
  RadioSeams seams;
  seams.report = parts_->report.get();
  seams.cache = parts_->cache.get();
  seams.wifi = parts_->wifi.get();
  return seams;
}

std::optional<std::string> LinuxBackends::linkSignalNote() const {
  return parts_->linkSignal ? parts_->linkSignal->unavailable() : std::nullopt;
}

BleCentralFactory& LinuxBackends::centrals() {
  return *parts_->centrals;
}

HidInput* LinuxBackends::hid() {
  return parts_->hid.get();
}

}  // namespace veltrow
