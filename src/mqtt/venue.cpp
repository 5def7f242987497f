#include "mqtt/venue.h"

#include <algorithm>

#include "model/text.h"

namespace veltrow::mqtt {

bool VenuePanel::silent(Steady now) const {
  if (status == kOffline || !received) return true;
  return std::chrono::duration<double>(now - *received).count() > kSilence;
}

VenueModel::Entry* VenueModel::admit(const std::string& name, Steady now) {
  auto it = panels_.find(name);
  if (it == panels_.end()) {
    if (panels_.size() >= limits_.panels) return nullptr;
    it = panels_.emplace(name, Entry{}).first;
    it->second.panel.name = name;
    it->second.tokens = limits_.burst;
    it->second.refilled = now;
  }
  // A panel that sends faster than any panel does is cut down to the rate; the others are not
  // held up by it.
  Entry& entry = it->second;
  const double seconds = std::chrono::duration<double>(now - entry.refilled).count();
  if (seconds > 0) {
    entry.tokens = std::min(limits_.burst, entry.tokens + seconds * limits_.rate);
    entry.refilled = now;
  }
  if (entry.tokens < 1) return nullptr;
  entry.tokens -= 1;
  return &entry;
}

void VenueModel::show(Entry& entry, IncidentMessage incident, Updates& out) {
  VenueUpdate update{VenueUpdate::Kind::incident, entry.panel.name, std::move(incident), 0};
  incidents_.push_front(update);
  if (incidents_.size() > kNewest) incidents_.pop_back();
  out.push_back(std::move(update));
}

void VenueModel::release(Entry& entry, Updates& out) {
  Ledger& l = entry.ledger;
  while (!l.held.empty() && l.held.begin()->first == l.contiguous + 1) {
    show(entry, std::move(l.held.begin()->second), out);
    l.held.erase(l.held.begin());
    ++l.contiguous;
  }
  if (l.held.empty() && l.contiguous >= l.known) l.gapSince.reset();
}

// Every gap of the panel is shown as such, each followed by the incidents held behind it.
void VenueModel::giveUp(Entry& entry, Updates& out) {
  Ledger& l = entry.ledger;
  while (l.contiguous < l.known || !l.held.empty()) {
    const std::uint64_t end = l.held.empty() ? l.known : l.held.begin()->first - 1;
    const std::uint64_t lost = end - l.contiguous;
    if (lost > 0) {
      unrecovered_ += lost;
      VenueUpdate gap{VenueUpdate::Kind::gap, entry.panel.name, std::nullopt, lost};
      incidents_.push_front(gap);
      if (incidents_.size() > kNewest) incidents_.pop_back();
      out.push_back(std::move(gap));
    }
    l.contiguous = end;
    release(entry, out);
  }
  l.gapSince.reset();
}

// False for a message of an earlier session than the panel's; a later session closes the
// current one, its gaps given up.
bool VenueModel::sameSession(Entry& entry, const std::string& session, Updates& out) {
  Ledger& l = entry.ledger;
  if (session == l.session) return true;
  if (!l.session.empty() && session < l.session) return false;
  giveUp(entry, out);
  l.session = session;
  l.contiguous = 0;
  l.known = 0;
  return true;
}

void VenueModel::accept(Entry& entry, IncidentMessage incident, Steady now, Updates& out) {
  Ledger& l = entry.ledger;
  if (incident.seq == 0) {
    // From a panel that numbers none: copies are known by their id only.
    if (!l.ids.insert(incident.id).second) return;
    l.idOrder.push_back(incident.id);
    if (l.idOrder.size() > kRemembered) {
      l.ids.erase(l.idOrder.front());
      l.idOrder.pop_front();
    }
    show(entry, std::move(incident), out);
    return;
  }
  if (!sameSession(entry, incident.session, out)) return;
  const std::uint64_t seq = incident.seq;
  if (seq <= l.contiguous || l.held.count(seq) > 0) return;
  l.known = std::max(l.known, seq);
  if (seq == l.contiguous + 1) {
    show(entry, std::move(incident), out);
    ++l.contiguous;
    release(entry, out);
  } else {
    if (l.held.size() >= kHeld) giveUp(entry, out);
    l.held.emplace(seq, std::move(incident));
  }
  if (l.contiguous < l.known) l.gapSince = now;
}

std::vector<VenueUpdate> VenueModel::receive(std::string_view topic, std::string_view payload,
                                             Steady now) {
  Updates out;
  const auto parts = parseTopic(topic);
  if (!parts || payload.size() > limits_.bytes) {
    reject();
    return out;
  }
  const auto known = panels_.find(parts->panel);
  switch (parts->channel) {
    case Channel::status: {
      if (payload.empty()) {
        // An empty retained status clears a panel that is gone for good; a live panel stays,
        // since its own session says otherwise.
        if (known == panels_.end()) return out;
        if (!known->second.panel.silent(now)) {
          reject();
          return out;
        }
        panels_.erase(known);
        out.push_back({VenueUpdate::Kind::removed, parts->panel, std::nullopt, 0});
        return out;
      }
      if (payload != kOnline && payload != kOffline) break;
      Entry* entry = admit(parts->panel, now);
      if (entry == nullptr) break;
      // A status is news once per change: the retained one again at every subscribe is not.
      if (entry->panel.status == payload) return out;
      entry->panel.status = std::string(payload);
      entry->silent = entry->panel.silent(now);
      out.push_back({VenueUpdate::Kind::panel, parts->panel, std::nullopt, 0});
      return out;
    }
    case Channel::state: {
      auto state = decodeState(payload);
      if (!state) break;
      Entry* entry = admit(parts->panel, now);
      if (entry == nullptr) break;
      if (!state->session.empty() && !sameSession(*entry, state->session, out)) break;
      Ledger& l = entry->ledger;
      l.known = std::max(l.known, state->seq);
      if (l.contiguous < l.known && !l.gapSince) l.gapSince = now;
      entry->panel.state = std::move(state);
      entry->panel.received = now;
      entry->silent = entry->panel.silent(now);
      out.push_back({VenueUpdate::Kind::panel, parts->panel, std::nullopt, 0});
      return out;
    }
    case Channel::incident: {
      auto incident = decodeIncident(payload);
      if (!incident) break;
      Entry* entry = admit(parts->panel, now);
      if (entry == nullptr) break;
      // The topic names the panel; the payload's copy is only a convenience for readers.
      incident->panel = parts->panel;
      accept(*entry, std::move(*incident), now, out);
      return out;
    }
    case Channel::replay: {
      if (payload.empty()) return out;  // a cleared block
      auto block = decodeReplay(payload);
      if (!block) break;
      Entry* entry = admit(parts->panel, now);
      if (entry == nullptr) break;
      for (IncidentMessage& incident : block->incidents) {
        incident.panel = parts->panel;
        accept(*entry, std::move(incident), now, out);
      }
      return out;
    }
  }
  reject();
  return out;
}

std::vector<VenueUpdate> VenueModel::tick(Steady now, bool linked) {
  Updates out;
  for (auto& [name, entry] : panels_) {
    const bool silent = entry.panel.silent(now);
    if (entry.silent != silent) {
      entry.silent = silent;
      out.push_back({VenueUpdate::Kind::panel, name, std::nullopt, 0});
    }
    std::optional<Steady>& since = entry.ledger.gapSince;
    if (!since) continue;
    // Away from the broker, nothing can fill a gap yet: the wait starts again once back.
    if (!linked) {
      since = now;
    } else if (now - *since >= kGapWait) {
      giveUp(entry, out);
    }
  }
  return out;
}

std::vector<const VenuePanel*> VenueModel::panels() const {
  std::vector<const VenuePanel*> list;
  for (const auto& [name, entry] : panels_) list.push_back(&entry.panel);
  std::stable_sort(list.begin(), list.end(), [](const VenuePanel* a, const VenuePanel* b) {
    return naturalCompare(a->name, b->name) < 0;
  });
  return list;
}

const VenuePanel* VenueModel::panel(std::string_view name) const {
  const auto it = panels_.find(name);
  return it == panels_.end() ? nullptr : &it->second.panel;
}

}  // namespace veltrow::mqtt
