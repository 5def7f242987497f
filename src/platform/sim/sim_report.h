#pragma once

#include <optional>
#include <string>

#include "platform/sim/sim_clock.h"
#include "platform/sim/sim_radio.h"
#include "seams/bluetooth_report_source.h"
#include "seams/link_signal_overlay.h"

namespace veltrow {

// The Bluetooth report of the simulated room at run time `t`, as the JSON document the macOS
// tool (`system_profiler -json SPBluetoothDataType`) prints, so that the core's own parser
// reads it. Every keypad is listed under "device_connected" or "device_not_connected"; a
// classic keypad carries its signal in "device_rssi", a Bluetooth LE HID keypad is marked as a
// keypad with "HID BLE" services and carries none. With Bluetooth not on, the controller is
// reported off and no devices are listed.
std::string renderBluetoothReport(const SimRadio& radio, double t);

// The report source of the simulated world. Called on the serial background queue; reads only
// the immutable radio model and the clock, so it needs no lock.
//
// A report takes the scenario's `reportLatency`: under real-time pacing the call blocks that
// long, under virtual time it answers at once. Either way it describes the room as it was when
// the report was asked for. It fails (none) inside a `reportFailures` window, and when the
// latency exceeds the 8-second limit after which the real tool is killed.
class SimReportSource final : public BluetoothReportSource {
 public:
  SimReportSource(const SimRadio& radio, const SimClock& clock) : radio_(radio), clock_(clock) {}
  std::optional<std::string> reportDocument() override;

 private:
  const SimRadio& radio_;
  const SimClock& clock_;
};

// The live link of connected classic keypads, as the system's device cache would give it: the
// signal reads 0 for the first seconds of a link, before the stack has measured it. Bluetooth
// LE keypads and unknown addresses give none. Pure; any thread.
class SimLinkSignal final : public LinkSignalOverlay {
 public:
  SimLinkSignal(const SimRadio& radio, const SimClock& clock) : radio_(radio), clock_(clock) {}
  std::optional<ClassicLinkState> device(const std::string& address) override;

 private:
  const SimRadio& radio_;
  const SimClock& clock_;
};

}  // namespace veltrow
