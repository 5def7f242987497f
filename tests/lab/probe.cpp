// The lab's probe: the parts of Veltrow that have no command of their own, run on this machine's
// radios through the same Linux backends as the programs, for the lab scenarios to check.
//
//   veltrow-lab-probe identity ADAPTER-ADDRESS DEVICE-ADDRESS
//       reads the device's Device Information over GATT as the device-details sheet does and
//       prints the status, then one "label: value" line per field
//   veltrow-lab-probe nearby SECONDS SESSIONS-DIR
//       monitors for SECONDS and prints every advertiser the nearby list (as the window shows
//       it) held meanwhile, one "name<TAB>signal" line each, with the signal it showed last
//   veltrow-lab-probe press SLOT
//       arms the assignment flow's key-press listener for SLOT, prints "listening", and prints
//       the result text on the first press on an attached keypad
//
// Exit status 0 when the read or the press came through, 1 otherwise.
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "engine/monitor.h"
#include "identify/identity_reader.h"
#include "identify/keypad_press_listener.h"
#include "platform/linux/linux_backends.h"
#include "platform/linux/peripheral_identifier.h"
#include "platform/posix/posix_session_files.h"
#include "platform/qt/qt_runtime.h"
#include "seams/preferences.h"

using namespace veltrow;

namespace {

int identity(QtRuntime& runtime, LinuxBackends& backends, const char* adapter, const char* device) {
  const std::optional<Uuid> id = peripheralIdentifier(adapter, device);
  if (!id) return 2;
  IdentityReader reader(runtime, backends.centrals());
  bool started = false;
  reader.setOnChange([&] {
    if (started && !reader.reading()) QCoreApplication::exit(0);
  });
  // The central learns the adapter's devices from the bus first.
  QTimer::singleShot(1500, [&] {
    started = true;
    reader.start(*id);
  });
  QTimer::singleShot(30000, [] { QCoreApplication::exit(1); });
  QCoreApplication::exec();
  std::printf("%s\n", reader.status().c_str());
  for (const auto& [label, value] : reader.fields()) {
    std::printf("%s: %s\n", label.c_str(), value.c_str());
  }
  return reader.status() == IdentityReader::kDone ? 0 : 1;
}

int nearby(QtRuntime& runtime, LinuxBackends& backends, double seconds, const char* folder) {
  MemoryPreferences preferences;
  PosixSessionFiles files(folder);
  Monitor monitor(MonitorServices{.runtime = runtime,
                                  .preferences = preferences,
                                  .centrals = backends.centrals(),
                                  .sessionFiles = files,
                                  .radio = backends.radio(),
                                  .hid = backends.hid()});
  // Every advertiser the list showed during the run, with the signal it showed last: on a
  // loaded machine one may miss the last moment.
  std::map<std::string, std::string> shown;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    for (const NearbyAdvert& advert : monitor.nearby()) {
      shown[advert.displayName()] = advert.strength ? std::to_string(*advert.strength) : "none";
    }
  });
  monitor.start();
  look.start(1000);
  QTimer::singleShot(static_cast<int>(seconds * 1000), [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  look.stop();
  for (const auto& [name, signal] : shown) std::printf("%s\t%s\n", name.c_str(), signal.c_str());
  monitor.stop();
  return 0;
}

int press(QtRuntime& runtime, LinuxBackends& backends, int slot) {
  if (backends.hid() == nullptr) return 1;
  KeypadPressListener listener(runtime, *backends.hid());
  bool pressed = false;
  listener.start(slot, [&](const std::string& address, const std::string& name) {
    pressed = true;
    std::printf("pressed %s %s\n", address.c_str(), name.c_str());
    std::fflush(stdout);
    QTimer::singleShot(500, [] { QCoreApplication::exit(0); });
    return "Keypad " + name + " pressed";
  });
  std::printf("%s\n", listener.listening() ? "listening" : listener.message().c_str());
  std::fflush(stdout);
  if (!listener.listening()) return 1;
  QTimer::singleShot(40000, [] { QCoreApplication::exit(1); });
  QCoreApplication::exec();
  std::printf("%s\n", listener.message().c_str());
  return pressed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QtRuntime runtime;
  auto backends = LinuxBackends::make(runtime);
  const std::string command = argc > 1 ? argv[1] : "";
  int status = 2;
  if (command == "identity" && argc == 4) status = identity(runtime, *backends, argv[2], argv[3]);
  if (command == "nearby" && argc == 4) {
    status = nearby(runtime, *backends, std::atof(argv[2]), argv[3]);
  }
  if (command == "press" && argc == 3) status = press(runtime, *backends, std::atoi(argv[2]));
  if (status == 2) std::fprintf(stderr, "usage: veltrow-lab-probe identity ADAPTER DEVICE | nearby SECONDS DIR | press SLOT\n");
  std::fflush(stdout);
  backends.reset();
  return status;
}
