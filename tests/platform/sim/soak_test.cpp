// A whole judging day of the unchanged engine on the simulated world: Bluetooth switched off
// and on, report failures, keypads dropping and returning, Wi-Fi noise, reassignments, position
// marks and surveys. The published state is checked after every change the engine announces,
// and at the end the session CSV is checked against everything that was seen meanwhile.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/monitor.h"
#include "model/accessory.h"
#include "model/link.h"
#include "model/text.h"
#include "platform/sim/scenario.h"
#include "platform/sim/scenario_driver.h"
#include "platform/sim/sim_world.h"
#include "seams/manual_runtime.h"
#include "seams/preferences.h"
#include "seams/time_formatter.h"
#include "sessionlog/recorded_session.h"
#include "sessionlog/internet_time.h"
#include "sessionlog/session_csv.h"
#include "support/fake_session_files.h"

namespace veltrow {
namespace {

constexpr double kDay = 86'400;
// How long a network scan takes, as the real one blocks; a report takes the scenario's latency.
constexpr double kScanSeconds = 3.0;

// The virtual clock, except that background work takes time: each serial job starts only when
// the one before it has had its `serialSeconds`, and each pool job runs `poolSeconds` after it
// was handed over. Results therefore come back after the radio situation may have changed, as
// they do with the real tools.
class LatentRuntime final : public Runtime {
 public:
  LatentRuntime(ManualRuntime& clock, double serialSeconds, double poolSeconds)
      : clock_(clock), serialSeconds_(serialSeconds), poolSeconds_(poolSeconds) {}

  TimePoint now() const override { return clock_.now(); }
  std::chrono::steady_clock::time_point uptime() const override { return clock_.uptime(); }
  void postToMain(Task task) override { clock_.postToMain(std::move(task)); }
  std::unique_ptr<Timer> startTimer(double seconds, bool repeating, Task action) override {
    return clock_.startTimer(seconds, repeating, std::move(action));
  }
  void runSerial(Task job) override {
    if (onSerial) onSerial();
    serial_.push_back(std::move(job));
    if (serial_.size() == 1) startSerial();
  }
  void runPool(Task job) override {
    const std::uint64_t id = next_++;
    held_[id] = clock_.startTimer(poolSeconds_, false, [this, id, job = std::move(job)] {
      job();
      held_.erase(id);
    });
  }

  // Called as each serial job is handed over, before it waits; then as it runs.
  std::function<void()> onSerial;
  std::function<void()> onSerialRun;

 private:
  void startSerial() {
    serialTimer_ = clock_.startTimer(serialSeconds_, false, [this] {
      Task job = std::move(serial_.front());
      serial_.pop_front();
      if (onSerialRun) onSerialRun();
      job();
      if (!serial_.empty()) startSerial();
    });
  }

  ManualRuntime& clock_;
  double serialSeconds_;
  double poolSeconds_;
  std::deque<Task> serial_;
  std::unique_ptr<Timer> serialTimer_;
  std::map<std::uint64_t, std::unique_ptr<Timer>> held_;
  std::uint64_t next_ = 1;
};

// The world's centrals, remembering the one made for the engine's scanner so that the test can
// let it hear advertisers the world does not have.
class ScannerTap final : public BleCentralFactory {
 public:
  explicit ScannerTap(BleCentralFactory& centrals) : centrals_(centrals) {}
  std::unique_ptr<BleCentral> makeCentral(BleCentralDelegate* delegate) override {
    std::unique_ptr<BleCentral> central = centrals_.makeCentral(delegate);
    if (delegate == engine) scanner = central.get();
    return central;
  }

  BleCentralDelegate* engine = nullptr;
  BleCentral* scanner = nullptr;  // the engine keeps its central for its whole life

 private:
  BleCentralFactory& centrals_;
};

// A phone carried through the room: heard for a while, then never again. The world's own
// advertisers never fall silent while Bluetooth is on, so without these the age limits of the
// nearby list and the advertiser table would never come into play. It is only ever heard;
// nothing connects to it.
class PasserBy final : public BlePeripheral {
 public:
  PasserBy(Uuid id, std::string name) : id_(id), name_(std::move(name)) {}
  Uuid identifier() const override { return id_; }
  std::optional<std::string> name() const override { return name_; }
  void setDelegate(BlePeripheralDelegate*) override {}
  void readRSSI() override {}
  void discoverServices(const std::optional<std::vector<BleUuid>>&) override {}
  void discoverCharacteristics(const std::optional<std::vector<BleUuid>>&,
                               const BleUuid&) override {}
  void readValue(const BleUuid&, const BleUuid&) override {}
  std::vector<BleService> services() const override { return {}; }

