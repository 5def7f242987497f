#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/detector.h"
#include "model/reading.h"
#include "model/slot.h"

namespace veltrow {

// When a keypad's signal counts as weak. A reading at or below `weakDbm` for `samples`
// samples in a row starts an episode; it ends when a reading reaches `recoveredDbm` or better.
//
// A connected keypad's reading that falls by `fallDb` or more within the last kFallSamples
// samples is "Signal falling", once per fall; it re-arms when the reading is back within
// kFallRearmDb of where the fall began.
struct WeakSignalThresholds {
  static constexpr int kDefaultFallDb = 12;
  static constexpr std::size_t kFallSamples = 10;
  static constexpr int kFallRearmDb = 6;

  int weakDbm = -85;
  int recoveredDbm = -80;
  int samples = 3;
  int fallDb = kDefaultFallDb;  // 1…100 ("--signal-fall DB")

  // The thresholds the command line's "--weak-signal DBM" gives: recovered 5 dB above.
  static WeakSignalThresholds at(int weakDbm) { return {weakDbm, weakDbm + 5, 3}; }
  bool operator==(const WeakSignalThresholds&) const = default;
};

// One slot's warning state, for the views and the publishers.
struct SlotWarnings {
  std::string device;       // the keypad the state belongs to
  int weakRun = 0;          // readings in a row at or below the weak threshold
  bool weakSignal = false;  // in a weak-signal episode: warned, not yet recovered
  // The battery thresholds (kBatteryThresholds, in order) that have warned and not re-armed.
  std::array<bool, 2> batteryWarned{};
  // The connected readings of the last samples, oldest first, at most kFallSamples.
  std::deque<int> recent;
  std::optional<int> fallFrom;  // while a fall has warned: the reading it fell from

  bool operator==(const SlotWarnings&) const = default;
};

// Warnings before a keypad drops: a signal that stays weak or falls fast, and a battery running
// down. Like the
// Detector it has no clock: it advances by one sample at a time. One per session.
class EarlyWarnings {
 public:
  // A level at or below one of these warns once; it re-arms at kBatteryRearm points above it.
  static constexpr std::array<int, 2> kBatteryThresholds = {20, 10};
  static constexpr int kBatteryRearm = 10;

  explicit EarlyWarnings(WeakSignalThresholds thresholds = {}) : thresholds_(thresholds) {}

  // Advances by one sample: `slots` in slot order, `readings` this sample's by slot id. Returns
  // the "Weak signal", "Signal falling" and "Low battery" incidents in slot order, each with
  // its slot.
  // Example: the third reading in a row of −86 dBm on slot 4 gives
  // {IncidentKind::weakSignal, "Keypad 4 stayed at or below -85 dBm (-86 dBm).", 4}.
  std::vector<Detector::Raised> update(const std::vector<Slot>& slots,
                                       const std::map<int, Reading>& readings);

  // Forgets the runs toward a weak signal and the readings a fall is measured over, so neither
  // spans a gap or a Bluetooth restart. An
  // episode or a battery warning already given stays: it is the same keypad, still unrecovered.
  void resetBaseline();
  // Forgets one slot's state, for a slot given a different keypad.
  void clearSlot(int id) { slots_.erase(id); }

  // The state of each slot with a keypad seen so far.
  const std::map<int, SlotWarnings>& slots() const { return slots_; }
  // True while the slot is in a weak-signal episode.
  bool weakSignal(int id) const;
  const WeakSignalThresholds& thresholds() const { return thresholds_; }
  // New thresholds from the next sample on; the state so far stays.
  void setThresholds(WeakSignalThresholds thresholds) { thresholds_ = thresholds; }

  bool operator==(const EarlyWarnings&) const = default;

 private:
  WeakSignalThresholds thresholds_;
  std::map<int, SlotWarnings> slots_;
};

}  // namespace veltrow
