#include "mqtt/subscriber.h"

#include <utility>

namespace veltrow::mqtt {

Subscriber::Subscriber(Settings settings, std::string clientId)
    : client_(std::move(settings), std::move(clientId), false) {}

Subscriber::~Subscriber() {
  stop();
}

std::optional<SettingsError> Subscriber::start(std::function<void()> wake) {
  wake_ = std::move(wake);
  Client::Handlers handlers;
  handlers.connected = [this] {
    for (Channel channel : {Channel::status, Channel::state, Channel::incident})
      client_.subscribe(topic("+", channel), 1);
  };
  handlers.message = [this](std::string_view topic, std::string_view payload) {
    {
      const std::lock_guard lock(lock_);
      queue_.push_back(
          Received{std::string(topic), std::string(payload), std::chrono::steady_clock::now()});
    }
    arrived_.notify_all();
    if (wake_) wake_();
  };
  return client_.start(std::move(handlers), std::nullopt);
}

void Subscriber::stop() {
  client_.stop();
}

std::deque<Received> Subscriber::take() {
  const std::lock_guard lock(lock_);
  return std::exchange(queue_, {});
}

bool Subscriber::wait(Steady until) {
  std::unique_lock lock(lock_);
  return arrived_.wait_until(lock, until, [&] { return !queue_.empty(); });
}

std::string venueClientId(std::string_view role) {
  return "veltrow-venue-" + hostPanelName() + "-" + std::string(role);
}

}  // namespace veltrow::mqtt