 private:
  Uuid id_;
  std::string name_;
};

// When a passer-by is heard (every two seconds inside the window, seconds from the start).
struct Visit {
  std::shared_ptr<PasserBy> phone;
  double from = 0;
  double to = 0;
  int rssi = -70;
  std::optional<TimePoint> lastHeard;
};

// Broken invariants, counted by name with the first few cases, so that a fault repeated at every
// sample of the day reports once and readably.
class Violations {
 public:
  void note(const std::string& invariant, const std::string& detail) {
    Entry& entry = entries_[invariant];
    if (++entry.count <= 3) entry.examples.push_back(detail);
  }
  bool empty() const { return entries_.empty(); }
  std::string summary() const {
    std::string out;
    for (const auto& [name, entry] : entries_) {
      out += fmt::format("{} ({}×)\n", name, entry.count);
      for (const std::string& example : entry.examples) out += "    " + example + "\n";
    }
    return out;
  }

 private:
  struct Entry {
    int count = 0;
    std::vector<std::string> examples;
  };
  std::map<std::string, Entry> entries_;
};

bool isTokenKind(std::string_view kind) {
  return kind == "Bluetooth status" || kind == "Assignment changed" || kind == "Position marked";
}

// What a sample's probes were asked under. A result may be processed only when nothing of it
// has changed by the time the result comes back.
struct Situation {
  std::vector<Slot> slots;
  std::string location;
  std::string radioStatus;
  std::optional<Uuid> tokenIncident;  // the newest incident that renewed the radio token

  bool operator==(const Situation&) const = default;
};

// The probes of one sample: when they were asked for and ran, and under what situation.
struct Probe {
  double askedAt = 0;  // seconds from the start
  std::optional<double> ranAt;
  bool processed = false;
  Situation situation;
};

struct RecordedIncident {
  TimePoint date;
  std::string kind;
  std::string detail;
  std::string location;
};

// The sample's frame as the timeline shows it, the times left out: the CSV keeps whole seconds.
std::string fingerprint(const RadioFrame& frame) {
  std::string out = fmt::format("[{}] nearby {}:", frame.position,
                                frame.nearby ? fmt::format("{}", *frame.nearby) : "none");
  for (const auto& [name, reading] : frame.traces) {
    out += fmt::format(" {}={}@{}", name.view(), reading.value, reading.origin.view());
  }
  return out;
}

TimePoint wholeSeconds(TimePoint t) {
  return std::chrono::floor<std::chrono::seconds>(t);
}

// Reads the session CSV row by row as the writer makes it: a bare header line, then cells that
// are all quoted, joined by commas, each row ending in CR LF.
class CsvRows {
 public:
  explicit CsvRows(std::string_view text) : text_(text) {}

  bool header(std::string_view expected) {
    if (text_.substr(0, expected.size()) != expected) return false;
    pos_ = expected.size();
    return true;
  }
  // The next row's cells; false at the end of the text or at a row that is not well formed.
  bool next(std::vector<std::string>& cells) {
    cells.clear();
    if (pos_ >= text_.size()) return false;
    for (;;) {
      if (text_[pos_] != '"') return broken();
      std::string cell;
      std::size_t i = pos_ + 1;
      for (;;) {
        const std::size_t quote = text_.find('"', i);
        if (quote == std::string_view::npos) return broken();
        cell.append(text_.substr(i, quote - i));
        if (quote + 1 < text_.size() && text_[quote + 1] == '"') {
          cell.push_back('"');
          i = quote + 2;
          continue;
        }
        pos_ = quote + 1;
        break;
      }
      cells.push_back(std::move(cell));
      if (text_.substr(pos_, 1) == ",") {
        ++pos_;
        continue;
      }
      if (text_.substr(pos_, 2) == "\r\n") {
        pos_ += 2;
        return true;
      }
      return broken();
    }
  }
  bool failed() const { return failed_; }

