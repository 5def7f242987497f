#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "model/time.h"

namespace veltrow {

struct WiFiReading;

// Series names of the Wi-Fi link; keypad series are named by their slot titles ("Keypad 1").
inline constexpr std::string_view kWiFiSignalSeries = "Wi-Fi signal";
inline constexpr std::string_view kWiFiNoiseSeries = "Wi-Fi noise";

// One value of one series.
struct TraceReading {
  TimePoint date;   // when the value was measured
  int value = 0;    // dBm
  // Where the value came from. Two consecutive points of a series are joined only when their
  // origins are equal, so a line breaks when the source changes.
  std::string origin;

  bool operator==(const TraceReading&) const = default;
};

// Everything known about one sample: one value per series at most.
struct RadioFrame {
  TimePoint date;                               // the sample time
  std::map<std::string, TraceReading> traces;  // series name → value
  std::string position;                         // laptop position label; "" when none
  // Bluetooth LE advertisers heard in the 15 seconds before the sample; none when scanning was
  // off or the value was not recorded.
  std::optional<int> nearby;

  RadioFrame() = default;
  // The frame of a sample: the Wi-Fi signal and noise become traces at `date` (each only when
  // the reading has it), with origin band "/" channel "/" BSSID, e.g. "2.4 GHz/6/a0:b1:…" or
  // "5 GHz//" when neither channel nor BSSID is known. `nearby` starts absent.
  RadioFrame(TimePoint date, std::string position, const WiFiReading& wifi);

  // Adds one keypad value under series `name` (the slot title), measured at `observed`, with
  // origin `device` "/" `source`; replaces a value stored earlier under that name. Does nothing
  // when `strength` (dBm) or `observed` is absent.
  void addPad(std::string name, std::string device, std::string source,
              std::optional<TimePoint> observed, std::optional<int> strength);

  // Origin of the Wi-Fi traces: `band` "/" channel in decimal ("" when none) "/" `bssid`.
  static std::string wifiOrigin(std::string_view band, std::optional<int> channel,
                                std::string_view bssid);
  // Origin of a keypad trace: `device` "/" `source`.
  static std::string padOrigin(std::string_view device, std::string_view source);

  bool operator==(const RadioFrame&) const = default;
};

}  // namespace veltrow
