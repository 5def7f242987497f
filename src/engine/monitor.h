#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/detector.h"
#include "engine/early_warnings.h"
#include "engine/position_summary.h"
#include "model/accessory.h"
#include "model/advert.h"
#include "model/advert_list.h"
#include "model/incident.h"
#include "model/reading.h"
#include "model/slot.h"
#include "model/uuid.h"
#include "model/wifi_channel_summary.h"
#include "model/wifi_reading.h"
#include "radio/radio_seams.h"
#include "seams/activity.h"
#include "seams/ble_central.h"
#include "seams/preferences.h"
#include "seams/runtime.h"
#include "sessionlog/radio_frame.h"
#include "sessionlog/session_log.h"

namespace veltrow {

struct BluetoothInventory;
class HidInput;
class KeypadSignalReader;
class SessionFiles;
class TimeFormatter;

// The services the engine runs on. References must outlive the engine.
struct MonitorServices {
  Runtime& runtime;
  Preferences& preferences;
  BleCentralFactory& centrals;
  SessionFiles& sessionFiles;
  RadioSeams radio;
  HidInput* hid = nullptr;                    // none: attached keypads cannot be listed
  const TimeFormatter* timeFormatter = nullptr;  // none: a built-in 24-hour clock
  ActivityAssertion* activity = nullptr;      // none: nothing to hold on this platform
  std::string applicationIdentifier = "app.veltrow.Veltrow";
};

// The hub: owns the monitoring session and all its state, and publishes it to the views.
// Everything here runs on the main thread. Views read the accessors and redraw when the change
// handler fires; they call start, stop, assign, markPosition and survey.
class Monitor final : public BleCentralDelegate {
 public:
  static constexpr double kInterval = 3.0;          // seconds between samples
  static constexpr double kGapLimit = 12.0;         // largest gap that keeps the baseline
  static constexpr double kNearbyAge = 15.0;
  static constexpr double kHistoryAge = 120.0;
  static constexpr std::size_t kEventLimit = 250;
  static constexpr double kFrameAge = 1800.0;
  static constexpr double kFramePruneAge = 1805.0;
  static constexpr double kAdvertAge = 1800.0;
  static constexpr std::uint64_t kActivityOptions = 0x00EFFFFF;
  static constexpr std::string_view kActivityReason = "Monitor keypad connections during judging";

  explicit Monitor(MonitorServices services);
  // Ends a running session as stop() does, without calling the change handler; nothing left
  // behind (timer, centrals, link reads, queued results) calls back afterwards.
  ~Monitor() override;
  Monitor(const Monitor&) = delete;
  Monitor& operator=(const Monitor&) = delete;

  // Operations of the views.
  void start();
  void stop();
  // True when accepted (also when nothing changes); false when refused, changing nothing.
  bool assign(const std::vector<Slot>& proposal);
  void markPosition(std::string_view name);
  void survey();
  // Logs "Missed press reported" at the current position: detail "Keypad 3 · note" for slot 3,
  // "Unknown keypad · note" without a slot; the note is made one line (oneLine) and may be
  // empty. Nothing when
  // no session runs.
  void reportMissedPress(std::optional<int> slot, std::string_view note);
  // The weak-signal thresholds of the next session (and of the running one, from its next
  // sample on).
  void setWeakSignalThresholds(WeakSignalThresholds thresholds);

  // The total of the detector's per-device disconnect counts this session.
  int sessionDisconnects() const;
  // None when the slot has no device; otherwise its address's count, 0 when none.
  std::optional<int> disconnects(const Slot& slot) const;

