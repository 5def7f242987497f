#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/slot.h"
#include "model/time.h"
#include "model/uuid.h"
#include "seams/ble_central.h"

namespace veltrow {

// A stretch of the run, in seconds from its start: `from` ≤ t < `to`; no `to` means until the
// end of the run.
struct ScenarioWindow {
  double from = 0;
  std::optional<double> to;

  bool contains(double t) const { return from <= t && (!to || t < *to); }
  bool operator==(const ScenarioWindow&) const = default;
};

// The system's Bluetooth switching to `state` at `at` seconds.
struct ScenarioBluetoothChange {
  double at = 0;
  BleState state = BleState::poweredOn;

  bool operator==(const ScenarioBluetoothChange&) const = default;
};

// A keypad's battery level at `at` seconds; between two points the level runs linearly.
struct ScenarioBatteryPoint {
  double at = 0;
  int level = 100;  // percent, 0…100

  bool operator==(const ScenarioBatteryPoint&) const = default;
};

// A keypad's mean signal at `at` seconds; between two points the signal runs linearly.
struct ScenarioSignalPoint {
  double at = 0;
  int dbm = -60;  // −127…20

  bool operator==(const ScenarioSignalPoint&) const = default;
};

enum class ScenarioKeypadKind {
  classic,  // a classic Bluetooth keypad: the report lists it with its signal
  bleHid,   // HID over Bluetooth LE: attached over HID, its signal read over the link
};

// One physical keypad of the simulated room.
struct ScenarioKeypad {
  std::string name;     // product name, "Scoring Keypad A"
  std::string address;  // normalized Bluetooth address, "D4:3A:2C:10:00:01"
  Uuid peripheral;      // its Bluetooth LE peripheral identifier
  ScenarioKeypadKind kind = ScenarioKeypadKind::bleHid;
  int rssi = -60;           // mean signal, dBm, −127…20, when it has no `rssiPoints`
  // Its scripted mean signal over the run ("rssi" given as points), ascending `at`; empty: the
  // constant `rssi`.
  std::vector<ScenarioSignalPoint> rssiPoints;
  int jitter = 2;           // the signal wanders up to this many dB either side of `rssi`
  bool advertises = false;  // also sends Bluetooth LE advertisements (a fallback signal)
  std::vector<ScenarioWindow> connected;  // when it is connected; empty: never
  std::vector<double> presses;            // key presses, ascending seconds
  // Its battery level over the run, ascending `at`; empty: it reports no battery.
  std::vector<ScenarioBatteryPoint> battery;

  // The level at `t`: linear between points, the first before it and the last after it,
  // rounded to whole percent; none without points.
  std::optional<int> batteryAt(double t) const;
  // The mean signal at `t`: `rssi`, or linear between the points as the battery is.
  int rssiAt(double t) const;

  bool operator==(const ScenarioKeypad&) const = default;
};

// Background Bluetooth LE advertisers: phones, watches, earbuds and the like.
struct ScenarioAdvertisers {
  int count = 0;      // 0…500
  int minimum = -95;  // their signals lie in minimum…maximum dBm
  int maximum = -55;

  bool operator==(const ScenarioAdvertisers&) const = default;
};

// A stretch in which the Wi-Fi interface measures `noise` dBm instead of its usual level.
struct ScenarioNoiseBurst {
  ScenarioWindow window;
  int noise = -70;

  bool operator==(const ScenarioNoiseBurst&) const = default;
};

// The computer's Wi-Fi link in the raw codes of the Wi-Fi stack; the core maps them to texts.
// Empty texts stand for values the interface does not report.
struct ScenarioWifi {
  bool power = true;
  long long band = 1;      // 1 = 2.4 GHz, 2 = 5 GHz, 3 = 6 GHz
  long long channel = 6;   // 0: no channel reported
  long long width = 1;     // 1 = 20, 2 = 40, 3 = 80, 4 = 160 MHz
  long long rssi = -54;    // dBm; 0: not measured
  long long noise = -92;   // dBm; 0: not measured
  double rate = 144;       // Mbit/s; 0: none
  long long phy = 4;       // 1 = 802.11a … 7 = 802.11be
  long long security = 4;  // 0 = open … 15
  std::string ssid = "Venue";
  std::string bssid = "a4:2b:8c:10:22:3e";
  std::string country = "DE";
  std::vector<ScenarioNoiseBurst> noiseBursts;

  bool operator==(const ScenarioWifi&) const = default;
};

// One network a survey scan finds.
struct ScenarioNetwork {
  long long channel = 1;
  long long band = 1;
  long long rssi = 0;  // dBm; 0: not measured

  bool operator==(const ScenarioNetwork&) const = default;
};

// Something the operator does at `at` seconds.
struct ScenarioAction {
  enum class Kind { markPosition, assign, survey, stop };

  double at = 0;
  Kind kind = Kind::survey;
  std::string position;     // markPosition: the position's name
  std::vector<Slot> slots;  // assign: the slots that change, each replaced as a whole

  bool operator==(const ScenarioAction&) const = default;
};

struct Scenario;

// A scenario, or why it could not be read.
struct ScenarioError {
  std::string message;  // names the member at fault: "keypads[1].rssi: must be …"
  bool operator==(const ScenarioError&) const = default;
};
using ScenarioParse = std::variant<Scenario, ScenarioError>;

// One simulated run: the keypads, the Bluetooth and Wi-Fi surroundings, and what the operator
// does. Times are seconds from the start of the run. The JSON form is described in
// docs/scenarios.md.
struct Scenario {
  // The longest run a scenario can describe: any time in it lies in 0…this many seconds.
  static constexpr double kLongestRun = 31'536'000;  // one year
  // The start of the virtual clock when the scenario names none: 2027-01-15T08:00:00Z.
  static constexpr TimePoint kDefaultStart = TimePoint{std::chrono::seconds{1'800'000'000}};

  std::uint64_t seed = 0;
  TimePoint start = kDefaultStart;  // where a virtual clock begins
  std::vector<ScenarioBluetoothChange> bluetooth{{0, BleState::poweredOn}};  // ascending `at`
  std::vector<ScenarioWindow> reportFailures;  // the Bluetooth report fails inside these
  double reportLatency = 0.5;                  // seconds one Bluetooth report takes
  std::vector<ScenarioKeypad> keypads;
  std::vector<Slot> slots;  // the assignment before the session starts; empty: none given
  ScenarioAdvertisers advertisers;
  std::optional<ScenarioWifi> wifi = ScenarioWifi{};  // none: the computer has no Wi-Fi
  std::vector<ScenarioNetwork> networks;
  std::vector<ScenarioAction> actions;  // ascending `at`; equal times keep the file's order

  // Reads a scenario from its JSON text. Never throws, whatever the bytes; a problem gives a
  // message naming the member at fault, for example
  // "keypads[1].rssi: must be an integer from -127 to 20.".
  static ScenarioParse parse(std::string_view text);
  // The same from a file. An unreadable file gives
  // "Could not read the scenario “/path/x.json”: No such file or directory.".
  static ScenarioParse load(const std::filesystem::path& file);
  // The scenario built into the program (resources/scenarios/default.json).
  static const Scenario& builtIn();

  // The latest time any member of the scenario names, in seconds; 0 for a scenario without
  // times. A run that lasts this long plays the whole script.
  double horizon() const;

  bool operator==(const Scenario&) const = default;
};

}  // namespace veltrow
