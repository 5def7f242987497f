/*
 * Warns of a weak or falling signal and a low battery, one sample at a time. For each slot with a
 * keypad, update() runs three separate checks in turn: the fall, the weak run, then the battery.
 * Their flags in SlotWarnings keep a lasting condition from being reported at each sample, and
 * each flag has its own level at which it re-arms.
 */
#include "engine/early_warnings.h"

#include <algorithm>

#include <fmt/format.h>

#include "model/text.h"

namespace veltrow {

std::vector<Detector::Raised> EarlyWarnings::update(const std::vector<Slot>& slots,
                                                    const std::map<int, Reading>& readings) {
  std::vector<Detector::Raised> raised;
  for (const Slot& slot : slots) {
    if (slot.device.empty()) {
      slots_.erase(slot.id);
      continue;
    }
    SlotWarnings& state = slots_[slot.id];
    // A slot given another keypad starts afresh, even when no one said so.
    if (state.device != slot.device) state = SlotWarnings{slot.device};
    const auto it = readings.find(slot.id);
    if (it == readings.end()) {
      // A missing reading breaks the weak run, but the fall window, episode and battery flags
      // stay.
      state.weakRun = 0;
      continue;
    }
    const Reading& reading = it->second;

    // A fall is measured over connected readings only: a drop is no fall.
    if (reading.link != Link::connected || !reading.strength) {
      state.recent.clear();
    } else {
      const int now = *reading.strength;
      state.recent.push_back(now);
      if (state.recent.size() > WeakSignalThresholds::kFallSamples) state.recent.pop_front();
      // Re-arming comes before the test for a new fall. After a fall from -60 dBm, a reading of
      // -66 dBm or better re-arms it.
      if (state.fallFrom && now >= *state.fallFrom - WeakSignalThresholds::kFallRearmDb)
        state.fallFrom.reset();
      // The window already holds the current reading, so the difference is never negative. With
      // the default of 12 dB, readings of -60, -65 and -72 dBm raise a fall from -60 to -72.
      const int peak = *std::max_element(state.recent.begin(), state.recent.end());
      if (!state.fallFrom && peak - now >= thresholds_.fallDb) {
        state.fallFrom = peak;
        raised.push_back({IncidentKind::signalFalling,
                          fmt::format("{} fell by {} dB, from {} to {}.", slot.title(), peak - now,
                                      dbmText(peak), dbmText(now)),
                          slot.id});
      }
    }

    if (!reading.strength) {
      // No measurement breaks the run but is no recovery.
      state.weakRun = 0;
    } else if (*reading.strength >= thresholds_.recoveredDbm) {
      state.weakRun = 0;
      state.weakSignal = false;
    } else if (*reading.strength <= thresholds_.weakDbm) {
      ++state.weakRun;
      // weakSignal keeps an episode to one incident. By default -86, -87 and -85 dBm in a row
      // raise it at the third reading, and further weak ones stay silent.
      if (state.weakRun >= thresholds_.samples && !state.weakSignal) {
        state.weakSignal = true;
        raised.push_back({IncidentKind::weakSignal,
                          fmt::format("{} stayed at or below {} ({}).", slot.title(),
                                      dbmText(thresholds_.weakDbm), dbmText(reading.strength)),
                          slot.id});
      }
    } else {
      // Between the two thresholds, by default -84 to -81 dBm, the run breaks but an episode goes
      // on.
      state.weakRun = 0;
    }

    if (reading.battery) {
      const int level = *reading.battery;
      // One incident for the lowest threshold crossed, so a first reading of 8 % warns once.
      std::optional<int> crossed;
      for (std::size_t i = 0; i < kBatteryThresholds.size(); ++i) {
        const int threshold = kBatteryThresholds[i];
        // Each threshold re-arms by itself: 20 % at a level of 30 or more, 10 % at 20 or more.
        if (level >= threshold + kBatteryRearm) state.batteryWarned[i] = false;
        if (level <= threshold && !state.batteryWarned[i]) {
          state.batteryWarned[i] = true;
          // The thresholds run from high to low, so the last one assigned is the lowest. At 8 %
          // both flags are set, and a later 15 % re-arms neither.
          crossed = threshold;
        }
      }
      if (crossed) {
        raised.push_back(
            {IncidentKind::lowBattery,
             fmt::format("{} battery at {}% (at or below {}%).", slot.title(), level, *crossed),
             slot.id});
      }
    }
  }
  return raised;
}

// fallFrom also stays, so a fall already reported is not reported again after a gap.
void EarlyWarnings::resetBaseline() {
  for (auto& [id, state] : slots_) {
    state.weakRun = 0;
    state.recent.clear();
  }
}

bool EarlyWarnings::weakSignal(int id) const {
  const auto it = slots_.find(id);
  return it != slots_.end() && it->second.weakSignal;
}

}  // namespace veltrow
