#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sim/scenario.h"
#include "platform/sim/sim_cache.h"
#include "platform/sim/sim_central.h"
#include "platform/sim/sim_clock.h"
#include "platform/sim/sim_hid.h"
#include "platform/sim/sim_radio.h"
#include "platform/sim/sim_report.h"
#include "platform/sim/sim_wifi.h"
#include "radio/radio_seams.h"
#include "seams/activity.h"

namespace veltrow {

// The activity assertion of a simulated run: it only counts the requests held.
class SimActivity final : public ActivityAssertion {
 public:
  std::unique_ptr<ActivityToken> begin(std::uint64_t options, std::string_view reason) override;
  int held() const { return *held_; }

 private:
  class Token;
  std::shared_ptr<int> held_ = std::make_shared<int>(0);
};

// One deterministic simulated room: keypads, background advertisers, the Bluetooth and Wi-Fi
// surroundings of a scenario, behind every seam the core runs on. The radio situation is a
// function of (scenario, seed, run time) and the run time comes only from the runtime, so the
// same scenario plays the same way in virtual time (ManualRuntime) and in real time.
//
// Threads: the report source, the link signal and the Wi-Fi interface are called from the
// serial background queue, the cache (and the Wi-Fi scan) from the pool; they only read the
// immutable radio model and the clock. Everything else — centrals, HID, `pressKey` — is used on
// the main thread, where the world's own timers deliver connections, drops and key presses.
// Each change is announced a microsecond after the moment it takes effect, so that whoever is
// told of it already sees it.
//
// Lifetime: the runtime must outlive the world, and the world must outlive everything made
// from its seams and every background job that may still call them (destroy the engine and
// the runtime's background queues first; `interruptWaits` makes the latter prompt).
class SimWorld {
 public:
  // How long a key stays down after a press.
  static constexpr double kKeyHold = 0.1;

  // The world's run time starts now, at 0.
  SimWorld(Scenario scenario, Runtime& runtime, SimPacing pacing = SimPacing::virtualTime);
  ~SimWorld();
  SimWorld(const SimWorld&) = delete;
  SimWorld& operator=(const SimWorld&) = delete;

  const Scenario& scenario() const { return radio_.scenario(); }
  const SimRadio& radio() const { return radio_; }
  SimPacing pacing() const { return clock_.pacing(); }
  // Seconds since the world began.
  double elapsed() const { return clock_.elapsed(); }
  // The scenario's report latency, for a runtime or test that wants to account for it.
  double reportLatency() const { return scenario().reportLatency; }

  // The seams.
  SimCentralFactory& centrals() { return centrals_; }
  SimHid& hid() { return hid_; }
  SimReportSource& report() { return report_; }
  SimLinkSignal& linkSignal() { return linkSignal_; }
  SimWifiInterface& wifi() { return wifi_; }
  SimBluetoothCache& cache() { return cache_; }
  SimActivity& activity() { return activity_; }
  RadioSeams radioSeams() { return RadioSeams{&report_, &linkSignal_, &wifi_, &cache_}; }

  // A key press on the keypad with this Bluetooth address (any letter case or separator), as
  // if a judge pressed it now: the key goes down at once and comes up kKeyHold seconds later.
  // False when no scenario keypad has the address or the keypad is not attached.
  bool pressKey(std::string_view address);

  // Ends every report or scan under way and makes later ones fail at once. For shutdown.
  void interruptWaits() { clock_.interrupt(); }

 private:
  struct Event {
    enum class Kind { bluetooth, disconnect, connect, press, release };
    double at = 0;
    Kind kind = Kind::bluetooth;
    std::size_t keypad = 0;
    HidServiceID service = 0;  // release: the service whose key went down
    std::uint32_t usage = 0;
  };

  void schedule();
  void fire();
  void run(const Event& event);
  void press(const SimKeypad& keypad, std::uint32_t usage);

  SimClock clock_;
  SimRadio radio_;
  SimCentralFactory centrals_;
  SimHid hid_;
  SimReportSource report_;
  SimLinkSignal linkSignal_;
  SimWifiInterface wifi_;
  SimBluetoothCache cache_;
  SimActivity activity_;

  std::vector<Event> timeline_;  // everything the scenario schedules, in order
  std::size_t next_ = 0;
  std::multimap<double, Event> later_;  // key releases, in time order
  std::shared_ptr<bool> alive_;
  std::unique_ptr<Timer> timer_;
  std::unique_ptr<Timer> advertising_;
};

}  // namespace veltrow
