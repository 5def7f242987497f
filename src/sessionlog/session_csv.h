#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "model/time.h"

namespace veltrow {

struct Slot;
struct Reading;
struct WiFiReading;

// The session CSV file: a header line, then rows of 25 quoted cells, every line ending in CR LF.
// Pure functions; no state.
namespace SessionCSV {

// The columns in file order: the one list the writer's header and the reader's lookup use. A new
// column goes at the end, so that files written before it still read.
enum class Column : std::size_t {
  time, position, record, detail, keypad, device, connection, signal, signalSource,
  signalObserved, wifiBand, wifiChannel, wifiSignal, wifiNoise, nearby, wifiSNR, wifiRate,
  wifiWidth, wifiPHY, wifiSecurity, wifiInterface, wifiNetwork, wifiBSSID, wifiCountry, battery,
};
inline constexpr std::array<std::string_view, 25> kColumnNames = {
    "Time",
    "Position",
    "Record",
    "Detail",
    "Keypad",
    "Device",
    "Connection",
    "Signal dBm",
    "Signal source",
    "Signal observed at",
    "Wi-Fi band",
    "Wi-Fi channel",
    "Wi-Fi signal dBm",
    "Wi-Fi noise dBm",
    "Nearby BLE advertisers (15 s)",
    "Wi-Fi SNR dB",
    "Wi-Fi transmit Mbps",
    "Wi-Fi channel width MHz",
    "Wi-Fi PHY",
    "Wi-Fi security",
    "Wi-Fi interface",
    "Wi-Fi network",
    "Wi-Fi BSSID",
    "Wi-Fi country",
    "Battery %",
};
constexpr std::string_view columnName(Column column) {
  return kColumnNames[static_cast<std::size_t>(column)];
}

// Number of cells in every row.
inline constexpr int kColumnCount = static_cast<int>(kColumnNames.size());

// The header line, the column names joined by ",", CR LF included. Its cells are not quoted.
std::string_view header();

// One row of 25 quoted cells joined by "," and ending in CR LF. `slot` and `reading` are
// optional (null for event and environment rows); `nearby` is the number of Bluetooth LE
// advertisers heard in the last 15 seconds, none when scanning is off.
std::string row(TimePoint date, std::string_view location, std::string_view kind,
                std::string_view detail, const Slot* slot, const Reading* reading,
                const WiFiReading& wifi, std::optional<int> nearby);

// A value as a quoted cell. Values a spreadsheet would take for a formula (trimmed text
// starting with "=", "+", "-" or "@" that is not a plain integer) get an apostrophe in front;
// double quotes are doubled. Examples: "" → `""`, "-54" → `"-54"`, " =1+1" → `"' =1+1"`.
std::string cell(std::string_view value);

// True when `value` needs the apostrophe described under `cell`.
bool needsFormulaGuard(std::string_view value);

// A transmit rate in Mbit/s as the shortest text that reads back as the same number, always
// with a fractional part: 866 → "866.0", 14.4 → "14.4".
std::string rate(double mbps);

}  // namespace SessionCSV
}  // namespace veltrow
