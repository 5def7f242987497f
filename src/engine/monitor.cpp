/*
 * Runs a monitoring session and owns its state. The timer, a Bluetooth state change or a new
 * assignment calls poll(), which probes the radios through the runtime's serial work and posts the
 * result to the main thread. There receive() makes readings, history, log rows and incidents from
 * it. generation_ ties probe and survey results to one session; radioGeneration_ marks samples
 * overtaken by a change of slots, position or Bluetooth state. event() both stores and logs an
 * incident, and changed() then tells the view.
 */
#include "engine/monitor.h"

#include <algorithm>

#include "engine/slot_assignments.h"
#include "identify/keypad_press_listener.h"
#include "model/text.h"
#include "radio/advert_update.h"
#include "radio/bluetooth_inventory.h"
#include "radio/bluetooth_report.h"
#include "radio/keypad_signal_reader.h"
#include "radio/wifi.h"
#include "seams/time_formatter.h"
#include "sessionlog/session_csv.h"
#include "model/platform_texts.h"

namespace veltrow {

Monitor::Monitor(MonitorServices services)
    : services_(std::move(services)), alive_(std::make_shared<bool>(true)) {
  slots_ = restoreSlots(services_.preferences);
  HidInput* hid = services_.hid;
  keypadSignals_ = std::make_unique<KeypadSignalReader>(
      services_.runtime, services_.centrals, [hid]() -> std::optional<AttachedKeypadMap> {
        // Without HID input there is no map at all, which is kept apart from a map with no
        // keypads.
        if (!hid) return std::nullopt;
        return KeypadPressListener::attachedKeypads(*hid);
      });
}

Monitor::~Monitor() {
  // Results still queued or posted find the engine gone. The views may be gone as well, so a
  // running session ends without a change notification; its file still gets its last row.
  alive_.reset();
  onChange_ = nullptr;
  stop();
  // A central that outlives the engine must not call back into it.
  if (central_) central_->setDelegate(nullptr);
}

const TimeFormatter& Monitor::formatter() const {
  // Static, so the returned reference stays valid when no formatter was supplied.
  static const FixedOffsetTimeFormatter fallback;
  return services_.timeFormatter ? *services_.timeFormatter : fallback;
}

const AdvertList& Monitor::nearby() const {
  // Sorted on first use after a sample and then reused; receive() clears the flag when it rebuilds
  // the list.
  if (!nearbySorted_) {
    nearby_.sortStrongestFirst();
    nearbySorted_ = true;
  }
  return nearby_;
}

void Monitor::changed() {
  if (onChange_) onChange_();
  // Cleared after the callback, so the view finds in fresh_ the incidents since the last
  // notification. Without a callback they are dropped here as well.
  fresh_.clear();
}

std::optional<int> Monitor::nearbyCount() const {
  if (!scanning_) return std::nullopt;
  return static_cast<int>(nearby_.size());
}

void Monitor::start() {
  if (running_) return;
  // Results of an earlier session carry the old value and are dropped, which is why pending_ can
  // be cleared at once.
  generation_ = Uuid::random();
  pending_ = false;
  lastSample_.reset();
  detector_ = Detector();
  warnings_ = EarlyWarnings(weakSignalThresholds_);
  nearby_.clear();  // it points into the advertiser table
  adverts_.clear();

  events_.clear();
  history_.clear();
  frames_.clear();
  controller_.clear();
  devices_.clear();
  readings_.clear();
  wifi_ = WiFiReading{};
  updated_.reset();
  location_.clear();
  positions_.clear();
  logURL_.reset();
  logError_.clear();
  surveyChannels_.clear();
  surveyStatus_.clear();
  surveying_ = false;
  bluetoothState_.reset();

  // The log opens before the first event, so the "session started" row reaches the file. A failure
  // to open is recorded and the session runs on.
  openLog();
  running_ = true;
  if (services_.activity) {
    activity_ = services_.activity->begin(kActivityOptions, kActivityReason);
  }
  event(IncidentKind::sessionStarted, "Monitoring every three seconds.", services_.runtime.now(), std::nullopt);

  // A central kept from an earlier session is not made again, so its state is handled here by a
  // direct call.
  if (central_) {
    centralDidUpdateState(*central_);
  } else {
    radioStatus_ = "Checking Bluetooth\u2026";
    central_ = services_.centrals.makeCentral(this);
  }
  // A view may have ended the session from the state handler's change notification.
  if (!running_) return;

  std::weak_ptr<bool> alive = alive_;
  timer_ = services_.runtime.startTimer(kInterval, true, [this, alive] {
    if (alive.expired()) return;
    poll();
  });
  // Does nothing if the state handler above already started a probe, as pending_ is then set.
  poll();
  changed();
}

void Monitor::stop() {
  if (!running_) return;
  // Logged while the file is still open; the writer closes further down.
  event(IncidentKind::sessionStopped, "", services_.runtime.now(), std::nullopt);
  running_ = false;
  surveying_ = false;
  // Makes probes and surveys still under way stale, even if a new session starts before they
  // return.
  generation_ = Uuid::random();
  if (central_) central_->stopScan();
  keypadSignals_->stop();
  scanning_ = false;
  timer_.reset();
  activity_.reset();
  if (auto failure = writer_.close()) logError_ = *failure;
  radioStatus_ = "Stopped";
  changed();
}

void Monitor::poll() {
  // One probe at a time: a tick that comes while one is out is skipped, not queued.
  if (!running_ || pending_) return;
  pending_ = true;
  const Uuid generation = generation_;
  const Uuid radioGeneration = radioGeneration_;
  const bool ready = central_ && central_->state() == BleState::poweredOn;
  std::set<std::string> wanted;
  for (const Slot& slot : slots_) {
    if (!slot.device.empty()) wanted.insert(slot.device);
  }
  // Keypad links are refreshed only while Bluetooth is on. Slots without a keypad add nothing to
  // the wanted set.
  if (ready) keypadSignals_->refresh(wanted);

  Runtime& runtime = services_.runtime;
  const RadioSeams radio = services_.radio;
  std::weak_ptr<bool> alive = alive_;
  // The work uses captured copies and leaves the members alone; these are read and changed only in
  // the function posted to the main thread.
  runtime.runSerial(
      [this, alive, &runtime, radio, ready, wanted, generation, radioGeneration] {
        std::optional<BluetoothInventory> report;
        if (ready) report = Radio::bluetooth(radio, wanted);
        WiFiReading wifi = Radio::wifi(radio);
        runtime.postToMain([this, alive, report = std::move(report), wifi = std::move(wifi),
                            generation, radioGeneration]() mutable {
          // alive must be tested first, since running_ cannot be read once the engine is gone.
          if (alive.expired() || !running_) return;
          // Returns without clearing pending_: the flag now belongs to the probe of a newer
          // session.
          if (generation != generation_) return;
          pending_ = false;
          if (radioGeneration == radioGeneration_) {
            receive(std::move(report), std::move(wifi));
          } else {
            // The session is the same, but slots, position or Bluetooth state changed during the
            // probe. The sample is dropped and a new probe starts at once, without waiting for the
            // tick.
            poll();
          }
        });
      },
      // A probe that threw gives no sample; the next tick tries again.
      [this, alive, generation](const std::string&) {
        if (alive.expired() || !running_ || generation != generation_) return;
        pending_ = false;
      });
}

void Monitor::receive(std::optional<BluetoothInventory> report, WiFiReading wifi) {
  std::optional<DeviceMap> sampleDevices;
  std::map<std::string, std::string> sampleController;
  if (report) {
    std::optional<AttachedKeypadMap> attached;
    if (services_.hid) attached = KeypadPressListener::attachedKeypads(*services_.hid);
    // Runs before the devices and controller are moved out of the report, so both carry its
    // corrections.
    report->reconcileKeypads(slots_, attached, knownKeypadNames_);
    sampleDevices = std::move(report->devices);
    sampleController = std::move(report->controller);
  }
  controller_ = std::move(sampleController);
  const TimePoint now = services_.runtime.now();

  if (sampleDevices) {
    for (const Slot& slot : slots_) {
      auto it = sampleDevices->find(slot.device);
      if (it == sampleDevices->end() || !it->second.connected()) continue;
      // A live link sample replaces the report's strength, time and source together, and only for
      // a device the report shows as connected.
      if (auto linkSample = keypadSignals_->sample(slot.device, now)) {
        it->second.strength = linkSample->first;
        it->second.strengthObserved = linkSample->second;
        it->second.source = std::string(kSourceBluetoothLELink);
      }
    }
  }

  if (lastSample_) {
    const double gap = secondsBetween(*lastSample_, now);
    // A negative gap means the clock was set back. Either way the baselines go before the
    // detectors run below, so no transition is raised across the gap.
    if (gap < 0.0 || gap > kGapLimit) {
      detector_.resetBaseline();
      warnings_.resetBaseline();
      event(IncidentKind::samplingGap, "Monitoring resumed with a fresh connection baseline.", now,
            std::nullopt);
    }
  }
  lastSample_ = now;

  updated_ = now;
  wifi_ = std::move(wifi);

  // Logs only a change in whether the report is available, and only while scanning, so Bluetooth
  // being off is not logged as a lost report too.
  if (scanning_ && sampleDevices.has_value() != reportAvailable_) {
    event(IncidentKind::connectionReport,
          sampleDevices ? kStoredReadingsAvailable : kStoredReadingsUnavailable,
          now, std::nullopt);
  }
  reportAvailable_ = sampleDevices.has_value();

  nearby_.clear();  // it points into the table about to be pruned
  // One pass prunes the table and collects the nearby: in a busy hall the table holds
  // thousands of records, and visiting each is a cache miss.
  for (auto it = adverts_.begin(); it != adverts_.end();) {
    const double age = secondsBetween(it->second.seen, now);
    // A negative age, from a clock set back, removes the record as well.
    if (age > kAdvertAge || age < 0.0) {
      it = adverts_.erase(it);
      continue;
    }
    if (age <= kNearbyAge) nearby_.push_back(it->second);
    ++it;
  }
  nearbySorted_ = false;

  const std::optional<int> nearby = nearbyCount();
  RadioFrame frame(now, location_, wifi_);
  frame.nearby = nearby;
  std::string rows;
  std::map<int, Reading> fresh;
  for (const Slot& slot : slots_) {
    if (!slot.assigned()) continue;
    Reading reading = Reading::make(slot, sampleDevices, adverts_, now);
    frame.addPad(slot.title(), slot.subtitle(), reading.source, reading.observed, reading.strength);
    auto& points = history_[slot.id];
    // Old points go before the new one is added, so an assigned slot's history always ends with
    // this sample.
    std::erase_if(points, [&](const SignalPoint& p) { return secondsBetween(p.date, now) > kHistoryAge; });
    points.push_back(SignalPoint{now, reading});
    rows += SessionCSV::row(now, location_, "Sample", "", &slot, &reading, wifi_, nearby);
    fresh.emplace(slot.id, std::move(reading));
  }

  // Frames are pruned in batches: nothing goes until the oldest passes kFramePruneAge, then all
  // older than kFrameAge go in one pass.
  if (!frames_.empty() && secondsBetween(frames_.front().date, now) > kFramePruneAge) {
    std::erase_if(frames_, [&](const RadioFrame& f) { return secondsBetween(f.date, now) > kFrameAge; });
  }
  frames_.push_back(std::move(frame));

  // Moved only now: the readings above were made from the sample's own copy.
  devices_ = sampleDevices ? std::move(*sampleDevices) : DeviceMap{};
  readings_ = std::move(fresh);
  // Totals are kept only for positions already opened; without an entry for location_ the sample
  // is not added to any.
  if (auto it = positions_.find(location_); it != positions_.end()) it->second.record(readings_);

  // With no slot assigned the sample still leaves one row, holding the Wi-Fi reading and the
  // nearby count.
  if (rows.empty()) {
    rows = SessionCSV::row(now, location_, "Environment sample", "", nullptr, nullptr, wifi_, nearby);
  }
  write(rows);

  // Runs after the sample's rows are written, so in the log the incidents follow the sample that
  // caused them. readings_ must already hold the new values.
  for (const Detector::Raised& raised : detector_.update(slots_, readings_, wifi_, now)) {
    if (incidentKindInfo(raised.kind).disconnect) {
      if (auto it = positions_.find(location_); it != positions_.end()) ++it->second.disconnects;
    }
    event(raised.kind, raised.detail, now, std::nullopt, raised.slot);
  }
  for (const Detector::Raised& raised : warnings_.update(slots_, readings_)) {
    event(raised.kind, raised.detail, now, std::nullopt, raised.slot);
  }
  changed();
}

void Monitor::event(IncidentKind kind, std::string_view detail, TimePoint at,
                    const std::optional<std::string>& position, std::optional<int> slot) {
  // Without a position given, the current one is used. A survey passes the position it started at.
  const std::string where = position ? *position : location_;
  Incident& incident = events_.emplace_front(at, kind, std::string(detail), where);
  incident.slot = slot;
  // Copied after the slot is set, so the copy carries it too.
  fresh_.push_back(incident);
  // New incidents enter at the front, so the one dropped at the limit is the oldest.
  if (events_.size() > kEventLimit) events_.pop_back();
  write(SessionCSV::row(at, where, incident.kind, detail, nullptr, nullptr, wifi_, nearbyCount()));
}

void Monitor::openLog() {
  if (auto failure = writer_.open(services_.sessionFiles, services_.runtime.now())) {
    logError_ = *failure;
    logURL_.reset();
  } else {
    logURL_ = writer_.path();
  }
}

void Monitor::write(std::string_view text) {
  if (auto failure = writer_.write(text)) logError_ = *failure;
}

int Monitor::sessionDisconnects() const {
  return detector_.sessionDisconnects();
}

std::optional<int> Monitor::disconnects(const Slot& slot) const {
  return detector_.disconnects(slot);
}

bool Monitor::assign(const std::vector<Slot>& offered) {
  // Names come from devices and people: one line of valid UTF-8, so the list always saves.
  std::vector<Slot> proposal = offered;
  for (Slot& slot : proposal) {
    slot.deviceName = oneLine(slot.deviceName);
    slot.beaconName = oneLine(slot.beaconName);
  }
  AssignmentPlan plan = planAssignment(slots_, proposal);
  // An unchanged or refused proposal ends here with nothing saved, cleared or announced; the
  // result tells whether it was accepted.
  if (plan.outcome != AssignmentOutcome::changed) return plan.accepted();
  // Detector and warning state goes only for slots with another keypad. The loop below clears
  // history, readings and position totals for each changed slot.
  for (int id : plan.keypadsChanged) {
    detector_.clearSlot(id);
    warnings_.clearSlot(id);
  }
  slots_ = std::move(plan.slots);
  saveSlots(services_.preferences, slots_);
  for (const Slot& slot : plan.changed) {
    clearPositionsOfSlot(positions_, slot.id);
    history_.erase(slot.id);
    readings_.erase(slot.id);
    if (running_) {
      event(IncidentKind::assignmentChanged, assignmentChangedDetail(slot), services_.runtime.now(),
            std::nullopt);
    }
  }
  // A probe under way was made for the old slots; the new value has its result dropped and the
  // probe repeated. The poll below therefore may do nothing while one is pending.
  radioGeneration_ = Uuid::random();
  if (running_) poll();
  changed();
  return true;
}

void Monitor::markPosition(std::string_view text) {
  const std::optional<std::string> name = markedPositionName(text);
  // Ignored outside a session or when the text gives no usable name.
  if (!running_ || !name) return;
  // Set before the event, which takes its position from here. A sample begun at the old position
  // is then discarded by the new radioGeneration_.
  location_ = *name;
  radioGeneration_ = Uuid::random();
  openPosition(positions_, *name);
  event(IncidentKind::positionMarked, *name, services_.runtime.now(), std::nullopt);
  changed();
}

void Monitor::reportMissedPress(std::optional<int> slot, std::string_view note) {
  if (!running_) return;
  // No slot, or an id that is not in the list, finds nothing and is reported as "Unknown keypad".
  const auto it = std::find_if(slots_.begin(), slots_.end(),
                               [&](const Slot& s) { return slot && s.id == *slot; });
  std::string detail = it == slots_.end() ? "Unknown keypad" : it->title();
  const std::string oneLineNote = oneLine(note);
  if (!oneLineNote.empty()) {
    detail += kSeparator;
    detail += oneLineNote;
  }
  if (auto position = positions_.find(location_); position != positions_.end()) {
    // Presses without a known keypad are counted under key 0.
    ++position->second.missedPresses[it == slots_.end() ? 0 : it->id];
  }
  event(IncidentKind::missedPressReported, detail, services_.runtime.now(), std::nullopt,
        it == slots_.end() ? std::nullopt : std::optional<int>(it->id));
  changed();
}

void Monitor::setWeakSignalThresholds(WeakSignalThresholds thresholds) {
  // Kept here as well, because start() builds a new EarlyWarnings from it.
  weakSignalThresholds_ = thresholds;
  warnings_.setThresholds(thresholds);
}

void Monitor::centralDidUpdateState(BleCentral& central) {
  if (!running_) return;
  // A change of state makes the radio data collected so far useless: a sample under way becomes
  // stale and both baselines, the adverts and the readings are cleared. Otherwise a Bluetooth
  // restart would look like keypads dropping.
  radioGeneration_ = Uuid::random();
  detector_.resetBaseline();
  warnings_.resetBaseline();
  keypadSignals_->stop();
  // Emptied before the advert table, into which it points.
  nearby_.clear();
  adverts_.clear();
  devices_.clear();
  readings_.clear();
  reportAvailable_ = false;
  controller_.clear();

  const BleState state = central.state();
  bluetoothState_ = state;
  switch (state) {
    case BleState::resetting:
      radioStatus_ = "Bluetooth is restarting";
      break;
    case BleState::unsupported:
    case BleState::poweredOff:
      // The platform may know why: the service, the adapter or an rfkill block.
      switch (central.unavailable()) {
        case BleUnavailable::serviceUnreachable:
          radioStatus_ = kStoredServiceUnreachable;
          break;
        case BleUnavailable::noAdapter:
          radioStatus_ = kStoredNoAdapter;
          break;
        case BleUnavailable::blocked:
          radioStatus_ = kStoredBluetoothBlocked;
          break;
        case BleUnavailable::off:
          radioStatus_ = kStoredBluetoothOff;
          break;
        case BleUnavailable::unknown:
          // With no reason given, the state itself picks the text: off for poweredOff, scanning
          // unavailable for unsupported.
          radioStatus_ = state == BleState::poweredOff ? kStoredBluetoothOff
                                                       : kStoredScanningUnavailable;
          break;
      }
      break;
    case BleState::unauthorized:
      radioStatus_ = kStoredBluetoothDenied;
      break;
    case BleState::poweredOn:
      radioStatus_ = QT_TRANSLATE_NOOP("Words", "Bluetooth on");
      central.scanForPeripherals();
      break;
    default:
      radioStatus_ = QT_TRANSLATE_NOOP("Words", "Waiting for Bluetooth");
      break;
  }
  // Set before the event, whose row takes its nearby count from this flag: 0 once scanning, none
  // otherwise.
  scanning_ = state == BleState::poweredOn;
  event(IncidentKind::bluetoothStatus, radioStatus_, services_.runtime.now(), std::nullopt);
  poll();
  changed();
}

void Monitor::centralDidDiscover(BleCentral&, const BlePeripheralPtr& peripheral,
                                 const AdvertisementData& data, int rssi) {
  // Advertisements only update the table here; the nearby list and the readings follow with the
  // next sample.
  if (!running_ || !scanning_) return;
  foldAdvertisement(adverts_, peripheral->identifier(), peripheral->name(), data, rssi,
                    services_.runtime.now());
}

void Monitor::survey() {
  if (!running_ || surveying_) return;
  // A flag of its own, apart from pending_, so sampling goes on during a survey while a second
  // survey is refused.
  surveying_ = true;
  surveyStatus_ = std::string(Radio::kSurveyScanning);
  surveyChannels_.clear();
  const Uuid generation = generation_;
  // The result is logged at the position where the survey began, even if another is marked
  // meanwhile.
  const std::string position = location_;
  event(IncidentKind::surveyStarted, Radio::kSurveyStartedDetail, services_.runtime.now(), std::nullopt);

  Runtime& runtime = services_.runtime;
  const RadioSeams radio = services_.radio;
  std::weak_ptr<bool> alive = alive_;
  auto returned = [this, alive, generation, position](Radio::SurveyResult result) {
    // A survey from a stopped session must not clear surveying_, which may by then belong to a new
    // one.
    if (alive.expired() || !running_ || generation != generation_) return;
    surveying_ = false;
    const TimePoint now = services_.runtime.now();
    const Radio::SurveyOutcome outcome = Radio::surveyOutcome(std::move(result), position, now, formatter());
    surveyStatus_ = outcome.status;
    surveyChannels_ = outcome.channels;
    event(outcome.kind, outcome.detail, now, position);
    changed();
  };
  // Success and failure both end in returned, so surveying_ is cleared either way while the
  // session lasts.
  runtime.runPool(
      [&runtime, radio, returned] {
        auto result = Radio::survey(radio);
        runtime.postToMain(
            [returned, result = std::move(result)]() mutable { returned(std::move(result)); });
      },
      // A scan that threw ends the survey as one the radio refused.
      [returned](const std::string& what) {
        returned(WifiError{std::string(Radio::kErrorDomain), 0, "The Wi-Fi scan failed: " + what + "."});
      });
  changed();
}

}  // namespace veltrow
