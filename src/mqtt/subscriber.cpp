/*
 * Feeds broker messages from the client library's thread into a bounded queue that another thread
 * empties with take(), after polling, wait() or the wake callback. One lock guards the queue, its
 * byte count, the drop count and the index of waiting states, which must change together.
 */
#include "mqtt/subscriber.h"

#include <utility>

namespace veltrow::mqtt {

Subscriber::Subscriber(Settings settings, std::string clientId, std::size_t maxBytes)
    : client_(std::move(settings), std::move(clientId), false), maxBytes_(maxBytes) {}

Subscriber::~Subscriber() {
  // client_ is declared first and so destroyed last, after the lock and queue its handlers use; it
  // is stopped here while they still exist.
  stop();
}

std::optional<SettingsError> Subscriber::start(std::function<void()> wake) {
  // Set before the client starts, since the message handler reads it without the lock.
  wake_ = std::move(wake);
  Client::Handlers handlers;
  handlers.connected = [this] {
    // Subscribing again at every connect also brings every retained message again: the
    // replay blocks a restarted broker was given anew.
    client_.subscribe(topic("+", Channel::status), 1);
    client_.subscribe(topic("+", Channel::incident), 1);
    client_.subscribe(topic("+", Channel::state), 0);
    client_.subscribe(topic("+", Channel::replay), 0);
  };
  handlers.message = [this](std::string_view topic, std::string_view payload) {
    {
      const std::lock_guard lock(lock_);
      const auto now = std::chrono::steady_clock::now();
      if (payload.size() > maxBytes_) {
        ++dropped_;
        return;
      }
      const auto parts = parseTopic(topic);
      if (parts && parts->channel == Channel::state) {
        // The stored place stays valid because the queue only grows at its back until take()
        // empties both. The new state keeps the old one's place and needs no wake, as the queue
        // was not empty.
        if (const auto it = waitingState_.find(topic); it != waitingState_.end()) {
          Received& waiting = queue_[it->second];
          queuedBytes_ = queuedBytes_ - waiting.payload.size() + payload.size();
          waiting.payload = std::string(payload);
          waiting.at = now;
          return;
        }
      }
      if (queue_.size() >= kQueued || queuedBytes_ + payload.size() > kQueuedBytes) {
        ++dropped_;
        return;
      }
      if (parts && parts->channel == Channel::state)
        waitingState_.emplace(std::string(topic), queue_.size());
      queue_.push_back(Received{std::string(topic), std::string(payload), now});
      queuedBytes_ += payload.size();
    }
    arrived_.notify_all();
    // Called after the lock is released, so the callback may itself call take() without a
    // deadlock.
    if (wake_) wake_();
  };
  return client_.start(std::move(handlers), std::nullopt);
}

void Subscriber::stop() {
  client_.stop();
}

std::deque<Received> Subscriber::take() {
  const std::lock_guard lock(lock_);
  // The places refer to the queue being handed over; kept, they would point into the next, empty
  // one.
  waitingState_.clear();
  queuedBytes_ = 0;
  return std::exchange(queue_, {});
}

bool Subscriber::wait(Steady until) {
  std::unique_lock lock(lock_);
  return arrived_.wait_until(lock, until, [&] { return !queue_.empty(); });
}

std::uint64_t Subscriber::dropped() const {
  const std::lock_guard lock(lock_);
  return dropped_;
}

std::string venueClientId(std::string_view role) {
  return "veltrow-venue-" + hostPanelName() + "-" + std::string(role);
}

}  // namespace veltrow::mqtt
