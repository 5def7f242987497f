#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/monitor.h"
#include "seams/bluetooth_report_source.h"
#include "seams/manual_runtime.h"
#include "seams/time_formatter.h"
#include "support/fake_central.h"
#include "support/fake_report.h"
#include "support/fake_session_files.h"
#include "support/fake_wifi.h"

namespace veltrow::testing {

// The Qt application of a widget test program, made once on the offscreen platform.
QApplication& application();

// An engine over scripted fakes in virtual time, for the window and its pages.
class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture();
  ~EngineFixture() override;

  static void SetUpTestSuite() { application(); }

  // Starts a session with Bluetooth on and processes its first sample.
  void startSession();
  // Takes one more sample three seconds later.
  void nextSample();
  // Gives slot `id` a paired keypad (and optionally an advertising signal).
  void assignPad(int id, const std::string& address, const std::string& name = "Pad",
                 const std::string& beacon = "");

  ManualRuntime runtime;
  MemoryPreferences preferences;
  FakeCentralFactory centrals;
  FakeSessionFiles files;
  FakeReport report;
  FakeWifi wifi;
  FixedOffsetTimeFormatter clock;
  std::unique_ptr<Monitor> monitor;
};

}  // namespace veltrow::testing
