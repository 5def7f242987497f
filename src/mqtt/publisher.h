#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "model/time.h"
#include "mqtt/client.h"
#include "mqtt/messages.h"
#include "mqtt/outbox.h"

namespace veltrow {
class Monitor;
}

namespace veltrow::mqtt {

// A panel's publisher: status, state and incidents of one engine under "veltrow/v1/<panel>/".
// The engine's thread only hands messages over, under a short lock; the library's thread
// delivers them, so a slow or absent broker never holds up a sample.
//
// Each incident is numbered in this publisher's session, and the newest kReplayBlock ×
// kReplayTopics stay on the broker as retained replay blocks, published again after every
// connect: a venue that joins late, or lost messages with a broker that forgot them, fills its
// gaps from there. Only the latest state matters: the venue takes states at QoS 0.
class Publisher {
 public:
  Publisher(Settings settings, std::string panel);
  ~Publisher();
  Publisher(const Publisher&) = delete;
  Publisher& operator=(const Publisher&) = delete;

  std::optional<SettingsError> start();

  // Called in the engine's change handler: the state after a new sample (or a start or stop)
  // and every fresh incident.
  void update(const Monitor& monitor);
  void publishState(const PanelState& state);
  void publishIncident(const IncidentMessage& incident);

  // Waits at most `grace` for the waiting incidents to be delivered, says "offline" and
  // disconnects. Returns how many incidents were never delivered, the dropped ones included.
  std::size_t stop(std::chrono::milliseconds grace);

  LinkStatus status() const { return client_.status(); }
  // Incidents not yet acknowledged by the broker.
  std::size_t waiting() const;
  // Incidents the full outbox gave up, oldest first, since the start.
  std::size_t dropped() const;
  // The footer's text: the link, how many incidents wait and how many were given up.
  std::string summary() const;
  const std::string& panel() const { return panel_; }
  // This publisher's session: its start, as the messages carry it.
  const std::string& session() const { return session_; }

 private:
  // With lock_ held.
  void pump();
  void publishBlock(std::uint64_t block);
  void publishReplay();

  std::string panel_;
  std::string session_;
  Client client_;
  mutable std::mutex lock_;
  std::condition_variable delivered_;
  Outbox outbox_;
  bool connected_ = false;
  std::optional<int> offlineMid_;
  bool offlineAcknowledged_ = false;
  std::optional<TimePoint> lastSample_;
  bool lastRunning_ = false;
  bool started_ = false;
  std::uint64_t seq_ = 0;
  // The encoded incidents of the replay, the newest last; the first is `seq_ - size + 1`.
  std::deque<std::string> replay_;
};

}  // namespace veltrow::mqtt
