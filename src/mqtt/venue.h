#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "mqtt/messages.h"

namespace veltrow::mqtt {

using Steady = std::chrono::steady_clock::time_point;

// One panel as the venue sees it.
struct VenuePanel {
  std::string name;
  std::string status;  // "online", "offline", or "" before the first status message
  std::optional<PanelState> state;
  std::optional<Steady> received;  // when the latest state arrived, on the venue's clock

  // Silent: its status is "offline", or no state came in the last kSilence seconds. Measured
  // on the venue's own clock, so panels need no synchronized clocks.
  bool silent(Steady now) const;

  bool operator==(const VenuePanel&) const = default;
};

inline constexpr double kSilence = 10.0;

// What changed with one message or one tick of the clock.
struct VenueUpdate {
  enum class Kind { panel, incident };
  Kind kind;
  std::string panel;
  std::optional<IncidentMessage> incident;  // for Kind::incident
};

// Every panel of the venue and the newest incidents across it, built from the messages under
// "veltrow/v1/". Pure: the subscriber feeds it on one thread.
class VenueModel {
 public:
  static constexpr std::size_t kNewest = 50;       // incidents kept for the view
  static constexpr std::size_t kRemembered = 20000;  // incident ids kept to drop copies

  // One message. Returns the update it made; none for a copy of an incident already seen, an
  // unreadable payload or a topic outside the schema.
  std::optional<VenueUpdate> receive(std::string_view topic, std::string_view payload, Steady now);
  // The panels whose silence changed since the previous call, by name.
  std::vector<std::string> tick(Steady now);

  // In natural order of name.
  std::vector<const VenuePanel*> panels() const;
  const VenuePanel* panel(std::string_view name) const;
  // Newest first.
  const std::deque<IncidentMessage>& incidents() const { return incidents_; }

 private:
  VenuePanel& entry(const std::string& name);

  std::map<std::string, VenuePanel, std::less<>> panels_;
  std::map<std::string, bool, std::less<>> silence_;
  std::deque<IncidentMessage> incidents_;
  std::set<std::string, std::less<>> seen_;
  std::deque<std::string> seenOrder_;
};

}  // namespace veltrow::mqtt
