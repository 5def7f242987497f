#include "mqtt/publisher.h"

#include <algorithm>

#include "engine/monitor.h"

namespace veltrow::mqtt {
namespace {

constexpr int kQos = 1;

std::string plural(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

Publisher::Publisher(Settings settings, std::string panel)
    : panel_(std::move(panel)),
      client_(std::move(settings), "veltrow-panel-" + panel_, true) {}

Publisher::~Publisher() {
  stop(std::chrono::milliseconds(0));
}

std::optional<SettingsError> Publisher::start() {
  Client::Handlers handlers;
  handlers.connected = [this] {
    const std::lock_guard lock(lock_);
    connected_ = true;
    client_.publish({topic(panel_, Channel::status), std::string(kOnline)}, kQos, true, nullptr);
    pump();
  };
  handlers.lost = [this] {
    const std::lock_guard lock(lock_);
    connected_ = false;
    outbox_.connectionLost();
  };
  handlers.published = [this](int mid) {
    const std::lock_guard lock(lock_);
    if (offlineMid_ == mid) offlineAcknowledged_ = true;
    outbox_.acknowledged(mid);
    pump();
    delivered_.notify_all();
  };
  auto error = client_.start(
      std::move(handlers),
      Client::Will{{topic(panel_, Channel::status), std::string(kOffline)}, true});
  started_ = !error;
  return error;
}

void Publisher::update(const Monitor& monitor) {
  if (!started_) return;
  for (const Incident& incident : monitor.freshIncidents()) {
    publishIncident(incidentMessage(incident, panel_));
  }
  if (monitor.updated() != lastSample_ || monitor.running() != lastRunning_) {
    lastSample_ = monitor.updated();
    lastRunning_ = monitor.running();
    if (lastSample_) publishState(panelState(monitor));
  }
}

void Publisher::publishState(const PanelState& state) {
  const std::lock_guard lock(lock_);
  outbox_.setState({topic(panel_, Channel::state), encode(state)});
  pump();
}

void Publisher::publishIncident(const IncidentMessage& incident) {
  const std::lock_guard lock(lock_);
  outbox_.addIncident({topic(panel_, Channel::incident), encode(incident)});
  pump();
}

void Publisher::pump() {
  if (!connected_) return;
  if (auto state = outbox_.takeState()) {
    if (!client_.publish(*state, kQos, true, nullptr)) outbox_.restoreState(std::move(*state));
  }
  while (const OutMessage* next = outbox_.nextIncident()) {
    int mid = 0;
    if (!client_.publish(*next, kQos, false, &mid)) break;
    outbox_.handedOver(mid);
  }
}

std::size_t Publisher::stop(std::chrono::milliseconds grace) {
  if (!started_) return 0;
  std::unique_lock lock(lock_);
  const auto deadline = std::chrono::steady_clock::now() + grace;
  // A broker that refuses this client will not take the rest either; one that is away may be
  // back within the grace.
  const auto hopeless = [&] {
    const LinkState state = client_.status().state;
    return state == LinkState::refused || state == LinkState::untrusted;
  };
  while (outbox_.waiting() > 0 && !hopeless() && std::chrono::steady_clock::now() < deadline) {
    delivered_.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() +
                                                       std::chrono::milliseconds(50)));
  }
  if (connected_) {
    int mid = 0;
    if (client_.publish({topic(panel_, Channel::status), std::string(kOffline)}, kQos, true,
                        &mid)) {
      offlineMid_ = mid;
      // The clean "offline" replaces the Last Will, so it is worth a short wait of its own.
      delivered_.wait_for(lock, std::chrono::seconds(1), [&] { return offlineAcknowledged_; });
    }
  }
  const std::size_t lost = outbox_.waiting() + outbox_.dropped();
  started_ = false;
  lock.unlock();
  client_.stop();
  return lost;
}

std::size_t Publisher::waiting() const {
  const std::lock_guard lock(lock_);
  return outbox_.waiting();
}

std::string Publisher::summary() const {
  std::string text = "MQTT: " + client_.status().text;
  const std::size_t n = waiting();
  if (n > 0 && client_.status().state != LinkState::connected)
    text += " " + plural(n, "incident waits.", "incidents wait.");
  return text;
}

}  // namespace veltrow::mqtt
