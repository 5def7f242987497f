#include "mqtt/venue.h"

#include <algorithm>

#include "model/text.h"

namespace veltrow::mqtt {

bool VenuePanel::silent(Steady now) const {
  if (status == kOffline || !received) return true;
  return std::chrono::duration<double>(now - *received).count() > kSilence;
}

VenuePanel& VenueModel::entry(const std::string& name) {
  auto it = panels_.find(name);
  if (it == panels_.end()) it = panels_.emplace(name, VenuePanel{.name = name}).first;
  return it->second;
}

std::optional<VenueUpdate> VenueModel::receive(std::string_view topic, std::string_view payload,
                                               Steady now) {
  const auto parts = parseTopic(topic);
  if (!parts) return std::nullopt;
  switch (parts->channel) {
    case Channel::status: {
      // An empty retained payload clears a panel that is gone for good.
      if (payload.empty()) {
        panels_.erase(parts->panel);
        silence_.erase(parts->panel);
        return VenueUpdate{VenueUpdate::Kind::panel, parts->panel, std::nullopt};
      }
      if (payload != kOnline && payload != kOffline) return std::nullopt;
      VenuePanel& panel = entry(parts->panel);
      panel.status = std::string(payload);
      silence_[parts->panel] = panel.silent(now);
      return VenueUpdate{VenueUpdate::Kind::panel, parts->panel, std::nullopt};
    }
    case Channel::state: {
      auto state = decodeState(payload);
      if (!state) return std::nullopt;
      VenuePanel& panel = entry(parts->panel);
      panel.state = std::move(state);
      panel.received = now;
      silence_[parts->panel] = panel.silent(now);
      return VenueUpdate{VenueUpdate::Kind::panel, parts->panel, std::nullopt};
    }
    case Channel::incident: {
      auto incident = decodeIncident(payload);
      if (!incident) return std::nullopt;
      if (!seen_.insert(incident->id).second) return std::nullopt;
      seenOrder_.push_back(incident->id);
      if (seenOrder_.size() > kRemembered) {
        seen_.erase(seenOrder_.front());
        seenOrder_.pop_front();
      }
      // The topic names the panel; the payload's copy is only a convenience for readers.
      incident->panel = parts->panel;
      entry(parts->panel);
      incidents_.push_front(*incident);
      if (incidents_.size() > kNewest) incidents_.pop_back();
      return VenueUpdate{VenueUpdate::Kind::incident, parts->panel, std::move(incident)};
    }
  }
  return std::nullopt;
}

std::vector<std::string> VenueModel::tick(Steady now) {
  std::vector<std::string> changed;
  for (const auto& [name, panel] : panels_) {
    const bool silent = panel.silent(now);
    bool& known = silence_[name];
    if (known != silent) {
      known = silent;
      changed.push_back(name);
    }
  }
  return changed;
}

std::vector<const VenuePanel*> VenueModel::panels() const {
  std::vector<const VenuePanel*> list;
  for (const auto& [name, panel] : panels_) list.push_back(&panel);
  std::stable_sort(list.begin(), list.end(), [](const VenuePanel* a, const VenuePanel* b) {
    return naturalCompare(a->name, b->name) < 0;
  });
  return list;
}

const VenuePanel* VenueModel::panel(std::string_view name) const {
  const auto it = panels_.find(name);
  return it == panels_.end() ? nullptr : &it->second;
}

}  // namespace veltrow::mqtt
