#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/incident_kind.h"
#include "model/link.h"
#include "model/reading.h"
#include "model/slot.h"
#include "model/time.h"
#include "model/wifi_reading.h"

namespace veltrow {

// Turns the per-sample readings into incidents and counts each keypad's disconnects. It has no
// clock of its own: all time arrives as the sample's `now`. A new detector has no previous
// states and no counts; the engine makes one per session.
class Detector {
 public:
  // One incident: kind, detail text and the slot it is about (none for the room's incidents).
  struct Raised {
    IncidentKind kind;
    std::string detail;
    std::optional<int> slot;

    bool operator==(const Raised&) const = default;
  };

  // Disconnects within this many seconds of each other form a cluster.
  static constexpr double kClusterWindowSeconds = 10.0;
  // A 2.4 GHz noise reading at or above this many dBm is noisy.
  static constexpr int kNoiseThresholdDbm = -80;
  // Consecutive noisy readings on one channel that raise the noise incident.
  static constexpr int kNoisySamplesToRaise = 3;

  // Advances the detector by one sample and returns its incidents in the order to be logged,
  // possibly none. `slots` are all slots in slot order; `readings` this sample's readings by
  // slot id (a slot without one counts as unknown); `now` the sample time.
  // Example: a slot read connected last time and disconnected now gives
  // {IncidentKind::disconnected, "Keypad 2"}.
  std::vector<Raised> update(const std::vector<Slot>& slots, const std::map<int, Reading>& readings,
                             const WiFiReading& wifi, TimePoint now);

  // Forgets the previous link states, losses, cluster time and noise run, so nothing is
  // compared across a gap. The disconnect counts stay.
  void resetBaseline();

  // Forgets one slot's previous link state and loss, for a slot given a different keypad.
  void clearSlot(int id);

  // Connected-to-disconnected transitions of this session, per device address.
  const std::map<std::string, int>& disconnectsByDevice() const { return disconnectsByDevice_; }
  // None for a slot without a keypad; otherwise its keypad's count, 0 when it never dropped.
  std::optional<int> disconnects(const Slot& slot) const;
  // The sum of all per-device counts.
  int sessionDisconnects() const;

  // The link state of each slot at the previous update.
  const std::map<int, Link>& links() const { return links_; }
  // Each slot's latest disconnect time, while it is at most 10 seconds old.
  const std::map<int, TimePoint>& losses() const { return losses_; }

  bool operator==(const Detector&) const = default;

 private:
  void checkNoise(const WiFiReading& wifi, std::vector<Raised>& raised);

  std::map<std::string, int> disconnectsByDevice_;
  std::map<int, Link> links_;
  std::map<int, TimePoint> losses_;
  std::optional<TimePoint> lastCluster_;
  std::optional<int> channel_;
  int noisySamples_ = 0;
};

}  // namespace veltrow
