/*
 * Compares each sample with the one before and turns the changes into incidents. update() drops
 * old losses, checks each slot's link against its stored state, looks for a cluster of losses and
 * last checks the Wi-Fi noise. The baseline state can be forgotten as a whole or per slot, while
 * the disconnect counts are kept by device and survive both.
 */
#include "engine/detector.h"
#include "model/platform_texts.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace veltrow {
std::vector<Detector::Raised> Detector::update(const std::vector<Slot>& slots,
                                               const std::map<int, Reading>& readings,
                                               const WiFiReading& wifi, TimePoint now) {
  std::vector<Raised> raised;

  // Done before this sample's losses are added. The comparison is strict, so a loss exactly 10
  // seconds old still counts.
  std::erase_if(losses_, [now](const auto& loss) {
    return secondsBetween(loss.second, now) > kClusterWindowSeconds;
  });

  bool disconnected = false;
  for (const Slot& slot : slots) {
    // A slot without a keypad has no connection to watch.
    if (slot.device.empty()) continue;
    const auto reading = readings.find(slot.id);
    const Link current = reading == readings.end() ? Link::unknown : reading->second.link;
    std::optional<Link> previous;
    // The old state must be read before the next line overwrites it. A slot seen for the first
    // time only sets its baseline and raises nothing.
    if (auto it = links_.find(slot.id); it != links_.end()) previous = it->second;
    links_[slot.id] = current;
    if (!previous) continue;

    // Only a direct step from connected to disconnected counts. Connected, unknown, disconnected
    // raises statusUnavailable and leaves the count alone.
    if (*previous == Link::connected && current == Link::disconnected) {
      ++disconnectsByDevice_[slot.device];
      raised.push_back({IncidentKind::disconnected, slot.title(), slot.id});
      // One entry per slot: a second drop of the same slot renews its time and cannot form a
      // cluster by itself.
      losses_[slot.id] = now;
      disconnected = true;
    } else if (*previous == Link::disconnected && current == Link::connected) {
      raised.push_back({IncidentKind::reconnected, slot.title(), slot.id});
    } else if (*previous == Link::connected && current == Link::unknown) {
      raised.push_back({IncidentKind::statusUnavailable,
                        slot.title() + " disappeared from " +
                            std::string(kStoredConnectionReport) + ".",
                        slot.id});
    } else if (*previous == Link::unknown && current == Link::connected) {
      raised.push_back({IncidentKind::connectionVisible, slot.title(), slot.id});
    }
  }

  // Needs a new drop in this sample and two slots in the window. Slot 1 dropping at 0 s and slot 2
  // at 8 s raises it; slot 3 at 12 s does not, as the last cluster is only 4 s old.
  if (disconnected && losses_.size() >= 2 &&
      (!lastCluster_ || secondsBetween(*lastCluster_, now) > kClusterWindowSeconds)) {
    std::vector<int> ids;
    for (const auto& loss : losses_) ids.push_back(loss.first);
    raised.push_back({IncidentKind::multipleKeypadsDropped,
                      fmt::format("Keypads {} were reported disconnected within 10 seconds.",
                                  fmt::join(ids, ", ")),
                      std::nullopt});
    lastCluster_ = now;
  }

  checkNoise(wifi, raised);
  return raised;
}

void Detector::checkNoise(const WiFiReading& wifi, std::vector<Raised>& raised) {
  // A run belongs to one channel, so a change of channel, also to or from none, starts it again.
  if (wifi.channel != channel_) noisySamples_ = 0;
  channel_ = wifi.channel;

  const bool noisy = wifi.band == "2.4 GHz" && wifi.channel.has_value() && wifi.noise.has_value() &&
                     *wifi.noise >= kNoiseThresholdDbm;
  if (!noisy) {
    noisySamples_ = 0;
    return;
  }
  ++noisySamples_;
  // Equality, not "at least", gives one incident per run: the fourth noisy reading adds nothing
  // until a quiet one or another channel resets the count.
  if (noisySamples_ == kNoisySamplesToRaise) {
    raised.push_back(
        {IncidentKind::elevatedNoise,
         fmt::format("Three consecutive Wi-Fi noise readings reached \u221280 dBm or higher on "
                     "channel {}.",
                     *wifi.channel),
         std::nullopt});
  }
}

void Detector::resetBaseline() {
  links_.clear();
  losses_.clear();
  lastCluster_.reset();
  channel_.reset();
  noisySamples_ = 0;
}

// The disconnect count stays, as it belongs to the device and not to the slot.
void Detector::clearSlot(int id) {
  links_.erase(id);
  losses_.erase(id);
}

std::optional<int> Detector::disconnects(const Slot& slot) const {
  if (slot.device.empty()) return std::nullopt;
  const auto it = disconnectsByDevice_.find(slot.device);
  return it == disconnectsByDevice_.end() ? 0 : it->second;
}

int Detector::sessionDisconnects() const {
  int total = 0;
  for (const auto& entry : disconnectsByDevice_) total += entry.second;
  return total;
}

}  // namespace veltrow
