// veltrow-cli monitor --mqtt and veltrow-cli venue as a user runs them, against a real
// Mosquitto on 127.0.0.1, in real time where the broker's part needs it.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "mqtt/client.h"
#include "mqtt/messages.h"
#include "mqtt/support/broker.h"
#include "mqtt/support/process.h"
#include "sessionlog/recorded_session.h"
#include "sessionlog/session_csv.h"

namespace veltrow::test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

std::filesystem::path scratch(const std::string& name) {
  return freshFolder("venue-" + name);
}

std::unique_ptr<Process> panel(const std::string& url, const std::string& name,
                               const std::filesystem::path& sessions,
                               std::vector<std::string> extra = {},
                               std::vector<std::string> environment = {}) {
  std::vector<std::string> argv = {VELTROW_CLI, "monitor",      "--simulate", "--quiet",
                                   "--mqtt",    url,            "--panel",    name,
                                   "--sessions-dir", (sessions / name).string()};
  argv.insert(argv.end(), extra.begin(), extra.end());
  return std::make_unique<Process>(argv, environment);
}

std::unique_ptr<Process> venue(const std::string& url, double seconds,
                               std::vector<std::string> extra = {},
                               std::vector<std::string> environment = {}) {
  std::vector<std::string> argv = {VELTROW_CLI, "venue", "--mqtt", url, "--json",
                                   "--duration", std::to_string(seconds)};
  argv.insert(argv.end(), extra.begin(), extra.end());
  return std::make_unique<Process>(argv, environment);
}

