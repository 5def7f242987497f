// The publisher and the venue's subscriber against a real Mosquitto on 127.0.0.1.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <functional>
#include <map>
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
      const auto update = model.receive(message.topic, message.payload, message.at);
      if (update && update->incident) incidents[update->panel].push_back(*update->incident);
    }
  }

  mqtt::Subscriber subscriber;
  mqtt::VenueModel model;
  std::map<std::string, std::vector<mqtt::IncidentMessage>> incidents;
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
    ASSERT_NE(venue.model.panel(name), nullptr);
    EXPECT_EQ(venue.model.panel(name)->status, "offline");
    ASSERT_TRUE(venue.model.panel(name)->state.has_value());
    EXPECT_EQ(venue.model.panel(name)->state->slots.size(), 6u);
  }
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

  mqtt::Settings other = trusted;
  other.caFile = broker.otherCaFile().string();
  mqtt::Publisher bad(other, "Hall B");
  ASSERT_FALSE(bad.start());
  EXPECT_TRUE(waitFor([&] { return bad.status().state == mqtt::LinkState::untrusted; }))
      << bad.status().text;
  EXPECT_NE(bad.status().text.find("certificate"), std::string::npos);

  // The plain scheme against a TLS listener does not get through either.
  mqtt::Publisher plain(settingsOf("mqtt://127.0.0.1:" + std::to_string(broker.port())), "Hall C");
  ASSERT_FALSE(plain.start());
  std::this_thread::sleep_for(300ms);
  EXPECT_NE(plain.status().state, mqtt::LinkState::connected);
}

}  // namespace
}  // namespace veltrow::test
