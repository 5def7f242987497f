#include "mqtt/publisher.h"

#include <algorithm>

#include "engine/monitor.h"
#include "model/words.h"

namespace veltrow::mqtt {
namespace {

// Everything goes to the broker at QoS 1, states and replay blocks too: the venue subscribes to
// those at QoS 0, which keeps them out of its lasting session's queue. (At QoS 0 the client
// library would also run the publish handler from inside its writer, under its own lock, while
// the engine's thread waits for that lock under ours.)
constexpr int kQos = 1;

}  // namespace

Publisher::Publisher(Settings settings, std::string panel)
    : panel_(std::move(panel)),
      session_(isoTime(Clock::now())),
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
    publishReplay();
    pump();
  };
  handlers.lost = [this] {
    const std::lock_guard lock(lock_);
    connected_ = false;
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

void Publisher::publishState(const PanelState& given) {
  const std::lock_guard lock(lock_);
  PanelState state = given;
  state.session = session_;
  state.seq = seq_;
  state.waiting = outbox_.waiting();
  state.dropped = outbox_.dropped();
  outbox_.setState({topic(panel_, Channel::state), encode(state)});
  pump();
}

void Publisher::publishIncident(const IncidentMessage& given) {
  const std::lock_guard lock(lock_);
  IncidentMessage incident = given;
  incident.session = session_;
  incident.seq = ++seq_;
  std::string payload = encode(incident);
  replay_.push_back(payload);
  // Whole blocks only, the newest kReplayTopics of them.
  const std::uint64_t block = (seq_ - 1) / kReplayBlock;
  const std::uint64_t oldest = block + 1 >= kReplayTopics ? block + 1 - kReplayTopics : 0;
  while (seq_ - replay_.size() + 1 <= oldest * kReplayBlock) replay_.pop_front();
  outbox_.addIncident({topic(panel_, Channel::incident), std::move(payload)});
  if (connected_) publishBlock(block);
  pump();
}

void Publisher::publishBlock(std::uint64_t block) {
  const std::uint64_t first = seq_ - replay_.size() + 1;
  const std::uint64_t from = std::max(first, block * kReplayBlock + 1);
  const std::uint64_t to = std::min(seq_, (block + 1) * kReplayBlock);
  if (from > to) return;
  const auto begin = replay_.begin() + static_cast<std::ptrdiff_t>(from - first);
  const std::vector<std::string> incidents(begin, begin + static_cast<std::ptrdiff_t>(to - from + 1));
  client_.publish({replayTopic(panel_, block % kReplayTopics), encodeReplay(session_, incidents)},
                  kQos, true, nullptr);
}

void Publisher::publishReplay() {
  // A broker restarted without its store has forgotten the retained blocks; a topic this
  // session has not reached yet may still hold an earlier session's block, which goes.
  std::vector<bool> written(kReplayTopics, false);
  if (seq_ > 0) {
    const std::uint64_t first = seq_ - replay_.size() + 1;
    for (std::uint64_t block = (first - 1) / kReplayBlock; block <= (seq_ - 1) / kReplayBlock;
         ++block) {
      publishBlock(block);
      written[block % kReplayTopics] = true;
    }
  }
  for (std::size_t n = 0; n < kReplayTopics; ++n) {
    if (!written[n]) client_.publish({replayTopic(panel_, n), ""}, kQos, true, nullptr);
  }
}

void Publisher::pump() {
  if (!connected_) return;
  if (auto state = outbox_.takeState()) {
    if (!client_.publish(*state, kQos, true, nullptr))
      outbox_.restoreState(std::move(*state));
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

std::size_t Publisher::dropped() const {
  const std::lock_guard lock(lock_);
  return outbox_.dropped();
}

std::string Publisher::summary() const {
  std::string text = "MQTT: " + client_.status().text;
  std::size_t n = 0;
  std::size_t lost = 0;
  {
    const std::lock_guard lock(lock_);
    n = outbox_.waiting();
    lost = outbox_.dropped();
  }
  if (n > 0 && client_.status().state != LinkState::connected)
    text += " " + (n == 1 ? Words::trf("{} incident waits.", n) : Words::trf("{} incidents wait.", n));
  if (lost > 0)
    text += " " + (lost == 1 ? Words::trf("{} incident was dropped from the full outbox.", lost)
                             : Words::trf("{} incidents were dropped from the full outbox.", lost));
  return text;
}

}  // namespace veltrow::mqtt