  // Published state.
  bool running() const { return running_; }
  const std::vector<Slot>& slots() const { return slots_; }
  const DeviceMap& devices() const { return devices_; }
  // Refers into the engine's advertiser table; valid until the engine next changes. Sorted
  // when first read after a sample, so a sample costs no sort when no view shows the list.
  const AdvertList& nearby() const;
  const std::map<int, Reading>& readings() const { return readings_; }
  const std::map<int, std::vector<SignalPoint>>& history() const { return history_; }
  const std::deque<Incident>& events() const { return events_; }
  // The incidents raised since the previous change notification, oldest first; read them in the
  // change handler, so a view or an alert sees each incident exactly once.
  const std::vector<Incident>& freshIncidents() const { return fresh_; }
  // Each slot's weak-signal and battery warning state this session; the battery level itself
  // is on the slot's reading (Reading::battery).
  const EarlyWarnings& warnings() const { return warnings_; }
  // The Bluetooth state of the running session's central; none before it reported one.
  std::optional<BleState> bluetoothState() const { return bluetoothState_; }
  const WiFiReading& wifi() const { return wifi_; }
  const std::string& radioStatus() const { return radioStatus_; }
  bool reportAvailable() const { return reportAvailable_; }
  bool scanning() const { return scanning_; }
  const std::optional<TimePoint>& updated() const { return updated_; }
  const std::string& location() const { return location_; }
  const std::optional<std::string>& logURL() const { return logURL_; }
  const std::string& logError() const { return logError_; }
  const std::vector<WiFiChannelSummary>& surveyChannels() const { return surveyChannels_; }
  bool surveying() const { return surveying_; }
  const std::string& surveyStatus() const { return surveyStatus_; }
  const PositionMap& positions() const { return positions_; }
  const std::deque<RadioFrame>& frames() const { return frames_; }
  const std::map<std::string, std::string>& controller() const { return controller_; }
  // Every advertiser heard in the last 30 minutes, by identifier (the sheets pick from it).
  const AdvertMap& adverts() const { return adverts_; }
  // The label of the serial probe queue: the application identifier and ".radio".
  std::string queueLabel() const { return services_.applicationIdentifier + ".radio"; }

  // Called after every change of the published state, on the main thread.
  void setChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }

  // Central delegate: the Bluetooth state handler and the discovery handler.
  void centralDidUpdateState(BleCentral& central) override;
  void centralDidDiscover(BleCentral& central, const BlePeripheralPtr& peripheral,
                          const AdvertisementData& data, int rssi) override;

 private:
  void poll();
  void receive(std::optional<BluetoothInventory> report, WiFiReading wifi);
  void event(IncidentKind kind, std::string_view detail, TimePoint at,
             const std::optional<std::string>& position, std::optional<int> slot = std::nullopt);
  void openLog();
  void write(std::string_view text);
  std::optional<int> nearbyCount() const;
  void changed();
  const TimeFormatter& formatter() const;

  MonitorServices services_;
  std::shared_ptr<bool> alive_;

  bool running_ = false;
  std::vector<Slot> slots_;
  DeviceMap devices_;
  mutable AdvertList nearby_;
  mutable bool nearbySorted_ = true;
  std::map<int, Reading> readings_;
  std::map<int, std::vector<SignalPoint>> history_;
  std::deque<Incident> events_;
  std::vector<Incident> fresh_;
  WiFiReading wifi_;
  std::string radioStatus_ = "Ready";
  bool reportAvailable_ = false;
  bool scanning_ = false;
  std::optional<TimePoint> updated_;
  std::string location_;
  std::optional<std::string> logURL_;
  std::string logError_;
  std::vector<WiFiChannelSummary> surveyChannels_;
  bool surveying_ = false;
  std::string surveyStatus_;
  PositionMap positions_;
  std::deque<RadioFrame> frames_;
  std::map<std::string, std::string> controller_;

  std::unique_ptr<BleCentral> central_;
  std::unique_ptr<Timer> timer_;
  std::unique_ptr<ActivityToken> activity_;
  AdvertMap adverts_;
  Detector detector_;
  WeakSignalThresholds weakSignalThresholds_;
  EarlyWarnings warnings_;
  std::optional<BleState> bluetoothState_;
  std::unique_ptr<KeypadSignalReader> keypadSignals_;
  std::map<std::string, std::string> knownKeypadNames_;
  SessionLog writer_;
  Uuid generation_ = Uuid::random();
  Uuid radioGeneration_ = Uuid::random();
  bool pending_ = false;
  std::optional<TimePoint> lastSample_;
  std::function<void()> onChange_;
};

}  // namespace veltrow
