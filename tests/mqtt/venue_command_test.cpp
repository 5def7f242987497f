// veltrow-cli monitor --mqtt and veltrow-cli venue as a user runs them, against a real
// Mosquitto on 127.0.0.1, in real time where the broker's part needs it.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "mqtt/messages.h"
#include "mqtt/support/broker.h"
#include "mqtt/support/process.h"

namespace veltrow::test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

std::filesystem::path scratch(const std::string& name) {
  return freshFolder("venue-" + name);
}

// Each panel keeps its sessions in a folder of its own, `sessions / name`, so panels running side
// by side under one scratch folder do not mix their files. `extra` goes after the fixed options; a
// password goes in `environment`, which keeps it off the command line.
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

// `--json` is what lets panelUpdates() read the output line by line. `seconds` is an upper bound
// that ends the venue even if a test stops early; the tests normally end it sooner with SIGTERM.
std::unique_ptr<Process> venue(const std::string& url, double seconds,
                               std::vector<std::string> extra = {},
                               std::vector<std::string> environment = {}) {
  std::vector<std::string> argv = {VELTROW_CLI, "venue", "--mqtt", url, "--json",
                                   "--duration", std::to_string(seconds)};
  argv.insert(argv.end(), extra.begin(), extra.end());
  return std::make_unique<Process>(argv, environment);
}

// Polls every 20 ms, on the steady clock so that a change of the wall clock cannot shorten or
// stretch the limit. The condition is tried before the deadline is looked at, so it runs at least
// once, even with a limit of zero.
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
    // With exceptions turned off, a line that is not JSON gives a discarded value, which is no
    // object and is skipped below.
    json value = json::parse(line.text, nullptr, false);
    if (value.is_object() && value.value("update", "") == "panel")
      updates.emplace_back(line.at, std::move(value));
  }
  return updates;
}

// Searches the whole output so far, not just the latest update: once "online" has been printed
// this stays true after the panel has gone offline.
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
  // A head start for the venue, so that it meets the panels' samples as they are sent. A sample it
  // found waiting would already have aged and could miss the one-second bound below.
  std::this_thread::sleep_for(300ms);
  std::vector<std::unique_ptr<Process>> panels;
  for (const char* name : {"Hall 1", "Hall 2", "Hall 3"})
    panels.push_back(panel(broker.url(), name, sessions, {"--duration", "4"}));
  for (auto& p : panels) EXPECT_EQ(p->wait(), 0) << p->errors();
  EXPECT_TRUE(waitFor([&] {
    return showsStatus(*view, "Hall 1", "offline") && showsStatus(*view, "Hall 2", "offline") &&
           showsStatus(*view, "Hall 3", "offline");
  }));
  // wait() gives -1 when a signal ended the program, so a status of 0 shows that the venue handled
  // SIGTERM and left in its own way, well before its 30 seconds.
  view->signal(SIGTERM);
  EXPECT_EQ(view->wait(), 0) << view->errors();

  std::map<std::string, std::set<std::string>> samples;  // sample times seen, per panel
  for (const auto& [at, update] : panelUpdates(*view)) {
    const json& state = update["state"];
    // An update can come before the panel's first sample, for its status alone; it then has no
    // state object to check.
    if (!state.is_object()) continue;
    const std::string name = update["panel"];
    // The same sample can be printed again, for instance when the status changes. Only its first
    // line measures the delay; a later one would count the sample's age as well.
    if (!samples[name].insert(state["time"].get<std::string>()).second) continue;
    // The first sight of each sample: its time on the panel against the venue's arrival.
    const auto sampled = mqtt::parseIsoTime(state["time"].get<std::string>());
    ASSERT_TRUE(sampled);
    EXPECT_LT(std::chrono::duration<double>(at - *sampled).count(), 1.0) << update.dump();
    // The built-in scenario assigns five keypads.
    int keypads = 0;
    // An unassigned slot has an empty device, so counting the others gives the number of assigned
    // keypads.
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
  // SIGKILL cannot be caught, so the panel has no chance to say goodbye. The "offline" awaited
  // below has to come from the broker.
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
  // The address names the user but not the password. The venue gets that from a file and the
  // panels from their environment, so that both ways are tried.
  const std::string url = "mqtt://hall@127.0.0.1:" + std::to_string(broker.port());
  const auto passwordFile = sessions / "password";
  {
    // The inner block closes the file before the venue starts, so the password is written out by
    // then. It ends in a newline, which must not count as part of the password or the venue's
    // login would fail.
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
  // Finding a panel's name shows that the listing does hold these command lines; without that, the
  // two absences below would prove nothing.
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
  // The venue saw the good panel online at some time, and never the one with the wrong password,
  // although both ran for the same two seconds.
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
  // With the right CA the panel has nothing to complain of, so its standard error stays empty.
  EXPECT_EQ(trusted->errors(), "");
  EXPECT_EQ(refused->wait(), 0) << refused->errors();
  EXPECT_NE(refused->errors().find("certificate"), std::string::npos) << refused->errors();
  // The refused panel still wrote into its sessions folder: losing the broker does not cost the
  // recording.
  EXPECT_FALSE(std::filesystem::is_empty(sessions / "Hall U"));
}

}  // namespace
}  // namespace veltrow::test
