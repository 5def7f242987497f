#pragma once

#include <condition_variable>
#include <deque>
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

// The venue's subscriber: every panel's topics under "veltrow/v1/", QoS 1 in a lasting session
// (the same client id and no clean start), so incidents published while this view was away
// from the broker, or the broker was restarting, are delivered when it is back. Messages queue
// here from the library's thread; the view takes them on its own.
class Subscriber {
 public:
  Subscriber(Settings settings, std::string clientId);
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

  LinkStatus status() const { return client_.status(); }

 private:
  Client client_;
  std::function<void()> wake_;
  std::mutex lock_;
  std::condition_variable arrived_;
  std::deque<Received> queue_;
};

// The client id of a venue view on this computer: "veltrow-venue-<host>-<role>".
std::string venueClientId(std::string_view role);

}  // namespace veltrow::mqtt
