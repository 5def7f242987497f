// A venue through one broker: PANELS panels (1,000 by default) of 6 keypads publish their state
// every 3 s and, in turn, an incident every 20 ms across the venue; one venue view takes it all. Measures the end-to-end latency from an
// incident handed to a panel's publisher to the venue's model showing it, and the CPU of the
// broker and of one real panel process (`veltrow-cli monitor --simulate --mqtt`) meanwhile.
//
//   bench_mqtt_venue VELTROW_CLI [SECONDS_PER_ROUND] [ROUNDS] [PANELS]
//
// Prints one line per round (count, median, p99, max) and the goal line:
// goal ≤ 100 ms p99 in every round.
#include <signal.h>
#include <spawn.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include <mosquitto.h>

#include "mqtt/publisher.h"
#include "mqtt/subscriber.h"
#include "mqtt/support/broker.h"

extern char** environ;

namespace {

using namespace veltrow;
using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

constexpr int kKeypads = 6;

// Seconds of CPU (user and system) the process has used so far.
double cpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;  // state … cmajflt
  double user = 0, system = 0;
  fields >> user >> system;
  return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

mqtt::PanelState panelState(int panel, TimePoint now) {
  mqtt::PanelState state;
  state.time = now;
  state.position = "Judge " + std::to_string(panel % 7 + 1);
  state.running = true;
  state.wifiBand = "5 GHz";
  state.wifiChannel = 36;
  state.wifiSignal = -52;
  state.wifiNoise = -95;
  for (int k = 1; k <= kKeypads; ++k) {
    state.slots.push_back({"Keypad " + std::to_string(k), "D4:3A:2C:10:00:0" + std::to_string(k),
                           "Scoring Keypad", "Connected", -60 - k, "BLE link", std::nullopt});
  }
  return state;
}

// The built-in scenario with six keypads assigned, written for the panel process.
std::string sixKeypadScenario(const std::string& resources, const std::string& folder) {
  std::ifstream in(resources + "/scenarios/default.json");
  nlohmann::json scenario = nlohmann::json::parse(in);
  auto& keypads = scenario["keypads"];
  // Keypads and slots are added after those the scenario has.
  for (int k = static_cast<int>(keypads.size()) + 1; k <= kKeypads; ++k) {
    nlohmann::json pad = keypads[0];
    const std::string address = "D4:3A:2C:10:00:0" + std::to_string(k);
    pad["name"] = "Scoring Keypad " + std::string(1, static_cast<char>('A' + k - 1));
    pad["address"] = address;
    pad["peripheral"] = "0C0FFEE0-0000-4000-8000-00000000000" + std::to_string(k);
    keypads.push_back(pad);
    scenario["slots"].push_back({{"id", k}, {"device", address}, {"deviceName", pad["name"]}});
  }
  const std::string file = folder + "/six-keypads.json";
  std::ofstream(file) << scenario.dump();
  return file;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t index = std::min(values.size() - 1,
                                     static_cast<std::size_t>(p * static_cast<double>(values.size())));
  return values[index];
}

// A panel beside the real publishers: the same messages (numbered incidents, their replay block
// and the state, retained, all at QoS 1), on a bare libmosquitto client that a few
// shared threads drive, since a thread for each of a thousand clients does not fit every
// machine.
class LightPanel {
 public:
  LightPanel(const mqtt::Endpoint& broker, std::string name)
      : name_(std::move(name)), session_(mqtt::isoTime(Clock::now())) {
    handle_ = mosquitto_new(("veltrow-panel-" + name_).c_str(), true, nullptr);
    mosquitto_int_option(handle_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_int_option(handle_, MOSQ_OPT_TCP_NODELAY, 1);
    connected_ = mosquitto_connect(handle_, broker.host.c_str(), broker.port, 60) == MOSQ_ERR_SUCCESS;
  }
  ~LightPanel() {
    mosquitto_disconnect(handle_);
    mosquitto_destroy(handle_);
  }
  bool connected() const { return connected_; }
  const std::string& panel() const { return name_; }
  int socket() const { return mosquitto_socket(handle_); }
  bool wantsWrite() {
    const std::lock_guard lock(mutex_);
    return mosquitto_want_write(handle_);
  }
  // The library's own loop waits with select(), which cannot watch a descriptor past 1023: the
  // pump threads poll, and each panel reads, writes and keeps its link alive here.
  void serve(short events) {
    const std::lock_guard lock(mutex_);
    if (events & POLLIN) mosquitto_loop_read(handle_, 1);
    if (events & POLLOUT) mosquitto_loop_write(handle_, 1);
    mosquitto_loop_misc(handle_);
  }
  void publishIncident(mqtt::IncidentMessage incident) {
    const std::lock_guard lock(mutex_);
    incident.session = session_;
    incident.seq = ++seq_;
    const std::string payload = mqtt::encode(incident);
    if ((seq_ - 1) % mqtt::kReplayBlock == 0) block_.clear();
    block_.push_back(payload);
    publish(mqtt::topic(name_, mqtt::Channel::incident), payload, 1, false);
    publish(mqtt::replayTopic(name_, ((seq_ - 1) / mqtt::kReplayBlock) % mqtt::kReplayTopics),
            mqtt::encodeReplay(session_, block_), 1, true);
  }
  void publishState(mqtt::PanelState state) {
    const std::lock_guard lock(mutex_);
    state.session = session_;
    state.seq = seq_;
    publish(mqtt::topic(name_, mqtt::Channel::state), mqtt::encode(state), 1, true);
  }

 private:
  void publish(const std::string& topic, const std::string& payload, int qos, bool retain) {
    mosquitto_publish(handle_, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                      payload.data(), qos, retain);
  }

  std::string name_;
  std::string session_;
  mosquitto* handle_ = nullptr;
  bool connected_ = false;
  std::mutex mutex_;
  std::uint64_t seq_ = 0;
  std::vector<std::string> block_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "Usage: bench_mqtt_venue VELTROW_CLI [SECONDS_PER_ROUND] [ROUNDS] [PANELS]\n");
    return 2;
  }
  const std::string cli = argv[1];
  const double roundSeconds = argc > 2 ? std::stod(argv[2]) : 10.0;
  const int rounds = argc > 3 ? std::stoi(argv[3]) : 3;
  const int kPanels = argc > 4 ? std::stoi(argv[4]) : 1000;
  const std::string realPanel = "Hall " + std::to_string(kPanels);
  // A socket per panel in this process and in the broker, which inherits the limit.
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 4 * kPanels + 256));
  ::setrlimit(RLIMIT_NOFILE, &files);

  test::Broker broker;
  if (!broker.start()) {
    std::fprintf(stderr, "The broker did not start.\n");
    return 1;
  }
  mqtt::Settings settings;
  settings.endpoint = std::get<mqtt::Endpoint>(mqtt::parseUrl(broker.url()));

  // The venue view on a thread of its own, as the venue command runs it.
  std::mutex sentLock;
  std::map<std::string, SteadyClock::time_point> sent;
  std::vector<double> latencies;
  std::atomic<bool> viewing{true};
  std::atomic<int> realPanelStates{0};
  mqtt::Subscriber subscriber(settings, "veltrow-venue-bench");
  subscriber.start();
  std::thread view([&] {
    mqtt::VenueLimits limits;
    limits.panels = static_cast<std::size_t>(kPanels);
    mqtt::VenueModel model(limits);
    while (viewing) {
      subscriber.wait(SteadyClock::now() + 100ms);
      for (const mqtt::Received& m : subscriber.take()) {
        for (const mqtt::VenueUpdate& update : model.receive(m.topic, m.payload, m.at)) {
          if (!update.incident && update.panel == realPanel && m.topic.ends_with("/state"))
            ++realPanelStates;
          if (!update.incident) continue;
          const auto seen = SteadyClock::now();
          const std::lock_guard lock(sentLock);
          const auto it = sent.find(update.incident->id);
          if (it == sent.end()) continue;
          latencies.push_back(
              std::chrono::duration<double, std::milli>(seen - it->second).count());
          sent.erase(it);
        }
      }
    }
  });

  // The first kRealPublishers panels are the panel's own publisher, each with its library
  // thread; the rest are light panels that four threads drive.
  constexpr int kRealPublishers = 49;
  std::vector<std::unique_ptr<mqtt::Publisher>> panels;
  std::vector<std::unique_ptr<LightPanel>> light;
  for (int p = 0; p < kPanels - 1; ++p) {
    const std::string name = "Hall " + std::to_string(p + 1);
    if (p < kRealPublishers) {
      panels.push_back(std::make_unique<mqtt::Publisher>(settings, name));
      if (auto error = panels.back()->start()) {
        std::fprintf(stderr, "%s\n", error->message.c_str());
        return 1;
      }
    } else {
      light.push_back(std::make_unique<LightPanel>(settings.endpoint, name));
      if (!light.back()->connected()) {
        std::fprintf(stderr, "A light panel could not connect.\n");
        return 1;
      }
    }
  }
  for (auto& p : panels) {
    while (p->status().state != mqtt::LinkState::connected) std::this_thread::sleep_for(10ms);
  }
  std::atomic<bool> pumping{true};
  std::vector<std::thread> pumps;
  for (std::size_t t = 0; t < 4; ++t) {
    pumps.emplace_back([&, t] {
      std::vector<LightPanel*> mine;
      for (std::size_t i = t; i < light.size(); i += 4) mine.push_back(light[i].get());
      std::vector<pollfd> fds(mine.size());
      while (pumping) {
        for (std::size_t i = 0; i < mine.size(); ++i) {
          fds[i] = pollfd{mine[i]->socket(),
                          static_cast<short>(POLLIN | (mine[i]->wantsWrite() ? POLLOUT : 0)), 0};
        }
        ::poll(fds.data(), fds.size(), 1);
        for (std::size_t i = 0; i < mine.size(); ++i) mine[i]->serve(fds[i].revents);
      }
    });
  }
  const auto publishIncident = [&](int p, const Incident& incident) {
    const auto at = static_cast<std::size_t>(p);
    if (at < panels.size()) {
      panels[at]->publishIncident(mqtt::incidentMessage(incident, panels[at]->panel()));
    } else {
      LightPanel& panel = *light[at - panels.size()];
      panel.publishIncident(mqtt::incidentMessage(incident, panel.panel()));
    }
  };
  const auto publishState = [&](int p, const mqtt::PanelState& state) {
    const auto at = static_cast<std::size_t>(p);
    if (at < panels.size()) {
      panels[at]->publishState(state);
    } else {
      light[at - panels.size()]->publishState(state);
    }
  };

  // The last panel is a real veltrow-cli process with six simulated keypads.
  const std::string scenario = sixKeypadScenario(VELTROW_RESOURCES, broker.folder().string());
  std::vector<std::string> words = {cli, "monitor", "--simulate=" + scenario, "--quiet",
                                    "--mqtt", broker.url(), "--panel", realPanel,
                                    "--sessions-dir", broker.folder().string() + "/sessions"};
  std::vector<char*> args;
  for (auto& w : words) args.push_back(w.data());
  args.push_back(nullptr);
  // Without the thousands of sockets of this process: a library that waits with select() cannot
  // watch a descriptor past 1023.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t panelPid = 0;
  ::posix_spawn(&panelPid, cli.c_str(), &actions, nullptr, args.data(), environ);
  // The same panel without a broker, for comparison.
  std::vector<std::string> plainWords = {cli, "monitor", "--simulate=" + scenario, "--quiet",
                                         "--sessions-dir", broker.folder().string() + "/plain"};
  std::vector<char*> plainArgs;
  for (auto& w : plainWords) plainArgs.push_back(w.data());
  plainArgs.push_back(nullptr);
  pid_t plainPid = 0;
  ::posix_spawn(&plainPid, cli.c_str(), &actions, nullptr, plainArgs.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  const pid_t brokerProcess = broker.pid();
  std::this_thread::sleep_for(1s);

  std::printf("machine: %u cores; %d panels x %d keypads, one broker (mosquitto), one venue view\n",
              std::thread::hardware_concurrency(), kPanels, kKeypads);
  const double brokerStart = cpuSeconds(brokerProcess);
  const double panelStart = cpuSeconds(panelPid);
  const double plainStart = cpuSeconds(plainPid);
  const auto wallStart = SteadyClock::now();
  bool met = true;
  std::vector<double> all;
  for (int round = 1; round <= rounds; ++round) {
    {
      const std::lock_guard lock(sentLock);
      latencies.clear();
    }
    const auto begin = SteadyClock::now();
    const auto end = begin + std::chrono::duration_cast<SteadyClock::duration>(
                                 std::chrono::duration<double>(roundSeconds));
    int tick = 0;
    // Every 20 ms one panel in turn raises an incident (50 a second in all).
    for (auto next = begin; next < end; next += 20ms, ++tick) {
      std::this_thread::sleep_until(next);
      const int p = tick % (kPanels - 1);
      const Incident incident(Clock::now(), IncidentKind::disconnected,
                              "Keypad " + std::to_string(tick % kKeypads + 1), "Judge 1");
      {
        const std::lock_guard lock(sentLock);
        sent[incident.id.text()] = SteadyClock::now();
      }
      publishIncident(p, incident);
      // The states of a 150th of the panels each tick: every panel once in 3 s.
      const int per = (kPanels - 1 + 149) / 150;
      for (int q = (tick % 150) * per; q < std::min(kPanels - 1, (tick % 150 + 1) * per); ++q)
        publishState(q, panelState(q, Clock::now()));
    }
    std::this_thread::sleep_for(500ms);
    std::vector<double> figures;
    std::size_t missing = 0;
    {
      const std::lock_guard lock(sentLock);
      figures = latencies;
      missing = sent.size();
      sent.clear();
    }
    all.insert(all.end(), figures.begin(), figures.end());
    const double p99 = percentile(figures, 0.99);
    met = met && p99 <= 100.0 && missing == 0;
    std::printf("round %d: %zu incidents, %zu missing; latency median %.2f ms, p99 %.2f ms, max %.2f ms\n",
                round, figures.size(), missing, percentile(figures, 0.5), p99,
                percentile(figures, 1.0));
  }
  const double wall = std::chrono::duration<double>(SteadyClock::now() - wallStart).count();
  const double brokerCpu = cpuSeconds(brokerProcess) - brokerStart;
  const double panelCpu = cpuSeconds(panelPid) - panelStart;
  const double plainCpu = cpuSeconds(plainPid) - plainStart;
  std::printf("all rounds: median %.2f ms, p99 %.2f ms\n", percentile(all, 0.5),
              percentile(all, 0.99));
  std::printf("broker CPU: %.1f %% of one core (%.2f s in %.1f s)\n", 100 * brokerCpu / wall,
              brokerCpu, wall);
  std::printf("one panel process CPU: %.2f %% of one core (%.2f s in %.1f s)\n",
              100 * panelCpu / wall, panelCpu, wall);
  std::printf("the same panel without --mqtt: %.2f %% of one core (%.2f s)\n",
              100 * plainCpu / wall, plainCpu);
  std::printf("states of the panel process seen by the venue: %d\n", realPanelStates.load());
  std::printf("goal: incident to venue view p99 <= 100 ms in every round: %s\n",
              met ? "met" : "NOT MET");
  std::fflush(stdout);

  // A panel process that ended early (a scenario it refused) would leave its CPU figures at
  // nothing: that fails the run rather than passing for an idle panel.
  bool panelsRan = realPanelStates.load() > 0;
  for (pid_t pid : {panelPid, plainPid}) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) panelsRan = false;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  if (!panelsRan) {
    std::fprintf(stderr, "a panel process ended before the rounds did, or sent no state\n");
    met = false;
  }
  for (auto& p : panels) p->stop(1s);
  pumping = false;
  for (std::thread& pump : pumps) pump.join();
  light.clear();
  viewing = false;
  view.join();
  subscriber.stop();
  return met ? 0 : 1;
}
