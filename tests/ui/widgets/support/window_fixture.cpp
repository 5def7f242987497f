#include "window_fixture.h"

#include <nlohmann/json.hpp>

#include "radio/radio_seams.h"

// Fontconfig keeps its configuration for the life of the process and never frees it; the leak
// checker of sanitizer builds is told so instead of failing every widget test.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace veltrow::testing {

QApplication& application() {
  static int argc = 1;
  static char name[] = "veltrow-ui-test";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Kept to the end of the process: destroying it among the static destructors would run Qt's
  // clean-up after parts of Qt are gone.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

EngineFixture::EngineFixture() : centrals(runtime) {
  RadioSeams radio;
  radio.report = &report;
  radio.wifi = &wifi;
  MonitorServices services{runtime, preferences, centrals, files, radio};
  services.timeFormatter = &clock;
  monitor = std::make_unique<Monitor>(services);
}

EngineFixture::~EngineFixture() = default;

void EngineFixture::startSession() {
  monitor->start();
  runtime.drain();  // the central reports its state
  runtime.releaseAll();
}

void EngineFixture::nextSample() {
  runtime.advance(Monitor::kInterval);
  runtime.releaseAll();
}

void EngineFixture::assignPad(int id, const std::string& address, const std::string& name,
                              const std::string& beacon) {
  std::vector<Slot> slots = monitor->slots();
  slots[static_cast<std::size_t>(id - 1)].device = address;
  slots[static_cast<std::size_t>(id - 1)].deviceName = address.empty() ? "" : name;
  slots[static_cast<std::size_t>(id - 1)].beacon = beacon;
  ASSERT_TRUE(monitor->assign(slots));
  runtime.releaseAll();
}

}  // namespace veltrow::testing
