#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/time.h"
#include "model/words.h"
#include "sessionlog/trace_map.h"

namespace veltrow {

struct WiFiReading;

// The series names, one table for the writer, the graphs and `summarize`: the Wi-Fi link's two,
// and the keypads' named by their slot titles (Slot::title, "Keypad 1" … "Keypad 6").
inline constexpr std::string_view kWiFiSignalSeries = QT_TRANSLATE_NOOP("Words", "Wi-Fi signal");
inline constexpr std::string_view kWiFiNoiseSeries = "Wi-Fi noise";
// The names are stored in the session CSV as they are; the window shows them translated.
inline constexpr std::array<std::string_view, 6> kKeypadSeries = {
    QT_TRANSLATE_NOOP("Words", "Keypad 1"), QT_TRANSLATE_NOOP("Words", "Keypad 2"),
    QT_TRANSLATE_NOOP("Words", "Keypad 3"), QT_TRANSLATE_NOOP("Words", "Keypad 4"),
    QT_TRANSLATE_NOOP("Words", "Keypad 5"), QT_TRANSLATE_NOOP("Words", "Keypad 6")};

// Everything known about one sample: one value per series at most.
struct RadioFrame {
  TimePoint date;        // the sample time
  TraceMap traces;       // series name → value
  std::string position;  // laptop position label; "" when none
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