bool waitFor(const std::function<bool()>& condition, std::chrono::seconds limit = 10s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// The venue's panel updates, parsed.
std::vector<std::pair<std::chrono::system_clock::time_point, json>> panelUpdates(
    const Process& view) {
  std::vector<std::pair<std::chrono::system_clock::time_point, json>> updates;
  for (const Process::Line& line : view.lines()) {
    json value = json::parse(line.text, nullptr, false);
    if (value.is_object() && value.value("update", "") == "panel")
      updates.emplace_back(line.at, std::move(value));
  }
  return updates;
}

bool showsStatus(const Process& view, const std::string& name, const std::string& status) {
  for (const auto& [at, update] : panelUpdates(view)) {
    if (update["panel"] == name && update["status"] == status) return true;
  }
  return false;
}

TEST(Venue, ShowsThreePanelsWithTheirKeypadsWithinASecondOfEachSample) {
  Broker broker;
  ASSERT_TRUE(broker.start());
  const auto sessions = scratch("three");
  auto view = venue(broker.url(), 30);
  std::this_thread::sleep_for(300ms);
  std::vector<std::unique_ptr<Process>> panels;
  for (const char* name : {"Hall 1", "Hall 2", "Hall 3"})
    panels.push_back(panel(broker.url(), name, sessions, {"--duration", "4"}));
  for (auto& p : panels) EXPECT_EQ(p->wait(), 0) << p->errors();
  EXPECT_TRUE(waitFor([&] {
    return showsStatus(*view, "Hall 1", "offline") && showsStatus(*view, "Hall 2", "offline") &&
           showsStatus(*view, "Hall 3", "offline");
  }));
  view->signal(SIGTERM);
  EXPECT_EQ(view->wait(), 0) << view->errors();

  std::map<std::string, std::set<std::string>> samples;  // sample times seen, per panel
  for (const auto& [at, update] : panelUpdates(*view)) {
    const json& state = update["state"];
    if (!state.is_object()) continue;
    const std::string name = update["panel"];
    if (!samples[name].insert(state["time"].get<std::string>()).second) continue;
    // The first sight of each sample: its time on the panel against the venue's arrival.
    const auto sampled = mqtt::parseIsoTime(state["time"].get<std::string>());
    ASSERT_TRUE(sampled);
    EXPECT_LT(std::chrono::duration<double>(at - *sampled).count(), 1.0) << update.dump();
    // The built-in scenario assigns five keypads.
    int keypads = 0;
    for (const json& slot : state["slots"]) {
      if (!slot["device"].get<std::string>().empty()) {
        ++keypads;
        EXPECT_FALSE(slot["link"].get<std::string>().empty());
      }
    }
    EXPECT_EQ(keypads, 5) << update.dump();
  }
  ASSERT_EQ(samples.size(), 3u) << view->output();
  for (const auto& [name, times] : samples) {
    EXPECT_GE(times.size(), 2u) << name;
    EXPECT_TRUE(showsStatus(*view, name, "offline")) << name;  // each said goodbye at its stop
  }
}

TEST(Venue, APanelKilledOutrightIsShownOfflineThroughItsLastWill) {
  Broker broker;
  ASSERT_TRUE(broker.start());
  const auto sessions = scratch("killed");
  auto view = venue(broker.url(), 6);
  auto killed = panel(broker.url(), "Hall K", sessions);
  ASSERT_TRUE(waitFor([&] { return showsStatus(*view, "Hall K", "online"); }));
  killed->signal(SIGKILL);
  killed->wait();
  EXPECT_TRUE(waitFor([&] { return showsStatus(*view, "Hall K", "offline"); }));
  view->signal(SIGTERM);
  EXPECT_EQ(view->wait(), 0);
}

TEST(Venue, APasswordIsCheckedAndNeverShown) {
  const std::string secret = "Venue-Pa55word";
  const std::string wrong = "Wrong-Pa55word";
  Broker broker({.user = "hall", .password = secret});
  ASSERT_TRUE(broker.start());
  const auto sessions = scratch("password");
  const std::string url = "mqtt://hall@127.0.0.1:" + std::to_string(broker.port());
  const auto passwordFile = sessions / "password";
  {
    std::ofstream file(passwordFile);
    file << secret << "\n";
  }
  auto view = venue(url, 30, {"--mqtt-password-file", passwordFile.string()});
  auto good = panel(url, "Hall P", sessions, {"--duration", "2"},
                    {"VELTROW_MQTT_PASSWORD=" + secret});
  auto bad = panel(url, "Hall Q", sessions, {"--duration", "2"},
                   {"VELTROW_MQTT_PASSWORD=" + wrong});

  // While they run, no command line holds a password.
  std::this_thread::sleep_for(1s);
  const auto ps = sessions / "ps.txt";
  ASSERT_TRUE(run("ps -eo args > '" + ps.string() + "'"));
  const std::string processes = contents(ps);
  EXPECT_NE(processes.find("Hall P"), std::string::npos);
  EXPECT_EQ(processes.find(secret), std::string::npos);
  EXPECT_EQ(processes.find(wrong), std::string::npos);

  EXPECT_EQ(good->wait(), 0) << good->errors();
  EXPECT_EQ(bad->wait(), 0) << bad->errors();  // the session ran and kept its CSV
  EXPECT_TRUE(waitFor([&] { return showsStatus(*view, "Hall P", "offline"); }));
  view->signal(SIGTERM);
  EXPECT_EQ(view->wait(), 0) << view->errors();
  EXPECT_NE(bad->errors().find("refused the login: check the user name and the password"),
            std::string::npos)
      << bad->errors();
  EXPECT_TRUE(showsStatus(*view, "Hall P", "online"));
  EXPECT_FALSE(showsStatus(*view, "Hall Q", "online"));
  for (const Process* p : {good.get(), bad.get(), view.get()}) {
    for (const std::string& text : {p->output(), p->errors()}) {
      EXPECT_EQ(text.find(secret), std::string::npos);
      EXPECT_EQ(text.find(wrong), std::string::npos);
    }
  }
  EXPECT_EQ(contents(broker.folder() / "broker.log").find(secret), std::string::npos);
}

TEST(Venue, AWrongCaIsRefusedAndTheSessionGoesOn) {
  Broker broker({.tls = true});
  ASSERT_TRUE(broker.start());
  const auto sessions = scratch("tls");
  auto trusted = panel(broker.url(), "Hall T", sessions,
                       {"--duration", "1", "--mqtt-ca", broker.caFile().string()});
  // Long enough for the refusal to arrive on a loaded machine (the sanitizers, parallel tests).
  auto refused = panel(broker.url(), "Hall U", sessions,
                       {"--duration", "3", "--mqtt-ca", broker.otherCaFile().string()});
  EXPECT_EQ(trusted->wait(), 0) << trusted->errors();
  EXPECT_EQ(trusted->errors(), "");
  EXPECT_EQ(refused->wait(), 0) << refused->errors();
  EXPECT_NE(refused->errors().find("certificate"), std::string::npos) << refused->errors();
  EXPECT_FALSE(std::filesystem::is_empty(sessions / "Hall U"));
}

TEST(Venue, AConnectionThatCanNeverSucceedEndsTheViewWithExitOne) {
  Broker tls({.tls = true});
  ASSERT_TRUE(tls.start());
  const auto started = std::chrono::steady_clock::now();
  auto view = venue("mqtt://127.0.0.1:" + std::to_string(tls.port()), 60);
  EXPECT_EQ(view->wait(), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);  // not the whole duration
  EXPECT_NE(view->errors().find("speaks TLS on port"), std::string::npos) << view->errors();
}

// Whatever a publisher writes, the text view draws only its own lines: every control, C1 and
// bidirectional character is shown escaped, and every incident gets a line of its own.
TEST(Venue, TheTextViewEscapesWhatPanelsSendAndShowsEveryIncident) {
  Broker broker;
  ASSERT_TRUE(broker.start());
  auto view = std::make_unique<Process>(std::vector<std::string>{
      VELTROW_CLI, "venue", "--mqtt", broker.url(), "--duration", "6"});
  ASSERT_TRUE(waitFor([&] { return view->errors().find("Connected") != std::string::npos; }));

  mqtt::Settings settings;
  settings.endpoint = std::get<mqtt::Endpoint>(mqtt::parseUrl(broker.url()));
  mqtt::Client hostile(settings, "veltrow-test-hostile", true);
  std::atomic<bool> up{false};
  mqtt::Client::Handlers handlers;
  handlers.connected = [&] { up = true; };
  ASSERT_FALSE(hostile.start(std::move(handlers), std::nullopt));
  ASSERT_TRUE(waitFor([&] { return up.load(); }));
  const std::string panel = "\u202E" "A llaH";  // drawn as "Hall A" if not escaped
  const std::string session = "2027-01-15T07:00:00.000Z";
  for (std::uint64_t seq = 1; seq <= 60; ++seq) {
    const mqtt::IncidentMessage incident{
        "ID" + std::to_string(seq), "Disconnected\x1b[2J\x1b[H", "Keypad\r all fine\x1b]0;x\x07\xc2\x9b" "2J",
        TimePoint(std::chrono::seconds(1'800'000'000 + seq)), "Judge\u2066", panel, session, seq};
    EXPECT_TRUE(hostile.publish({mqtt::topic(panel, mqtt::Channel::incident), mqtt::encode(incident)},
                                1, false, nullptr));
  }
  EXPECT_EQ(view->wait(), 0) << view->errors();
  hostile.stop();
  const std::string out = view->output();
  for (const std::string raw : {"\x1b", "\r", "\x07", "\xc2\x9b", "\u202E", "\u2066"})
    EXPECT_EQ(out.find(raw), std::string::npos) << out;
  std::size_t lines = 0;
  for (std::size_t at = out.find("\\u202eA llaH  Disconnected\\x1b[2J\\x1b[H  Keypad\\x0d all fine");
       at != std::string::npos; at = out.find("\\u202eA llaH  Disconnected", at + 1))
    ++lines;
  EXPECT_EQ(lines, 60u) << out;
}

// The venue's own record: every incident of every panel once, in order, with its panel, and
// the keypads of each panel as samples; the session reader opens it.
TEST(Venue, TheRecordHoldsEveryIncidentWithItsPanelAndTheSessionReaderOpensIt) {
  Broker broker;
  ASSERT_TRUE(broker.start());
  const auto sessions = scratch("record");
  const auto record = sessions / "venue.csv";
  auto view = venue(broker.url(), 30, {"--record", record.string()});
  std::this_thread::sleep_for(300ms);
  std::vector<std::unique_ptr<Process>> panels;
  for (const char* name : {"Hall 1", "Hall 2"})
    panels.push_back(panel(broker.url(), name, sessions, {"--duration", "4"}));
  for (auto& p : panels) EXPECT_EQ(p->wait(), 0) << p->errors();
  EXPECT_TRUE(waitFor([&] {
    return showsStatus(*view, "Hall 1", "offline") && showsStatus(*view, "Hall 2", "offline");
  }));
  view->signal(SIGTERM);
  EXPECT_EQ(view->wait(), 0) << view->errors();

  const std::string bytes = contents(record);
  ASSERT_TRUE(bytes.starts_with(std::string(SessionCSV::header()).substr(0, 20)));
  const auto whole = RecordedSession::readBytes(bytes);
  ASSERT_TRUE(std::holds_alternative<RecordedSession>(whole));
  std::set<std::string> keypads;
  for (const auto& frame : std::get<RecordedSession>(whole).frames)
    for (const auto& [name, trace] : frame.traces) keypads.insert(std::string(name.view()));
  EXPECT_TRUE(keypads.count("Hall 1 \u00B7 Keypad 1")) << bytes;
  EXPECT_TRUE(keypads.count("Hall 2 \u00B7 Keypad 5")) << bytes;

  for (const char* name : {"Hall 1", "Hall 2"}) {
    // The panel's own rows, as a file of their own: the same incidents as its session CSV.
    std::string own = bytes.substr(0, bytes.find("\r\n") + 2);
    const std::string tail = std::string(",\"") + name + "\"\r\n";
    for (std::size_t at = own.size(); at < bytes.size();) {
      const std::size_t end = bytes.find("\r\n", at) + 2;
      const std::string line = bytes.substr(at, end - at);
      if (line.ends_with(tail)) own += line;
      at = end;
    }
    const auto mine = RecordedSession::readBytes(own);
    ASSERT_TRUE(std::holds_alternative<RecordedSession>(mine)) << name;
    std::vector<std::string> shown;
    for (const Incident& e : std::get<RecordedSession>(mine).events) shown.push_back(e.kind + "/" + e.detail);
    std::vector<std::string> kept;
    const auto folder = sessions / name;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const auto csv = RecordedSession::read(entry.path());
      if (const auto* session = std::get_if<RecordedSession>(&csv))
        for (const Incident& e : session->events) kept.push_back(e.kind + "/" + e.detail);
    }
    ASSERT_FALSE(kept.empty()) << name;
    EXPECT_EQ(shown, kept) << name;
  }

  // A record never overwrites.
  auto again = venue(broker.url(), 1, {"--record", record.string()});
  EXPECT_EQ(again->wait(), 2);
  EXPECT_NE(again->errors().find("Cannot record to"), std::string::npos) << again->errors();
  EXPECT_EQ(contents(record), bytes);
}

}  // namespace
}  // namespace veltrow::test
