#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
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

// What the venue takes from the broker at most. Whatever a publisher sends, the venue's memory
// and work stay within these.
struct VenueLimits {
  std::size_t panels = 200;       // panels shown; messages of further ones are rejected
  std::size_t bytes = 64 * 1024;  // per message
  // An honest panel sends two messages an incident (it and its replay block) and a state a
  // sample; a burst of a thousand incidents at once stays within these.
  double rate = 200;              // messages per second per panel, kept up…
  double burst = 2000;            // …and at once
};

// What changed with one message or one tick of the clock.
struct VenueUpdate {
  enum class Kind { panel, removed, incident, gap };
  Kind kind;
  std::string panel;
  std::optional<IncidentMessage> incident;  // for Kind::incident
  std::uint64_t lost = 0;                   // for Kind::gap: incidents that cannot be recovered
};

// Every panel of the venue and its incidents, built from the messages under "veltrow/v1/".
// Pure: the subscriber feeds it on one thread.
//
// A panel's numbered incidents are shown in their order, each once: one that comes after a gap
// waits until the gap is filled (from the panel's replay) or, when nothing fills it for
// kGapWait while the venue is linked, the gap is shown as such and the waiting ones follow.
class VenueModel {
 public:
  static constexpr std::size_t kNewest = 1000;  // incidents and gaps kept for the window
  static constexpr std::size_t kHeld = 2000;    // incidents held behind a gap, per panel
  static constexpr std::size_t kRemembered = 2000;  // ids of unnumbered incidents, per panel
  static constexpr std::chrono::seconds kGapWait{3};

  explicit VenueModel(VenueLimits limits = {}) : limits_(limits) {}

  // One message. Returns the updates it made, oldest first; none for a copy of an incident
  // already shown and for a rejected message (counted in rejected()).
  std::vector<VenueUpdate> receive(std::string_view topic, std::string_view payload, Steady now);
  // The panels whose silence changed since the previous call, and the gaps given up on.
  // `linked`: the venue is connected to the broker; a gap is not given up while it is not.
  std::vector<VenueUpdate> tick(Steady now, bool linked = true);

  // In natural order of name.
  std::vector<const VenuePanel*> panels() const;
  const VenuePanel* panel(std::string_view name) const;
  // Incidents and gaps, newest first.
  const std::deque<VenueUpdate>& incidents() const { return incidents_; }
  // Messages dropped as unreadable, too large, too many, too fast, or not from the panel's own
  // session.
  std::uint64_t rejected() const { return rejected_; }
  // Incidents known to exist that no message brought.
  std::uint64_t unrecovered() const { return unrecovered_; }
  const VenueLimits& limits() const { return limits_; }

 private:
  // What one panel's numbered incidents have reached.
  struct Ledger {
    std::string session;
    std::uint64_t contiguous = 0;  // every incident up to here is shown
    std::uint64_t known = 0;       // the highest number heard of
    std::map<std::uint64_t, IncidentMessage> held;
    std::optional<Steady> gapSince;  // a gap is open; restarted by each incident that comes
    std::set<std::string, std::less<>> ids;  // unnumbered incidents, to drop copies
    std::deque<std::string> idOrder;
  };
  struct Entry {
    VenuePanel panel;
    Ledger ledger;
    bool silent = true;
    double tokens = 0;
    Steady refilled{};
  };
  using Updates = std::vector<VenueUpdate>;

  Entry* admit(const std::string& name, Steady now);
  void reject() { ++rejected_; }
  void show(Entry& entry, IncidentMessage incident, Updates& out);
  void accept(Entry& entry, IncidentMessage incident, Steady now, Updates& out);
  void release(Entry& entry, Updates& out);
  void giveUp(Entry& entry, Updates& out);
  bool sameSession(Entry& entry, const std::string& session, Updates& out);

  VenueLimits limits_;
  std::map<std::string, Entry, std::less<>> panels_;
  std::deque<VenueUpdate> incidents_;
  std::uint64_t rejected_ = 0;
  std::uint64_t unrecovered_ = 0;
};

}  // namespace veltrow::mqtt
