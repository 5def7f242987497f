#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "mqtt/client.h"
#include "mqtt/venue.h"

namespace veltrow::mqtt {

// One message as it arrived, stamped on the venue's clock.
struct Received {
  std::string topic;
  std::string payload;
  Steady at;
};

// The venue's subscriber: every panel's topics under "veltrow/v1/" in a lasting session (the
// same client id and no clean start). Statuses and incidents at QoS 1, so those published
// while this view was away from the broker, or the broker was restarting, are delivered when it
// is back; states and replay blocks at QoS 0, so they never fill the broker's queue for this
// session (only the latest matters, and the retained one comes at every subscribe).
//
// Messages queue here from the library's thread; the view takes them on its own. The queue is
// bounded whatever the publishers send: a state replaces the waiting state of its panel, a
// message over `maxBytes` is dropped at once, and past kQueued messages or kQueuedBytes the
// newest are dropped; all of them are counted in dropped().
class Subscriber {
 public:
  static constexpr std::size_t kQueued = 20000;
  static constexpr std::size_t kQueuedBytes = 64 * 1024 * 1024;

  Subscriber(Settings settings, std::string clientId, std::size_t maxBytes = VenueLimits{}.bytes);
  ~Subscriber();
  Subscriber(const Subscriber&) = delete;
  Subscriber& operator=(const Subscriber&) = delete;

  // `wake` runs on the library's thread after each message is queued (may be empty).
  std::optional<SettingsError> start(std::function<void()> wake = {});
  void stop();

  // Every queued message, oldest first.
  std::deque<Received> take();
  // Waits until a message is queued or `until` passes; true when one is.
  bool wait(Steady until);
  std::uint64_t dropped() const;

  LinkStatus status() const { return client_.status(); }

 private:
  Client client_;
  std::size_t maxBytes_;
  std::function<void()> wake_;
  mutable std::mutex lock_;
  std::condition_variable arrived_;
  std::deque<Received> queue_;
  std::map<std::string, std::size_t, std::less<>> waitingState_;  // topic → place in queue_
  std::size_t queuedBytes_ = 0;
  std::uint64_t dropped_ = 0;
};

// The client id of a venue view on this computer: "veltrow-venue-<host>-<role>".
std::string venueClientId(std::string_view role);

}  // namespace veltrow::mqtt
