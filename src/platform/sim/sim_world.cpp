#include "platform/sim/sim_world.h"

#include <algorithm>
#include <cmath>

#include "model/accessory.h"

namespace veltrow {
namespace {

// Changes are announced this much after they take effect: a timer may fire a hair early once
// its delay has been rounded, and a listener told of a change must already see it.
constexpr double kLate = 1e-6;
// Key usages of the keypad digits 1…9, 0 on the keyboard page.
constexpr std::uint32_t kKeypadDigitOne = 0x59;

std::uint32_t digitUsage(std::size_t n) {
  return kKeypadDigitOne + static_cast<std::uint32_t>(n % 10);
}

}  // namespace

class SimActivity::Token final : public ActivityToken {
 public:
  explicit Token(std::shared_ptr<int> held) : held_(std::move(held)) { ++*held_; }
  ~Token() override { --*held_; }

 private:
  std::shared_ptr<int> held_;
};

std::unique_ptr<ActivityToken> SimActivity::begin(std::uint64_t, std::string_view) {
  return std::make_unique<Token>(held_);
}

SimWorld::SimWorld(Scenario scenario, Runtime& runtime, SimPacing pacing)
    : clock_(runtime, pacing),
      radio_(std::move(scenario)),
      centrals_(radio_, clock_),
      hid_(radio_, clock_),
      report_(radio_, clock_),
      linkSignal_(radio_, clock_),
      wifi_(radio_, clock_),
      cache_(radio_, clock_),
      alive_(std::make_shared<bool>(true)) {
  using Kind = Event::Kind;
  for (const auto& change : radio_.scenario().bluetooth) {
    timeline_.push_back(Event{change.at, Kind::bluetooth});
  }
  for (const SimKeypad& keypad : radio_.keypads()) {
    for (const SimLink& link : keypad.links) {
      timeline_.push_back(Event{link.from, Kind::connect, keypad.index});
      if (std::isfinite(link.to)) {
        timeline_.push_back(Event{link.to, Kind::disconnect, keypad.index});
      }
    }
    for (std::size_t n = 0; n < keypad.entry.presses.size(); ++n) {
      timeline_.push_back(
          Event{keypad.entry.presses[n], Kind::press, keypad.index, 0, digitUsage(n)});
    }
  }
  // At one moment: Bluetooth first, then drops before returns (a keypad whose windows touch
  // goes and comes back), then presses on what is attached by then.
  std::stable_sort(timeline_.begin(), timeline_.end(), [](const Event& a, const Event& b) {
    if (a.at != b.at) return a.at < b.at;
    return static_cast<int>(a.kind) < static_cast<int>(b.kind);
  });
  schedule();
  advertising_ = runtime.startTimer(SimRadio::kTick, true, [this] {
    centrals_.advertise(static_cast<std::uint64_t>(std::llround(elapsed() / SimRadio::kTick)));
  });
}

SimWorld::~SimWorld() = default;

void SimWorld::schedule() {
  std::optional<double> next;
  if (next_ < timeline_.size()) next = timeline_[next_].at;
  if (!later_.empty()) next = next ? std::min(*next, later_.begin()->first) : later_.begin()->first;
  if (!next) {
    timer_.reset();
    return;
  }
  const double delay = std::max(0.0, *next - elapsed() + kLate);
  timer_ = clock_.runtime().startTimer(delay, false, [this] { fire(); });
}

void SimWorld::fire() {
  for (;;) {
    const double now = elapsed() + kLate / 2;
    const bool timed = next_ < timeline_.size() && timeline_[next_].at <= now;
    const bool released = !later_.empty() && later_.begin()->first <= now;
    if (!timed && !released) break;
    // The scripted events of a moment go before the releases due at it.
    if (timed && (!released || timeline_[next_].at <= later_.begin()->first)) {
      const Event event = timeline_[next_++];
      run(event);
    } else {
      const Event event = later_.begin()->second;
      later_.erase(later_.begin());
      run(event);
    }
  }
  schedule();
}

void SimWorld::run(const Event& event) {
  const SimKeypad* keypad =
      event.keypad < radio_.keypads().size() ? &radio_.keypads()[event.keypad] : nullptr;
  switch (event.kind) {
    case Event::Kind::bluetooth:
      centrals_.bluetoothChanged();
      break;
    case Event::Kind::disconnect:
      centrals_.keypadDisconnected(*keypad);
      break;
    case Event::Kind::connect:
      hid_.announceArrivals();
      centrals_.keypadConnected(*keypad);
      break;
    case Event::Kind::press:
      press(*keypad, event.usage);
      break;
    case Event::Kind::release:
      hid_.deliverKey(event.service, false, event.usage);
      break;
  }
}

void SimWorld::press(const SimKeypad& keypad, std::uint32_t usage) {
  const std::optional<HidServiceID> service = hid_.service(keypad);
  // A keypad that is away cannot be pressed into the computer.
  if (!service) return;
  hid_.deliverKey(*service, true, usage);
  later_.emplace(elapsed() + kKeyHold,
                 Event{elapsed() + kKeyHold, Event::Kind::release, keypad.index, *service, usage});
  schedule();
}

bool SimWorld::pressKey(std::string_view address) {
  const SimKeypad* keypad = radio_.keypad(Accessory::normalizedAddress(address));
  if (keypad == nullptr || !hid_.service(*keypad)) return false;
  std::weak_ptr<bool> alive = alive_;
  const std::size_t index = keypad->index;
  // Delivered from the main queue, never from inside this call.
  clock_.runtime().postToMain([this, alive, index] {
    if (alive.expired()) return;
    press(radio_.keypads()[index], digitUsage(0));
  });
  return true;
}

}  // namespace veltrow