 private:
  bool broken() {
    failed_ = true;
    return false;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

// Columns of the session CSV.
enum Cell {
  kTime,
  kPosition,
  kRecord,
  kDetail,
  kKeypad,
  kDevice,
  kConnection,
  kSignal,
  kSource,
  kObserved,
  kBand,
  kChannel,
  kWifiSignal,
  kWifiNoise,
  kNearby
};

class SimSoakTest : public ::testing::Test {
 protected:
  SimSoakTest()
      : scenario_(loadScenario()),
        clock_(scenario_.start),
        runtime_(clock_, scenario_.reportLatency, kScanSeconds),
        world_(scenario_, clock_),
        centrals_(world_.centrals()),
        monitor_(MonitorServices{runtime_, preferences_, centrals_, files_, world_.radioSeams(),
                                 &world_.hid(), &formatter_, &world_.activity()}),
        driver_(monitor_, clock_, scenario_) {
    runtime_.onSerial = [this] { asked(); };
    runtime_.onSerialRun = [this] {
      if (!probes_.empty()) probes_.back().ranAt = seconds(clock_.now());
    };
    monitor_.setChangeHandler([this] { changed(); });
    centrals_.engine = &monitor_;
    // Bluetooth stays on from each visit until its last advertiser has aged out of the table.
    auto phone = [](std::string name) {
      return std::make_shared<PasserBy>(Uuid::fromName(Uuid{}, name), name);
    };
    visits_ = {{phone("Visitor phone"), 1000.1, 1600.1, -70},
               {phone("Caterer watch"), 40000.1, 40300.1, -64},
               {phone("Press tablet"), 70000.1, 70100.1, -81}};
    passing_ = clock_.startTimer(2.0, true, [this] { pass(); });
    clock_.setAutoRelease(true);
  }

  void pass() {
    const double t = world_.elapsed();
    for (Visit& visit : visits_) {
      if (t < visit.from || t >= visit.to || centrals_.scanner == nullptr || !monitor_.scanning()) {
        continue;
      }
      const AdvertisementData data{
          {std::string(AdvertisementKey::localName), std::string(*visit.phone->name())}};
      const BlePeripheralPtr phone = visit.phone;
      monitor_.centralDidDiscover(*centrals_.scanner, phone, data, visit.rssi);
      visit.lastHeard = clock_.now();
    }
  }

  static Scenario loadScenario() {
    ScenarioParse parsed = Scenario::load(std::string(VELTROW_FIXTURES) + "/scenarios/soak.json");
    if (const auto* error = std::get_if<ScenarioError>(&parsed)) {
      ADD_FAILURE() << error->message;
      return Scenario{};
    }
    return std::get<Scenario>(std::move(parsed));
  }

  double seconds(TimePoint t) const { return secondsBetween(scenario_.start, t); }
  std::string at(TimePoint t) const { return fmt::format("{:.3f} s", seconds(t)); }

  Situation situation() const {
    Situation now{monitor_.slots(), monitor_.location(), monitor_.radioStatus(), std::nullopt};
    for (const Incident& incident : monitor_.events()) {
      if (isTokenKind(incident.kind)) {
        now.tokenIncident = incident.id;
        break;
      }
    }
    return now;
  }

  // A sample's probes are handed to the serial queue.
  void asked() {
    const double now = seconds(clock_.now());
    if (!probes_.empty()) {
      const Probe& previous = probes_.back();
      if (!previous.ranAt) {
        violations_.note("at most one sample in flight",
                         fmt::format("asked at {:.3f} s while the one of {:.3f} s waits", now,
                                     previous.askedAt));
      } else if (!previous.processed && monitor_.running()) {
        // The previous result was thrown away; its replacement must start at once.
        ++dropped_;
        if (now != *previous.ranAt) {
          violations_.note(
              "a dropped sample is replaced at once",
              fmt::format("dropped at {:.3f} s, next asked at {:.3f} s", *previous.ranAt, now));
        }
      }
    }
    probes_.push_back(Probe{now, std::nullopt, false, situation()});
  }

  void changed() {
    if (recordIncidents()) resampled();
    const bool sample = monitor_.updated() != lastUpdated_;
    lastUpdated_ = monitor_.updated();
    checkBounds();
    if (sample) sampled();
  }

  // Keeps every incident as it appears; the engine's list holds only the newest 250. True when
  // the assignment or the Bluetooth state changed.
  bool recordIncidents() {
    const std::deque<Incident>& events = monitor_.events();
    std::size_t fresh = 0;
    while (fresh < events.size() && (!newestIncident_ || events[fresh].id != *newestIncident_)) {
      ++fresh;
    }
    if (newestIncident_ && fresh == events.size() && !events.empty()) {
      violations_.note("incidents are seen before they leave the event list",
                       fmt::format("{} new at {}", fresh, at(clock_.now())));
    }
    bool resample = false;
    for (std::size_t i = fresh; i-- > 0;) {
      const Incident& incident = events[i];
      incidents_.push_back({incident.date, incident.kind, incident.detail, incident.location});
      resample =
          resample || incident.kind == "Assignment changed" || incident.kind == "Bluetooth status";
    }
    if (!events.empty()) newestIncident_ = events.front().id;
    return resample;
  }

  // After a change of the assignment or of Bluetooth, the next sample starts at once: now when
  // none is under way, otherwise as soon as the one under way is thrown away.
  void resampled() {
    if (probes_.empty() || !monitor_.running()) return;
    const Probe& latest = probes_.back();
    const double now = seconds(clock_.now());
    if (latest.ranAt && latest.askedAt != now) {
      violations_.note(
          "a change of the radio situation starts a sample at once",
          fmt::format("changed at {:.3f} s, last asked at {:.3f} s", now, latest.askedAt));
    }
  }

  // Limits that hold after every change.
  void checkBounds() {
    const TimePoint now = clock_.now();
    const std::vector<Slot>& slots = monitor_.slots();
    auto assigned = [&](int id) {
      return std::any_of(slots.begin(), slots.end(),
                         [&](const Slot& s) { return s.id == id && s.assigned(); });
    };
    if (monitor_.events().size() > Monitor::kEventLimit) {
      violations_.note("at most 250 events",
                       fmt::format("{} at {}", monitor_.events().size(), at(now)));
    }
    for (const auto& [id, points] : monitor_.history()) {
      if (!assigned(id)) {
        violations_.note("history only for assigned slots",
                         fmt::format("slot {} at {}", id, at(now)));
      }
      if (points.empty()) continue;
      const double span = secondsBetween(points.front().date, points.back().date);
      if (span > Monitor::kHistoryAge || span < 0) {
        violations_.note("history spans at most 120 s",
                         fmt::format("slot {}: {:.3f} s at {}", id, span, at(now)));
      }
      if (!std::is_sorted(
              points.begin(), points.end(),
              [](const SignalPoint& a, const SignalPoint& b) { return a.date < b.date; })) {
        violations_.note("history oldest first", fmt::format("slot {} at {}", id, at(now)));
      }
    }
    const std::deque<RadioFrame>& frames = monitor_.frames();
    if (!frames.empty()) {
      const double span = secondsBetween(frames.front().date, frames.back().date);
      if (span > Monitor::kFramePruneAge || span < 0) {
        violations_.note("frames span at most 1805 s",
                         fmt::format("{:.3f} s at {}", span, at(now)));
      }
    }
    for (const auto& [id, reading] : monitor_.readings()) {
      if (!assigned(id)) {
        violations_.note("readings only for assigned slots",
                         fmt::format("slot {} at {}", id, at(now)));
      }
    }
  }

  // Everything a processed sample must leave behind.
  void sampled() {
    const TimePoint now = *monitor_.updated();
    const double t = world_.elapsed();
    const std::string when = at(now);
    if (now != clock_.now()) violations_.note("a sample is published when taken", when);
    ++samples_;
    sampleTimes_.push_back(now);

    if (probes_.empty() || probes_.back().processed || !probes_.back().ranAt) {
      violations_.note("every processed sample was asked for and answered", when);
    } else {
      Probe& probe = probes_.back();
      probe.processed = true;
      if (!(probe.situation == situation())) {
        violations_.note("no result is processed across a token change",
                         fmt::format("asked at {:.3f} s, processed at {}", probe.askedAt, when));
      }
    }

    // Nearby: heard in the last 15 s, strongest first; the table: heard in the last 30 minutes.
    const AdvertList& nearby = monitor_.nearby();
    for (const NearbyAdvert& advert : nearby) {
      const double age = secondsBetween(advert.seen, now);
      if (age < 0 || age > Monitor::kNearbyAge) {
        violations_.note("nearby only holds advertisers heard 0–15 s ago",
                         fmt::format("{} {:.3f} s old at {}", advert.id(), age, when));
      }
    }
    if (!std::is_sorted(nearby.begin(), nearby.end(), NearbyAdvert::strongestFirst)) {
      violations_.note("nearby strongest first", when);
    }
    for (const auto& [id, advert] : monitor_.adverts()) {
      const double age = secondsBetween(advert.seen, now);
      if (age < 0 || age > Monitor::kAdvertAge) {
        violations_.note("advertisers heard within 1800 s",
                         fmt::format("{} {:.3f} s old at {}", id, age, when));
      }
    }
    for (const Visit& visit : visits_) {
      if (!visit.lastHeard) continue;
      const std::string id = visit.phone->identifier().text();
      const double age = secondsBetween(*visit.lastHeard, now);
      const bool listed = std::any_of(nearby.begin(), nearby.end(),
                                      [&](const NearbyAdvert& a) { return a.id() == id; });
      if (listed != (age <= Monitor::kNearbyAge)) {
        violations_.note("a passer-by is nearby for 15 s after it was last heard",
                         fmt::format("{} {:.3f} s after at {}", *visit.phone->name(), age, when));
      }
      if (monitor_.adverts().contains(id) != (age <= Monitor::kAdvertAge)) {
        violations_.note("a passer-by stays in the table for 1800 s after it was last heard",
                         fmt::format("{} {:.3f} s after at {}", *visit.phone->name(), age, when));
      }
    }
    if (!monitor_.scanning() && (!nearby.empty() || !monitor_.adverts().empty())) {
      violations_.note("no advertisers while Bluetooth is off", when);
    }

    // Readings: exactly the assigned slots, each as the world has it at this moment.
    std::set<int> assignedIds;
    for (const Slot& slot : monitor_.slots()) {
      if (!slot.assigned()) continue;
      assignedIds.insert(slot.id);
      const auto found = monitor_.readings().find(slot.id);
      if (found == monitor_.readings().end()) {
        violations_.note("every assigned slot has a reading",
                         fmt::format("slot {} at {}", slot.id, when));
        continue;
      }
      checkReading(slot, found->second, t, when);
      const auto points = monitor_.history().find(slot.id);
      if (points == monitor_.history().end() || points->second.empty() ||
          points->second.back().date != now || !(points->second.back().reading == found->second)) {
        violations_.note("the sample ends each assigned slot's history",
                         fmt::format("slot {} at {}", slot.id, when));
      } else if (secondsBetween(points->second.front().date, now) > Monitor::kHistoryAge) {
        violations_.note("history points at most 120 s old",
                         fmt::format("slot {} at {}", slot.id, when));
      }
    }
    if (monitor_.readings().size() != assignedIds.size()) {
      violations_.note("readings for exactly the assigned slots", when);
    }
    sampleRows_ += std::max<std::size_t>(1, assignedIds.size());

    const std::deque<RadioFrame>& frames = monitor_.frames();
    if (frames.empty() || frames.back().date != now) {
      violations_.note("each sample appends its frame", when);
    } else {
      liveFrames_.push_back(fingerprint(frames.back()));
      if (secondsBetween(frames.front().date, now) > Monitor::kFramePruneAge) {
        violations_.note("frames at most 1805 s old", when);
      }
    }
  }

  void checkReading(const Slot& slot, const Reading& reading, double t, const std::string& when) {
    const SimRadio& radio = world_.radio();
    const std::string_view shown = text(reading.link);
    if (slot.device.empty()) {
      if (reading.link != Link::signalOnly ||
          (reading.strength && reading.source != kSourceAdvertisement)) {
        violations_.note(
            "a signal-only slot follows its advertisements",
            fmt::format("slot {} {} from '{}' at {}", slot.id, shown, reading.source, when));
      }
      return;
    }
    const SimKeypad* keypad = radio.keypad(slot.device);
    if (keypad == nullptr) {
      violations_.note("slots hold the scenario's keypads", slot.device);
      return;
    }
    const bool reported = radio.poweredOn(t) && !radio.reportFails(t);
    const Link expected =
        !reported ? Link::unknown
                  : (radio.connected(*keypad, t) ? Link::connected : Link::disconnected);
    if (reading.link != expected) {
      violations_.note("a slot's link is what the world shows",
                       fmt::format("slot {} ({}) {} instead of {} at {}", slot.id,
                                   keypad->entry.name, shown, text(expected), when));
      return;
    }
    if (keypad->entry.kind == ScenarioKeypadKind::classic && reading.link == Link::connected) {
      // A classic keypad carries its signal in the report, or on its measured link.
      std::optional<int> truth;
      if (reading.source == kSourceMacReport) truth = radio.signal(*keypad, t, "report");
      if (reading.source == kSourceConnectedLink) truth = radio.signal(*keypad, t, "link");
      if (!truth || reading.strength != truth) {
        violations_.note(
            "a connected classic keypad reads its report or link signal",
            fmt::format("slot {} {} from '{}' at {}", slot.id,
                        reading.strength ? fmt::format("{}", *reading.strength) : "none",
                        reading.source, when));
      }
    }
  }

  Scenario scenario_;
  ManualRuntime clock_;
  LatentRuntime runtime_;
  SimWorld world_;
  ScannerTap centrals_;
  MemoryPreferences preferences_;
  FakeSessionFiles files_;
  FixedOffsetTimeFormatter formatter_;
  Monitor monitor_;
  ScenarioDriver driver_;

  std::vector<Visit> visits_;
  std::unique_ptr<Timer> passing_;
  Violations violations_;
  std::vector<Probe> probes_;
  int dropped_ = 0;
  std::optional<TimePoint> lastUpdated_;
  std::optional<Uuid> newestIncident_;
  std::vector<RecordedIncident> incidents_;
  int samples_ = 0;
  std::vector<TimePoint> sampleTimes_;
  std::vector<std::string> liveFrames_;
  std::size_t sampleRows_ = 0;
};

// Times (seconds from the start, whole) and details of the recorded incidents of one kind.
std::vector<std::pair<int, std::string>> ofKind(const std::vector<RecordedIncident>& incidents,
                                                TimePoint start, std::string_view kind) {
  std::vector<std::pair<int, std::string>> out;
  for (const RecordedIncident& incident : incidents) {
    if (incident.kind == kind) {
      out.emplace_back(static_cast<int>(secondsBetween(start, incident.date)), incident.detail);
    }
  }
  return out;
}

TEST_F(SimSoakTest, AJudgingDayWithFaultsKeepsEveryLimitAndLogsEverySample) {
  driver_.begin();
  const std::vector<Slot> initialSlots = monitor_.slots();
  clock_.advance(kDay + 30);

  ASSERT_TRUE(driver_.finished());
  EXPECT_FALSE(monitor_.running());
  EXPECT_EQ(monitor_.logError(), "");
  EXPECT_TRUE(violations_.empty()) << violations_.summary();

  // The day really went through its faults: a result thrown away for each change of the radio
  // situation that came while a sample was under way, the one under way at the stop never
  // processed, and a refused reassignment.
  EXPECT_EQ(dropped_, 17);
  ASSERT_FALSE(probes_.empty());
  EXPECT_EQ(probes_.back().askedAt, kDay);
  EXPECT_FALSE(probes_.back().processed);
  EXPECT_EQ(driver_.refusedAssignments(), std::vector<double>{18000.3});
  EXPECT_GT(samples_, static_cast<int>(kDay / Monitor::kInterval));
  EXPECT_TRUE(ofKind(incidents_, scenario_.start, "Sampling gap").empty());
  for (const Visit& visit : visits_) EXPECT_TRUE(visit.lastHeard) << *visit.phone->name();

  using Timeline = std::vector<std::pair<int, std::string>>;
  // Keypad East, in slot 6 from 14402.4 s, drops for six seconds every quarter of an hour or
  // so: each drop shows at the first sample after it, on the three-second grid.
  Timeline eastLost;
  Timeline eastBack;
  auto sampleAfter = [](double t) { return static_cast<int>(3 * std::ceil((t - 0.5) / 3)); };
  const std::vector<ScenarioWindow>& east = scenario_.keypads[2].connected;
  for (std::size_t i = 0; i + 1 < east.size(); ++i) {
    if (*east[i].to < 14402.4 || east[i + 1].from == *east[i].to) continue;
    eastLost.emplace_back(sampleAfter(*east[i].to), "Keypad 6");
    eastBack.emplace_back(sampleAfter(east[i + 1].from), "Keypad 6");
  }
  ASSERT_EQ(eastLost.size(), 76u);
  auto split = [&](std::string_view kind, Timeline& slot6) {
    Timeline others;
    for (auto& entry : ofKind(incidents_, scenario_.start, kind)) {
      (entry.second == "Keypad 6" ? slot6 : others).push_back(std::move(entry));
    }
    return others;
  };
  Timeline lost6;
  Timeline back6;
  const Timeline lost = split("Disconnected", lost6);
  const Timeline back = split("Reconnected", back6);
  EXPECT_EQ(lost6, eastLost);
  EXPECT_EQ(back6, eastBack);
  EXPECT_EQ(lost, (Timeline{{3003, "Keypad 1"},
                            {5001, "Keypad 2"},
                            {10002, "Keypad 3"},
                            {10023, "Keypad 3"},
                            {30003, "Keypad 1"},
                            {30006, "Keypad 2"},
                            {47001, "Keypad 3"},
                            {60003, "Keypad 4"},
                            {80001, "Keypad 2"}}));
  EXPECT_EQ(back, (Timeline{{3015, "Keypad 1"},
                            {5007, "Keypad 2"},
                            {10005, "Keypad 3"},
                            {10053, "Keypad 3"},
                            {30012, "Keypad 1"},
                            {30021, "Keypad 2"},
                            {47004, "Keypad 3"},
                            {60033, "Keypad 4"},
                            {80103, "Keypad 2"}}));
  EXPECT_EQ(ofKind(incidents_, scenario_.start, "Multiple keypads dropped"),
            (Timeline{{30006, "Keypads 1, 2 were reported disconnected within 10 seconds."}}));
  const int disconnects = static_cast<int>(lost.size() + lost6.size());
  // The engine's list keeps only the newest 250; the day has more.
  EXPECT_GT(incidents_.size(), Monitor::kEventLimit);
  EXPECT_EQ(monitor_.events().size(), Monitor::kEventLimit);
  const std::string noisy =
      "Three consecutive Wi-Fi noise readings reached \u221280 dBm or higher on channel 6.";
  EXPECT_EQ(ofKind(incidents_, scenario_.start, "Elevated 2.4 GHz noise"),
            (Timeline{{9009, noisy}, {50409, noisy}, {75609, noisy}}));
  // Every failure window gives one "unavailable"; every return of the report, also the one
  // after Bluetooth comes back on, one "available".
  const std::string up = "Mac connection readings available.";
  const std::string down = "Mac connection readings unavailable.";
  const Timeline reports{{1, up},       {3603, down},  {3612, up},  {7191, down},  {7501, up},
                         {21610, up},   {27000, down}, {27030, up}, {36901, up},   {54301, up},
                         {61203, down}, {61206, up},   {68701, up}, {82803, down}, {82833, up}};
  EXPECT_EQ(ofKind(incidents_, scenario_.start, "Connection report"), reports);
  EXPECT_EQ(ofKind(incidents_, scenario_.start, "Wi-Fi survey started").size(), 4u);
  const Timeline surveys = ofKind(incidents_, scenario_.start, "Wi-Fi survey completed");
  ASSERT_EQ(surveys.size(), 4u);
  EXPECT_EQ(surveys[0],
            (std::pair<int, std::string>{
                1803,
                "Head table \u00B7 07:30:03 \u00B7 Ch 1: 1 network(s), strongest -61 dBm / Ch 6: 2 "
                "network(s), strongest -48 dBm / Ch 11: 1 network(s), strongest -66 dBm"}));

  // Disconnects are counted against the position marked at the time; marking a name again
  // goes on with its count.
  std::map<std::string, int> lostAt;
  for (const RecordedIncident& incident : incidents_) {
    if (incident.kind == "Disconnected") ++lostAt[incident.location];
  }
  std::vector<std::string> marked;
  for (const auto& [name, summary] : monitor_.positions()) {
    marked.push_back(name);
    EXPECT_EQ(summary.disconnects, lostAt[name]) << name;
  }
  EXPECT_EQ(marked, (std::vector<std::string>{"Back row", "Head table", "Stage left"}));
  EXPECT_EQ(monitor_.sessionDisconnects(), disconnects);

  // The session CSV, read back as a recorded session: every incident in order, one frame per
  // processed sample with the values the live timeline had.
  const std::string& csv = files_.last().contents;
  const std::string path = ::testing::TempDir() + "veltrow_soak_" + Uuid::random().text() + ".csv";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << csv;
  }
  GraphReadResult read = RecordedSession::read(path);
  std::remove(path.c_str());
  ASSERT_TRUE(std::holds_alternative<RecordedSession>(read))
      << std::get<GraphReadError>(read).description;
  const RecordedSession& recorded = std::get<RecordedSession>(read);

  for (std::size_t i = 0; i < std::min(incidents_.size(), recorded.events.size()); ++i) {
    const RecordedIncident& seen = incidents_[i];
    const Incident& row = recorded.events[i];
    ASSERT_TRUE(row.kind == seen.kind && row.detail == seen.detail &&
                row.date == wholeSeconds(seen.date) && row.location == seen.location)
        << "incident " << i << ": " << seen.kind << " / " << seen.detail << " at " << at(seen.date)
        << " is written as " << row.kind << " / " << row.detail << " at " << internetTime(row.date);
  }
  ASSERT_EQ(recorded.events.size(), incidents_.size());
  EXPECT_EQ(recorded.events.front().kind, "Session started");
  EXPECT_EQ(recorded.events.back().kind, "Session stopped");
  EXPECT_EQ(recorded.disconnects, disconnects);

  // The CSV keeps whole seconds, so two samples within one second would read back as one
  // frame; the day is laid out so that this never happens.
  for (std::size_t i = 1; i < sampleTimes_.size(); ++i) {
    ASSERT_NE(wholeSeconds(sampleTimes_[i]), wholeSeconds(sampleTimes_[i - 1]))
        << "two samples in one second: " << at(sampleTimes_[i - 1]) << ", " << at(sampleTimes_[i]);
  }
  ASSERT_EQ(recorded.frames.size(), static_cast<std::size_t>(samples_));
  ASSERT_EQ(liveFrames_.size(), static_cast<std::size_t>(samples_));
  for (std::size_t i = 0; i < recorded.frames.size(); ++i) {
    ASSERT_EQ(recorded.frames[i].date, wholeSeconds(sampleTimes_[i])) << "frame " << i;
    ASSERT_EQ(fingerprint(recorded.frames[i]), liveFrames_[i])
        << "frame " << i << " at " << at(sampleTimes_[i]);
  }

  // Row by row: every sample's rows name the slots as they were assigned at that moment, and
  // after each change of the radio situation the rows follow the new one.
  CsvRows rows(csv);
  ASSERT_TRUE(rows.header(SessionCSV::header()));
  std::map<std::string, std::string> assignment;  // slot title → subtitle
  for (const Slot& slot : initialSlots) assignment[slot.title()] = slot.subtitle();
  std::string position;
  bool bluetoothOn = false;
  bool stopped = false;
  std::optional<std::string> awaited;  // a change the next sample must follow
  std::optional<TimePoint> changedAt;
  double allowance = 0;
  std::size_t groups = 0;
  std::size_t sampleRows = 0;
  std::set<std::string> group;
  std::optional<TimePoint> groupTime;
  std::vector<std::string> cells;

  // A sample's rows are exactly the assigned slots.
  auto closeGroup = [&] {
    if (!groupTime) return true;
    std::set<std::string> wanted;
    for (const auto& [title, subtitle] : assignment) {
      if (subtitle != "Unassigned") wanted.insert(title);
    }
    const bool complete = group == wanted;
    EXPECT_EQ(group, wanted) << "sample at " << internetTime(*groupTime);
    group.clear();
    groupTime.reset();
    return complete;
  };

  while (rows.next(cells)) {
    ASSERT_EQ(cells.size(), static_cast<std::size_t>(SessionCSV::kColumnCount));
    ASSERT_FALSE(stopped) << "a row after the session stopped: " << cells[kRecord];
    const std::optional<TimePoint> time = parseInternetTime(cells[kTime]);
    ASSERT_TRUE(time) << cells[kTime];
    const std::string& kind = cells[kRecord];
    if (kind == "Sample" || kind == "Environment sample") {
      if (!groupTime || *groupTime != *time) {
        ASSERT_TRUE(closeGroup());
        ++groups;
        groupTime = *time;
        if (awaited) {
          ASSERT_LE(secondsBetween(*changedAt, *time), allowance)
              << "the first sample after " << *awaited << " comes late";
          awaited.reset();
        }
      }
      ++sampleRows;
      ASSERT_EQ(cells[kPosition], position) << "at " << cells[kTime];
      if (kind == "Environment sample") continue;
      const auto slot = assignment.find(cells[kKeypad]);
      ASSERT_NE(slot, assignment.end()) << cells[kKeypad];
      ASSERT_EQ(cells[kDevice], slot->second) << cells[kKeypad] << " at " << cells[kTime];
      ASSERT_TRUE(group.insert(cells[kKeypad]).second) << "twice in one sample: " << cells[kTime];
      if (bluetoothOn) {
        ASSERT_NE(cells[kNearby], "") << "at " << cells[kTime];
      } else {
        ASSERT_EQ(cells[kNearby], "") << "at " << cells[kTime];
        ASSERT_TRUE(cells[kConnection] == "Unconfirmed" || cells[kConnection] == "Signal only")
            << cells[kKeypad] << " " << cells[kConnection] << " with Bluetooth off at "
            << cells[kTime];
      }
      continue;
    }
    ASSERT_TRUE(closeGroup());
    if (kind == "Assignment changed") {
      const std::size_t split = cells[kDetail].find(kSeparator);
      ASSERT_NE(split, std::string::npos) << cells[kDetail];
      const std::string title = cells[kDetail].substr(0, split);
      ASSERT_TRUE(assignment.contains(title)) << cells[kDetail];
      assignment[title] = cells[kDetail].substr(split + kSeparator.size());
      awaited = kind;
      changedAt = *time;
      allowance = 1;
    } else if (kind == "Position marked") {
      position = cells[kDetail];
      awaited = kind;
      changedAt = *time;
      allowance = Monitor::kInterval;
    } else if (kind == "Bluetooth status") {
      bluetoothOn = cells[kDetail] == "Bluetooth on";
      awaited = kind;
      changedAt = *time;
      allowance = 1;
    } else if (kind == "Session stopped") {
      stopped = true;
    }
  }
  EXPECT_FALSE(rows.failed());
  EXPECT_TRUE(stopped);
  EXPECT_EQ(groups, static_cast<std::size_t>(samples_));
  EXPECT_EQ(sampleRows, sampleRows_);
}

}  // namespace
}  // namespace veltrow
