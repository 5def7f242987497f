#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/incident_kind.h"
#include "model/time.h"
#include "sessionlog/recorded_session.h"

namespace veltrow::report {

// The columns of a keypad's whole-session strip, and what each one holds.
inline constexpr std::size_t kStripColumns = 480;
inline constexpr std::uint8_t kStripConnected = 1;
inline constexpr std::uint8_t kStripDown = 2;       // "Disconnected" and other states
inline constexpr std::uint8_t kStripUnknown = 4;    // "Unconfirmed", "Signal only", no reading

// How far before a drop its context looks, in seconds.
inline constexpr double kContextSeconds = 30.0;

// The figures of one keypad device in its slot: a slot whose keypad was swapped has a row per
// device, in the order they served.
struct KeypadFigures {
  std::string series;  // "Keypad 1"
  std::string device;  // the Device column as the window shows it; "" when none
  std::string storedDevice;  // as the file stores it
  TimePoint from;      // its first and last sample rows in the slot
  TimePoint to;
  bool swapped = false;  // the slot had more than one device
  // Its sample rows, by their Connection column: "Connected", "Unconfirmed", "Signal only",
  // empty (no reading); the rest ("Disconnected", …) are down.
  int samples = 0;
  int connected = 0;
  int unconfirmed = 0;
  int signalOnly = 0;
  int noReading = 0;
  bool neverConnected = false;  // a paired keypad with no "Connected" sample
  int disconnects = 0;          // its "Disconnected" incident rows
  // Outages from the samples: a run of samples not connected with a "Disconnected" among them,
  // up to the next connected sample, or to the device's last sample (open).
  int outages = 0;
  std::optional<double> longestOutage;
  bool longestOpen = false;  // the longest outage lasted to the device's last sample
  std::optional<int> lowest;  // dBm
  std::optional<int> median;
  std::optional<int> highest;
  int weakSignal = 0;
  int lowBattery = 0;
  int missedPresses = 0;
  // Its state over the whole session, kStripColumns columns from the first sample to the last:
  // each the states its samples had there (kStrip… bits), 0 where it was not in the slot.
  std::vector<std::uint8_t> strip;

  bool operator==(const KeypadFigures&) const = default;
};

// What the frames before a "Disconnected" show.
struct DropContext {
  bool samplesBefore = false;          // any frame before the drop
  std::optional<int> strength;         // the keypad's last value before the drop, dBm
  std::optional<int> trend;            // last minus first of its values in the 30 s before, dB
  std::optional<int> noise;            // the Wi-Fi noise of the last frame that had one
  std::optional<int> noiseMedian;      // the session's median Wi-Fi noise
  std::optional<int> advertisers;      // of the last frame that had a count
  std::optional<int> battery;          // %, from the keypad's last "Low battery" report
  std::string positionBefore;          // the position 30 s before the drop
  std::string positionAtDrop;          // the position of the last frame before it

  bool operator==(const DropContext&) const = default;
};

struct IncidentRow {
  TimePoint date;
  IncidentKind knownKind;  // as Incident::knownKind
  std::string kind;  // the text the file carries, also for kinds this build does not know
  std::string detail;
  std::string location;                // the Position column's text
  std::optional<DropContext> context;  // for "Disconnected" rows
  bool swap = false;  // not a row of the file: a slot's device changed between its samples

  bool operator==(const IncidentRow&) const = default;
};

struct PositionMark {
  TimePoint date;
  std::string name;

  bool operator==(const PositionMark&) const = default;
};

// Everything the report says about one session file, before any layout.
struct SessionReport {
  std::string fileName;  // the file's last path component
  std::string sha256;    // of the file's bytes, lower-case hex
  std::optional<std::string> computer;  // only when the file was written on this computer
  TimePoint first;       // the first and last sample times
  TimePoint last;
  std::vector<PositionMark> positions;
  // In natural order of series name, a slot's devices in the order they served; the first
  // page lists them worst first (`worstFirst`).
  std::vector<KeypadFigures> keypads;
  // Whether the file holds any incident of each counted kind; the table shows only those.
  bool hasWeakSignal = false;
  bool hasLowBattery = false;
  bool hasMissedPresses = false;
  // Every event row except the session's own start and stop and the status rows, in file
  // order, with the swaps among them.
  std::vector<IncidentRow> incidents;
  // The status rows (Bluetooth, the connection report, surveys), apart from the incidents.
  std::vector<IncidentRow> statusRows;
  std::string notice;  // the reader's notice about the file (a torn last row); "" when none

  double duration() const { return secondsBetween(first, last); }
  bool operator==(const SessionReport&) const = default;
};

// Where the file came from, for the facts the file itself does not hold.
struct ReportSource {
  std::filesystem::path file;
  std::string sha256;
  // The folders this computer writes session files into, and its name.
  std::vector<std::filesystem::path> localSessionFolders;
  std::string computerName;
};

inline constexpr std::string_view kKeypadSwapped = "Keypad swapped";

// Kinds that say how the system is, not what happened to a keypad: listed apart.
bool isStatusKind(IncidentKind kind);

// The keypad rows from the worst: never connected, then by share connected, then by
// disconnects; ties keep their order.
std::vector<const KeypadFigures*> worstFirst(const SessionReport& report);

// The series a keypad incident's detail names: "Keypad 3 · C4:…" gives "Keypad 3"; none when
// the detail does not start with a keypad's name.
std::optional<std::string> incidentKeypad(std::string_view detail);

// The SHA-256 of `bytes` in lower-case hex, as sha256sum prints it.
std::string sha256Hex(std::string_view bytes);

// Texts of the report.
std::string reportTime(TimePoint time);  // "2025-03-14 09:26:53", UTC
std::string durationText(double seconds);  // "2 h 05 min 09 s", "4 min 00 s", "45 s"
std::string percentText(int part, int whole);  // "97.5 %", "100 %", "—" when whole is 0
// Text from outside (a device, a position) set among the report's own words: a text with
// right-to-left letters is isolated between U+2068 and U+2069, so that it cannot carry the
// numbers after it into its own direction; any other text is itself.
std::string isolated(std::string_view text);
// The context of a drop as one sentence for the incident table.
std::string contextText(const DropContext& context);

}  // namespace veltrow::report
