// The publisher and the venue's subscriber against a real Mosquitto on 127.0.0.1.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "mqtt/subscriber.h"
#include "mqtt/support/broker.h"
#include "mqtt/support/panel_rig.h"
#include "sessionlog/recorded_session.h"

namespace veltrow::test {
namespace {

using namespace std::chrono_literals;

bool waitFor(const std::function<bool()>& condition, std::chrono::seconds limit = 10s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

mqtt::Settings settingsOf(const std::string& url) {
  mqtt::Settings settings;
  settings.endpoint = std::get<mqtt::Endpoint>(mqtt::parseUrl(url));
  return settings;
}

std::filesystem::path scratch(const std::string& name) {
  return freshFolder("mqtt-" + name);
}

// The venue's side: every update its model makes, the incidents per panel in arrival order.
struct VenueRig {
  explicit VenueRig(const mqtt::Settings& settings, const std::string& id)
      : subscriber(settings, id) {}

  void pump() {
    for (const mqtt::Received& message : subscriber.take()) {
      take(model.receive(message.topic, message.payload, message.at));
    }
    const bool linked = subscriber.status().state == mqtt::LinkState::connected;
    take(model.tick(std::chrono::steady_clock::now(), linked));
  }
  void take(const std::vector<mqtt::VenueUpdate>& updates) {
    for (const auto& update : updates) {
      if (update.kind == mqtt::VenueUpdate::Kind::panel) {
        const mqtt::VenuePanel* panel = model.panel(update.panel);
        if (panel != nullptr && panel->state)
          mostWaiting[update.panel] = std::max(mostWaiting[update.panel], panel->state->waiting);
      }
      if (update.incident) incidents[update.panel].push_back(*update.incident);
      if (update.kind == mqtt::VenueUpdate::Kind::gap) gaps[update.panel] += update.lost;
    }
  }

  mqtt::Subscriber subscriber;
  mqtt::VenueModel model;
  std::map<std::string, std::vector<mqtt::IncidentMessage>> incidents;
  std::map<std::string, std::uint64_t> gaps;
  std::map<std::string, std::uint64_t> mostWaiting;  // the outbox's count in the states seen
};

struct Row {
  std::string kind;
  std::string detail;
  bool operator==(const Row&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << row.kind << " / " << row.detail;
  }
};

std::vector<Row> csvIncidents(const std::filesystem::path& file) {
  auto read = RecordedSession::read(file);
  std::vector<Row> rows;
  if (const auto* session = std::get_if<RecordedSession>(&read)) {
    for (const Incident& e : session->events) rows.push_back({e.kind, e.detail});
  }
  return rows;
}

std::vector<Row> rowsOf(const std::vector<mqtt::IncidentMessage>& incidents) {
  std::vector<Row> rows;
  for (const auto& i : incidents) rows.push_back({i.kind, i.detail});
  return rows;
}

TEST(Broker, EveryIncidentArrivesOnceAndInOrderAcrossABrokerRestart) {
  Broker broker;
  ASSERT_TRUE(broker.start());
  const mqtt::Settings settings = settingsOf(broker.url());
  VenueRig venue(settings, "veltrow-venue-test-restart");
  ASSERT_FALSE(venue.subscriber.start());
  ASSERT_TRUE(waitFor([&] { return venue.subscriber.status().state == mqtt::LinkState::connected; }));

  std::vector<std::unique_ptr<PanelRig>> panels;
  for (const char* name : {"Hall A", "Hall B", "Hall C"}) {
    panels.push_back(std::make_unique<PanelRig>(name, settings, scratch("restart") / name));
    ASSERT_FALSE(panels.back()->publisher.start());
  }
  for (auto& p : panels) {
    ASSERT_TRUE(waitFor([&] { return p->publisher.status().state == mqtt::LinkState::connected; }));
    p->start();
    p->advance(60);
  }

  broker.stop(SIGTERM);
  ASSERT_TRUE(waitFor([&] { return panels[0]->publisher.status().state != mqtt::LinkState::connected; }));
  // The broker is gone: the samples go on and the incidents (a keypad drops at 95.5 s and is
  // back at 104 s) wait in order.
  for (auto& p : panels) {
    const auto before = p->monitor->updated();
    p->advance(70);
    EXPECT_GT(secondsBetween(*before, *p->monitor->updated()), 65.0);
    EXPECT_GT(p->publisher.waiting(), 0u) << p->publisher.panel();
  }

  ASSERT_TRUE(broker.start());
  for (auto& p : panels) {
    p->advance(30);
    p->stopSession();
    EXPECT_EQ(p->publisher.stop(10s), 0u) << p->publisher.panel();
  }

  for (auto& p : panels) {
    const std::vector<Row> expected = csvIncidents(p->csv());
    ASSERT_GT(expected.size(), 5u);
    const std::string name = p->publisher.panel();
    EXPECT_TRUE(waitFor([&] {
      venue.pump();
      return venue.incidents[name].size() >= expected.size();
    })) << name;
    EXPECT_EQ(rowsOf(venue.incidents[name]), expected) << name;
    // Duplicates are dropped, and the rest came in order: the lists are equal, ids included.
    std::set<std::string> ids;
    for (const auto& i : venue.incidents[name]) ids.insert(i.id);
    EXPECT_EQ(ids.size(), venue.incidents[name].size());
    // The clean "offline" comes after the last incident, which a replay block may bring first.
    EXPECT_TRUE(waitFor([&] {
      venue.pump();
      const mqtt::VenuePanel* panel = venue.model.panel(name);
      return panel != nullptr && panel->status == "offline";
    })) << name;
    ASSERT_NE(venue.model.panel(name), nullptr);
    ASSERT_TRUE(venue.model.panel(name)->state.has_value());
    EXPECT_EQ(venue.model.panel(name)->state->slots.size(), 6u);
  }
}

// Every incident of every panel's CSV shown by the venue exactly once, in order, and no gap.
void expectConverged(VenueRig& venue, const std::vector<std::unique_ptr<PanelRig>>& panels) {
  for (auto& p : panels) {
    const std::vector<Row> expected = csvIncidents(p->csv());
    ASSERT_GT(expected.size(), 5u);
    const std::string name = p->publisher.panel();
    EXPECT_TRUE(waitFor([&] {
      venue.pump();
      return venue.incidents[name].size() >= expected.size();
    })) << name;
    EXPECT_EQ(rowsOf(venue.incidents[name]), expected) << name;
    std::set<std::string> ids;
    for (const auto& i : venue.incidents[name]) ids.insert(i.id);
    EXPECT_EQ(ids.size(), venue.incidents[name].size()) << name;
    EXPECT_EQ(venue.gaps[name], 0u) << name;
  }
}

// Panels in the test's process, each connected to `settings` (or its own).
std::vector<std::unique_ptr<PanelRig>> connectedPanels(
    const std::vector<std::pair<std::string, mqtt::Settings>>& panels, const std::string& test) {
  std::vector<std::unique_ptr<PanelRig>> rigs;
  for (const auto& [name, settings] : panels) {
    rigs.push_back(std::make_unique<PanelRig>(name, settings, scratch(test) / name));
    EXPECT_FALSE(rigs.back()->publisher.start());
  }
  for (auto& p : rigs) {
    EXPECT_TRUE(waitFor([&] { return p->publisher.status().state == mqtt::LinkState::connected; }))
        << p->publisher.status().text;
    p->start();
  }
  return rigs;
}

void finish(std::vector<std::unique_ptr<PanelRig>>& panels) {
  for (auto& p : panels) {
    p->stopSession();
    EXPECT_EQ(p->publisher.stop(10s), 0u) << p->publisher.panel();
  }
}

std::vector<std::pair<std::string, mqtt::Settings>> named(const std::vector<std::string>& names,
                                                          const mqtt::Settings& settings) {
  std::vector<std::pair<std::string, mqtt::Settings>> out;
  for (const std::string& name : names) out.emplace_back(name, settings);
  return out;
}

TEST(Convergence, AVenueStartedLateShowsEveryIncidentOnceInOrder) {
  Broker broker;
  ASSERT_TRUE(broker.start());
  const mqtt::Settings settings = settingsOf(broker.url());
  auto panels = connectedPanels(named({"Hall A", "Hall B"}, settings), "late");
  for (auto& p : panels) p->advance(130);
  finish(panels);
  // Nothing was queued for this view: every incident comes from the retained replay.
  VenueRig venue(settings, "veltrow-venue-test-late");
  ASSERT_FALSE(venue.subscriber.start());
  expectConverged(venue, panels);
}

TEST(Convergence, ARestartedVenueShowsEveryIncidentOnceInOrderWhatTheQueueDropped) {
  // A queue of three for the venue's lasting session: the broker drops most of what comes while
  // the view is away, and the replay brings it back.
  Broker broker({.maxQueued = 3});
  ASSERT_TRUE(broker.start());
  const mqtt::Settings settings = settingsOf(broker.url());
  const std::string id = "veltrow-venue-test-restarted";
  auto away = std::make_unique<VenueRig>(settings, id);
  ASSERT_FALSE(away->subscriber.start());
  ASSERT_TRUE(waitFor([&] { return away->subscriber.status().state == mqtt::LinkState::connected; }));
  auto panels = connectedPanels(named({"Hall A", "Hall B"}, settings), "restarted");
  for (auto& p : panels) p->advance(60);
  away->subscriber.stop();
  away.reset();
  for (auto& p : panels) p->advance(200);
  finish(panels);
  VenueRig venue(settings, id);
  ASSERT_FALSE(venue.subscriber.start());
  expectConverged(venue, panels);
  // The broker sent the venue states and replay blocks at QoS 0 only, so none of them took a
  // place in its queue; incidents at QoS 1.
  std::map<std::string, std::set<char>> qos;  // channel → the QoS levels seen
  std::istringstream log(contents(broker.folder() / "broker.log"));
  for (std::string line; std::getline(log, line);) {
    const std::size_t at = line.find("Sending PUBLISH to " + id + " (");
    if (at == std::string::npos) continue;
    const std::size_t q = line.find(", q", at);
    const std::size_t topic = line.find("'veltrow/v1/", at);
    if (q == std::string::npos || topic == std::string::npos) continue;
    const auto parts = mqtt::parseTopic(line.substr(topic + 1, line.find('\'', topic + 1) - topic - 1));
    if (!parts) continue;
    const char* channel = parts->channel == mqtt::Channel::state      ? "state"
                          : parts->channel == mqtt::Channel::replay   ? "replay"
                          : parts->channel == mqtt::Channel::incident ? "incident"
                                                                      : "status";
    qos[channel].insert(line[q + 3]);
  }
  EXPECT_EQ(qos["state"], std::set<char>{'0'});
  EXPECT_EQ(qos["replay"], std::set<char>{'0'});
  EXPECT_EQ(qos["incident"], std::set<char>{'1'});
}

struct Outage {
  const char* name;
  int signal;
  bool persistence;
};

class BrokerOutage : public ::testing::TestWithParam<Outage> {};

TEST_P(BrokerOutage, EveryIncidentIsShownOnceInOrder) {
  const Outage outage = GetParam();
  Broker broker({.persistence = outage.persistence});
  ASSERT_TRUE(broker.start());
  const mqtt::Settings settings = settingsOf(broker.url());
  VenueRig venue(settings, std::string("veltrow-venue-test-") + outage.name);
  ASSERT_FALSE(venue.subscriber.start());
  ASSERT_TRUE(waitFor([&] { return venue.subscriber.status().state == mqtt::LinkState::connected; }));
  auto panels = connectedPanels(named({"Hall A", "Hall B", "Hall C"}, settings), outage.name);
  for (auto& p : panels) p->advance(60);
  // Whatever the broker held for the venue and not yet delivered goes with it.
  broker.stop(outage.signal);
  ASSERT_TRUE(waitFor([&] {
    return panels[0]->publisher.status().state != mqtt::LinkState::connected;
  }));
  for (auto& p : panels) p->advance(70);
  ASSERT_TRUE(broker.start());
  for (auto& p : panels) p->advance(30);
  finish(panels);
  expectConverged(venue, panels);
}

INSTANTIATE_TEST_SUITE_P(
    Convergence, BrokerOutage,
    ::testing::Values(Outage{"killed", SIGKILL, true}, Outage{"forgetful", SIGTERM, false}),
    [](const ::testing::TestParamInfo<Outage>& info) { return std::string(info.param.name); });

// Counts each incident's copies as the broker delivers them, by id.
struct CopyCounter {
  explicit CopyCounter(const mqtt::Settings& settings) : client(settings, "veltrow-test-copies", true) {
    mqtt::Client::Handlers handlers;
    handlers.connected = [this] { client.subscribe(mqtt::topic("+", mqtt::Channel::incident), 1); };
    handlers.message = [this](std::string_view, std::string_view payload) {
      const auto incident = mqtt::decodeIncident(payload);
      const std::lock_guard lock(mutex);
      if (incident) ++copies[incident->id];
    };
    EXPECT_FALSE(client.start(std::move(handlers), std::nullopt));
  }
  std::map<std::string, int> counts() {
    const std::lock_guard lock(mutex);
    return copies;
  }

  mqtt::Client client;
  std::mutex mutex;
  std::map<std::string, int> copies;
};

TEST(Convergence, APartitionBetweenPanelsAndBrokerEndsWithEveryIncidentOnceAndSentOnce) {
  // Network namespaces need root; as root (CI) they must work.
  if (::geteuid() != 0) GTEST_SKIP() << "network namespaces need root";
  Namespace ns;
  ASSERT_TRUE(ns.ready()) << "could not make a network namespace with nftables";
  // The broker in a namespace of its own: the panels reach it on one port, the venue on the
  // other, and the cut falls between the panels and the broker only.
  Broker broker({.netns = ns.name(), .host = ns.address(), .secondListener = true});
  ASSERT_TRUE(broker.start());
  const mqtt::Settings venueSide = settingsOf(broker.url(broker.secondPort()));
  VenueRig venue(venueSide, "veltrow-venue-test-partition");
  ASSERT_FALSE(venue.subscriber.start());
  CopyCounter counter(venueSide);
  ASSERT_TRUE(waitFor([&] { return venue.subscriber.status().state == mqtt::LinkState::connected; }));
  auto panels = connectedPanels(named({"Hall A", "Hall B"}, settingsOf(broker.url())), "partition");
  for (auto& p : panels) p->advance(60);
  // First a link gone dead, so the incidents are handed to the client library and stay in
  // flight; then a cut both ends notice, so the panels connect again.
  ASSERT_TRUE(ns.cut(broker.port(), true));
  for (auto& p : panels) p->advance(70);
  for (auto& p : panels) EXPECT_GT(p->publisher.waiting(), 0u) << p->publisher.panel();
  ASSERT_TRUE(ns.cut(broker.port()));
  for (auto& p : panels) {
    EXPECT_TRUE(waitFor([&] { return p->publisher.status().state != mqtt::LinkState::connected; }));
  }
  ASSERT_TRUE(ns.heal());
  for (auto& p : panels) p->advance(30);
  finish(panels);
  expectConverged(venue, panels);
  // The client library sends what was in flight again after the reconnect; nothing else does,
  // and nothing is missing from the live stream.
  std::size_t expected = 0;
  for (auto& p : panels) expected += csvIncidents(p->csv()).size();
  ASSERT_TRUE(waitFor([&] { return counter.counts().size() >= expected; }));
  for (const auto& [id, n] : counter.counts()) EXPECT_EQ(n, 1) << id;
  EXPECT_EQ(counter.counts().size(), expected);
  // The states sent during the cut told of the incidents waiting in the outbox.
  for (auto& p : panels) EXPECT_GT(venue.mostWaiting[p->publisher.panel()], 0u) << p->publisher.panel();
}

// The broker of a real venue (docs/mqtt.md): one login per panel and the ACL that lets a panel
// write only its own topics. Another panel's login cannot take a live panel away, nor fill its
// record with incidents.
TEST(Convergence, WithTheVenueConfigurationNoPanelCanWriteAnothersTopics) {
  Broker broker({.venuePanels = {"Hall A", "Hall B"}, .maxQueued = 1000});
  ASSERT_TRUE(broker.start());
  const auto login = [&](const std::string& user) {
    mqtt::Settings settings = settingsOf(broker.loginUrl(user));
    settings.password = "pw-" + user;
    return settings;
  };
  VenueRig venue(login("venue"), "veltrow-venue-test-acl");
  ASSERT_FALSE(venue.subscriber.start());
  ASSERT_TRUE(waitFor([&] { return venue.subscriber.status().state == mqtt::LinkState::connected; }));
  auto panels = connectedPanels({{"Hall A", login("Hall A")}}, "acl");
  panels[0]->advance(60);

  mqtt::Client intruder(login("Hall B"), "veltrow-test-intruder", true);
  std::atomic<bool> up{false};
  mqtt::Client::Handlers handlers;
  handlers.connected = [&] { up = true; };
  ASSERT_FALSE(intruder.start(std::move(handlers), std::nullopt));
  ASSERT_TRUE(waitFor([&] { return up.load(); }));
  mqtt::IncidentMessage fake{"FAKE", "Disconnected", "Keypad 1", TimePoint(std::chrono::seconds(5)),
                             "", "Hall A", panels[0]->publisher.session(), 1000};
  for (const auto& [topic, payload] : std::vector<std::pair<std::string, std::string>>{
           {mqtt::topic("Hall A", mqtt::Channel::status), ""},
           {mqtt::topic("Hall A", mqtt::Channel::incident), mqtt::encode(fake)},
           {mqtt::replayTopic("Hall A", 0), mqtt::encodeReplay(fake.session, {mqtt::encode(fake)})}})
    EXPECT_TRUE(intruder.publish({topic, payload}, 1, true, nullptr));
  // In its own topics the broker lets it write, and the venue rejects what is not a message.
  EXPECT_TRUE(intruder.publish({mqtt::topic("Hall B", mqtt::Channel::state), "{\"slots\":7}"}, 1,
                               false, nullptr));
  EXPECT_TRUE(waitFor([&] {
    venue.pump();
    return venue.model.rejected() > 0;
  }));

  panels[0]->advance(70);
  finish(panels);
  intruder.stop();
  expectConverged(venue, panels);
  ASSERT_NE(venue.model.panel("Hall A"), nullptr);
  for (const auto& i : venue.incidents["Hall A"]) EXPECT_NE(i.id, "FAKE");
}

// The state as the venue reads it holds every field of the panel's latest sample.
TEST(Broker, TheVenueSeesEachFieldOfThePanelsState) {
  Broker broker;
  ASSERT_TRUE(broker.start());
  const mqtt::Settings settings = settingsOf(broker.url());
  VenueRig venue(settings, "veltrow-venue-test-fields");
  ASSERT_FALSE(venue.subscriber.start());
  auto panels = connectedPanels(named({"Hall F"}, settings), "fields");
  PanelRig& p = *panels[0];
  p.advance(12);
  const auto shows = [&](const std::function<bool(const mqtt::PanelState&)>& check) {
    return waitFor([&] {
      venue.pump();
      const mqtt::VenuePanel* panel = venue.model.panel("Hall F");
      return panel != nullptr && panel->state && check(*panel->state);
    });
  };
  ASSERT_TRUE(shows([&](const mqtt::PanelState& s) { return s.time == *p.monitor->updated(); }));
  const mqtt::PanelState& state = *venue.model.panel("Hall F")->state;
  EXPECT_TRUE(state.running);
  EXPECT_EQ(state.session, p.publisher.session());
  const WiFiReading& wifi = p.monitor->wifi();
  EXPECT_EQ(state.wifiBand, wifi.band);
  EXPECT_EQ(state.wifiChannel, wifi.channel);
  EXPECT_EQ(state.wifiSignal, wifi.signal);
  EXPECT_EQ(state.wifiNoise, wifi.noise);
  ASSERT_EQ(state.slots.size(), p.monitor->slots().size());
  int withBattery = 0;
  for (std::size_t i = 0; i < state.slots.size(); ++i) {
    const Slot& slot = p.monitor->slots()[i];
    const auto it = p.monitor->readings().find(slot.id);
    const Reading reading = it != p.monitor->readings().end() ? it->second : Reading{};
    EXPECT_EQ(state.slots[i].strength, reading.strength) << slot.title();
    EXPECT_EQ(state.slots[i].battery, reading.battery) << slot.title();
    EXPECT_EQ(state.slots[i].link, std::string(text(reading.link))) << slot.title();
    EXPECT_EQ(state.slots[i].device, slot.device) << slot.title();
    if (reading.battery) ++withBattery;
  }
  EXPECT_GT(withBattery, 0);
  EXPECT_NE(wifi.signal, std::nullopt);
  p.stopSession();
  EXPECT_TRUE(shows([](const mqtt::PanelState& s) { return !s.running; }));
  EXPECT_EQ(p.publisher.stop(10s), 0u);
}

// A flood of states from one publisher queues as one state at the venue, and an incident sent
// after it is there at the next look; what is too large is dropped unread.
TEST(Broker, AFloodOfStatesQueuesAsOneAndAnIncidentAfterItIsNotHeldUp) {
  Broker broker;
  ASSERT_TRUE(broker.start());
  const mqtt::Settings settings = settingsOf(broker.url());
  mqtt::Subscriber venue(settings, "veltrow-venue-test-flood");
  ASSERT_FALSE(venue.start());
  ASSERT_TRUE(waitFor([&] { return venue.status().state == mqtt::LinkState::connected; }));
  mqtt::Client flood(settings, "veltrow-test-flood", true);
  std::atomic<bool> up{false};
  mqtt::Client::Handlers handlers;
  handlers.connected = [&] { up = true; };
  ASSERT_FALSE(flood.start(std::move(handlers), std::nullopt));
  ASSERT_TRUE(waitFor([&] { return up.load(); }));
  mqtt::PanelState state;
  state.time = TimePoint(std::chrono::seconds(1'800'000'000));
  const std::string payload = mqtt::encode(state);
  const std::string topic = mqtt::topic("Flood", mqtt::Channel::state);
  for (int n = 0; n < 20000; ++n) flood.publish({topic, payload}, 0, false, nullptr);
  flood.publish({topic, std::string(100 * 1024, 'x')}, 0, false, nullptr);
  const mqtt::IncidentMessage incident{"AFTER", "Disconnected", "Keypad 1",
                                       state.time, "", "Hall A"};
  flood.publish({mqtt::topic("Hall A", mqtt::Channel::incident), mqtt::encode(incident)}, 1,
                false, nullptr);
  // Everything has reached the venue's queue once the incident has.
  std::deque<mqtt::Received> taken;
  bool arrived = false;
  ASSERT_TRUE(waitFor([&] {
    std::this_thread::sleep_for(200ms);
    for (mqtt::Received& m : venue.take()) {
      arrived = arrived || m.topic.ends_with("/incident");
      taken.push_back(std::move(m));
    }
    return arrived;
  }));
  std::size_t states = 0;
  for (const mqtt::Received& m : taken) {
    if (m.topic == topic) ++states;
    EXPECT_LE(m.payload.size(), mqtt::VenueLimits{}.bytes);
  }
  // Each look at the queue found at most one state of the panel.
  EXPECT_LE(states, 60u);
  EXPECT_GE(venue.dropped(), 1u);  // the oversized one
  flood.stop();
}

TEST(Broker, AWrongPasswordIsRefusedClearlyAndTheSessionGoesOn) {
  Broker broker({.user = "hall", .password = "s3cret-Pa55"});
  ASSERT_TRUE(broker.start());
  mqtt::Settings wrong = settingsOf("mqtt://hall@127.0.0.1:" + std::to_string(broker.port()));
  wrong.password = "not-the-password";
  PanelRig panel("Hall A", wrong, scratch("password") / "wrong");
  ASSERT_FALSE(panel.publisher.start());
  ASSERT_TRUE(waitFor([&] { return panel.publisher.status().state == mqtt::LinkState::refused; }));
  const std::string text = panel.publisher.status().text;
  EXPECT_NE(text.find("refused the login: check the user name and the password"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("not-the-password"), std::string::npos);
  panel.start();
  panel.advance(30);
  EXPECT_TRUE(panel.monitor->running());
  EXPECT_GE(csvIncidents(panel.csv()).size(), 1u);

  mqtt::Settings right = wrong;
  right.password = "s3cret-Pa55";
  mqtt::Publisher good(right, "Hall B");
  ASSERT_FALSE(good.start());
  EXPECT_TRUE(waitFor([&] { return good.status().state == mqtt::LinkState::connected; }));
}

TEST(Broker, TlsNeedsTheCaThatSignedTheBroker) {
  Broker broker({.tls = true});
  ASSERT_TRUE(broker.start());
  mqtt::Settings trusted = settingsOf(broker.url());
  trusted.caFile = broker.caFile().string();
  mqtt::Publisher good(trusted, "Hall A");
  ASSERT_FALSE(good.start());
  EXPECT_TRUE(waitFor([&] { return good.status().state == mqtt::LinkState::connected; }))
      << good.status().text;
}

// Each way TLS can fail is named for what it is, and none can ever succeed.
TEST(Broker, TlsFailuresAreNamedForWhatTheyAre) {
  using Certificate = Broker::Options::Certificate;
  Broker plainBroker;
  ASSERT_TRUE(plainBroker.start());
  Broker expired({.tls = true, .certificate = Certificate::expired});
  Broker otherHost({.tls = true, .certificate = Certificate::otherHost});
  Broker good({.tls = true});
  for (Broker* b : {&expired, &otherHost, &good}) ASSERT_TRUE(b->start());
  struct Case {
    const char* name;
    std::string url;
    std::string ca;
    mqtt::LinkState state;
    std::string text;
  };
  const std::string plainAsTls = "mqtts://127.0.0.1:" + std::to_string(plainBroker.port());
  const std::string tlsAsPlain = "mqtt://127.0.0.1:" + std::to_string(good.port());
  const std::vector<Case> cases = {
      {"expired", expired.url(), expired.caFile(), mqtt::LinkState::untrusted,
       "its certificate has expired"},
      {"wrong host", otherHost.url(), otherHost.caFile(), mqtt::LinkState::untrusted,
       "its certificate does not name \u201C127.0.0.1\u201D"},
      {"unknown CA", good.url(), good.otherCaFile(), mqtt::LinkState::untrusted,
       "its certificate is not signed by the given CA"},
      {"not TLS", plainAsTls, good.caFile(), mqtt::LinkState::untrusted,
       "does not speak TLS on port"},
      {"TLS given plain", tlsAsPlain, "", mqtt::LinkState::refused,
       "speaks TLS on port " + std::to_string(good.port()) + ": use an \u201Cmqtts://\u201D address"},
  };
  for (const Case& c : cases) {
    mqtt::Settings settings = settingsOf(c.url);
    if (!c.ca.empty()) settings.caFile = c.ca;
    mqtt::Subscriber venue(settings, std::string("veltrow-venue-test-tls-") + c.name);
    ASSERT_FALSE(venue.start()) << c.name;
    EXPECT_TRUE(waitFor([&] { return venue.status().state == c.state; })) << c.name;
    EXPECT_NE(venue.status().text.find(c.text), std::string::npos)
        << c.name << ": " << venue.status().text;
  }
}

}  // namespace
}  // namespace veltrow::test
