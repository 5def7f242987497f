#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/monitor.h"
#include "platform/posix/posix_session_files.h"
#include "seams/ble_central.h"
#include "seams/bluetooth_report_source.h"
#include "seams/manual_runtime.h"
#include "seams/preferences.h"
#include "support/fake_central.h"
#include "support/fake_wifi.h"

namespace veltrow::bench {

// A report document of `devices` devices: the six slot keypads (connected, with a strength)
// first, then speakers, mice and phones, a quarter of them connected, each with the eight or
// so properties a real report lists (one device in twenty with a nested list).
std::string reportDocument(int devices);

// The address of slot keypad `n` (1…6) in reportDocument.
std::string padAddress(int n);

// Hands out the same report document every time.
class FixedReport final : public BluetoothReportSource {
 public:
  explicit FixedReport(std::string document) : document_(std::move(document)) {}
  std::optional<std::string> reportDocument() override { return document_; }
  // The document of the samples from now on (the probes run between samples).
  void setDocument(std::string document) { document_ = std::move(document); }

 private:
  std::string document_;
};

// A peripheral as the platform hands it to the discovery handler: an identifier and a name.
class StaticPeripheral final : public BlePeripheral {
 public:
  StaticPeripheral(Uuid id, std::optional<std::string> name) : id_(id), name_(std::move(name)) {}
  Uuid identifier() const override { return id_; }
  std::optional<std::string> name() const override { return name_; }
  void setDelegate(BlePeripheralDelegate*) override {}
  void readRSSI() override {}
  void discoverServices(const std::optional<std::vector<BleUuid>>&) override {}
  void discoverCharacteristics(const std::optional<std::vector<BleUuid>>&, const BleUuid&) override {}
  void readValue(const BleUuid&, const BleUuid&) override {}
  std::vector<BleService> services() const override { return {}; }

 private:
  Uuid id_;
  std::optional<std::string> name_;
};

// One advertiser of a busy hall and what it advertises: phones and watches (Apple continuity
// data), beacons (iBeacon, Eddystone service data), named HID devices with services and
// transmit power, and other makers' manufacturer data. Deterministic in `index`.
struct Advertiser {
  std::shared_ptr<StaticPeripheral> peripheral;
  AdvertisementData data;
  int rssi = -70;
};
std::vector<Advertiser> makeAdvertisers(int count);

// A runtime that passes everything to a ManualRuntime and adds up the time spent on the main
// thread: timer actions and posted tasks. Background jobs are not counted.
class TimedRuntime final : public Runtime {
 public:
  ManualRuntime manual;
  std::chrono::nanoseconds mainTime{0};

  TimePoint now() const override { return manual.now(); }
  std::chrono::steady_clock::time_point uptime() const override { return manual.uptime(); }
  void postToMain(Task task) override;
  std::unique_ptr<Timer> startTimer(double seconds, bool repeating, Task action) override;
  void runSerial(Task job) override { manual.runSerial(std::move(job)); }
  void runPool(Task job) override { manual.runPool(std::move(job)); }

 private:
  Task timed(Task task);
};

// A Monitor on virtual time with Bluetooth on, the given report, a Wi-Fi link and real session
// files in a fresh temporary folder (removed again with the world).
class EngineWorld {
 public:
  explicit EngineWorld(std::string report);
  ~EngineWorld();

  // Assigns the six slot keypads of reportDocument to slots 1 to 6.
  void assignSixPads();
  // Starts the session and lets its first sample finish.
  void start();
  // One sampling round: three seconds pass, the timer polls, the probes run, the result is
  // received on the main thread.
  void sampleRound();
  // The scanner's central, as the discovery handler receives it.
  BleCentral& central();

  TimedRuntime runtime;
  MemoryPreferences preferences;
  FakeCentralFactory centrals{runtime};
  std::filesystem::path folder;
  std::unique_ptr<PosixSessionFiles> files;
  FixedReport report;
  FakeWifi wifi;
  std::unique_ptr<Monitor> monitor;
};

}  // namespace veltrow::bench
