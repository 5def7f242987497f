#include "alerts/alerts.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/monitor.h"
#include "model/incident.h"
#include "model/slot.h"
#include "model/text.h"

namespace veltrow {
namespace {

NotificationUrgency urgencyOf(AlertLevel level) {
  return level == AlertLevel::critical ? NotificationUrgency::critical
                                       : NotificationUrgency::normal;
}

const Slot* slotOf(const Monitor& monitor, int id) {
  const auto& slots = monitor.slots();
  const auto it =
      std::find_if(slots.begin(), slots.end(), [id](const Slot& s) { return s.id == id; });
  return it == slots.end() ? nullptr : &*it;
}

std::string titleOf(int id) {
  return Slot(id).title();
}

// "2", "2 and 4", "2, 4 and 5".
std::string numbers(const std::vector<int>& ids) {
  std::string out;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) out += i + 1 == ids.size() ? " and " : ", ";
    out += std::to_string(ids[i]);
  }
  return out;
}

}  // namespace

Alerts::Alerts(Runtime& runtime, const TimeFormatter& clock, Notifier* notifier, SoundPlayer* sound,
               bool offerShow)
    : runtime_(runtime), clock_(clock), notifier_(notifier), sound_(sound), offerShow_(offerShow) {}

Alerts::~Alerts() = default;

void Alerts::setSettings(AlertSettings settings) {
  settings_ = settings;
  updateRepeat();
}

void Alerts::notify(DesktopNotification notification, const std::vector<int>& slots) {
  if (!settings_.notify || notifier_ == nullptr) return;
  notification.offerShow = offerShow_;
  const std::uint32_t id = notifier_->notify(notification);
  for (int slot : slots) {
    if (id != 0) {
      dropNotifications_[slot] = id;
    } else {
      dropNotifications_.erase(slot);
    }
  }
}

void Alerts::add(BannerAlert alert) {
  banner_.push_back(std::move(alert));
}

void Alerts::sound(AlertLevel level) {
  if (settings_.sound == SoundMode::off || sound_ == nullptr || level == AlertLevel::none) return;
  sound_->play(level == AlertLevel::critical ? AlertSound::drop : AlertSound::warning);
}

void Alerts::updateRepeat() {
  if (settings_.sound != SoundMode::repeat || banner_.empty()) {
    repeat_.reset();
    return;
  }
  if (repeat_) return;
  repeat_ = runtime_.startTimer(kRepeatSeconds, true, [this] {
    AlertLevel loudest = AlertLevel::none;
    for (const BannerAlert& alert : banner_) loudest = std::max(loudest, alert.level);
    sound(loudest);
  });
}

void Alerts::observe(const Monitor& monitor) {
  const std::size_t before = banner_.size();
  bool removed = false;
  AlertLevel loudest = AlertLevel::none;
  auto raise = [&](BannerAlert alert) {
    loudest = std::max(loudest, alert.level);
    add(std::move(alert));
  };
  auto removeIf = [&](auto predicate) { removed |= std::erase_if(banner_, predicate) > 0; };

  std::vector<int> dropped;
  std::optional<TimePoint> droppedAt;
  for (const Incident& incident : monitor.freshIncidents()) {
    const std::string time = clock_.timeOfDay(incident.date);
    switch (incident.type) {
      case IncidentKind::disconnected:
        if (!incident.slot) break;
        dropped.push_back(*incident.slot);
        droppedAt = incident.date;
        raise({incident.date, incident.type, incident.slot, AlertLevel::critical,
               fmt::format("{} dropped at {}", titleOf(*incident.slot), time)});
        break;
      case IncidentKind::reconnected: {
        if (!incident.slot) break;
        const int id = *incident.slot;
        removeIf([id](const BannerAlert& a) {
          return a.kind == IncidentKind::disconnected && a.slot == id;
        });
        const auto it = dropNotifications_.find(id);
        if (it == dropNotifications_.end()) break;
        const std::uint32_t replaces = it->second;
        dropNotifications_.erase(it);
        std::vector<int> still;
        for (const auto& [slot, notification] : dropNotifications_) {
          if (notification == replaces) still.push_back(slot);
        }
        const Slot* slot = slotOf(monitor, id);
        std::string body =
            fmt::format("{} is back at {}.", slot ? slot->subtitle() : titleOf(id), time);
        if (!still.empty()) {
          body +=
              fmt::format(" {} {} {} still disconnected.", still.size() == 1 ? "Keypad" : "Keypads",
                          numbers(still), still.size() == 1 ? "is" : "are");
        }
        notify({titleOf(id) + " reconnected", body, NotificationUrgency::normal, replaces}, still);
        break;
      }
      default: {
        const AlertLevel level = incident.info().alert;
        if (level == AlertLevel::none) break;
        const std::string summary =
            incident.slot ? fmt::format("{}: {}", titleOf(*incident.slot), lower(incident.kind))
                          : incident.kind;
        notify({summary, incident.detail, urgencyOf(level)}, {});
        raise({incident.date, incident.type, incident.slot, level,
               fmt::format("{} at {}", summary, time)});
        break;
      }
    }
  }

  if (!dropped.empty()) {
    DesktopNotification drop;
    drop.urgency = NotificationUrgency::critical;
    const std::string time = clock_.timeOfDay(*droppedAt);
    if (dropped.size() == 1) {
      const Slot* slot = slotOf(monitor, dropped[0]);
      drop.summary = titleOf(dropped[0]) + " disconnected";
      drop.body = fmt::format("{} dropped at {}.", slot ? slot->subtitle() : drop.summary, time);
    } else {
      drop.summary = fmt::format("Keypads {} disconnected", numbers(dropped));
      for (int id : dropped) {
        const Slot* slot = slotOf(monitor, id);
        drop.body += fmt::format("{}: {}\n", titleOf(id), slot ? slot->subtitle() : "");
      }
      drop.body += fmt::format("Dropped at {}.", time);
    }
    notify(drop, dropped);
  }

  // Weak signals that recovered.
  removeIf([&](const BannerAlert& a) {
    return a.kind == IncidentKind::weakSignal && a.slot && !monitor.warnings().weakSignal(*a.slot);
  });

  // Bluetooth turning off while monitoring.
  const std::optional<BleState> state = monitor.running() ? monitor.bluetoothState() : std::nullopt;
  if (state != bluetooth_) {
    const TimePoint now = runtime_.now();
    if (bluetooth_ == BleState::poweredOn && state == BleState::poweredOff) {
      const std::string summary = "Bluetooth turned off";
      notify({summary, "Keypads cannot be monitored until Bluetooth is on again.",
              NotificationUrgency::critical},
             {});
      raise({now, IncidentKind::bluetoothStatus, std::nullopt, AlertLevel::critical,
             fmt::format("{} at {}", summary, clock_.timeOfDay(now))});
    } else if (state == BleState::poweredOn) {
      removeIf([](const BannerAlert& a) { return a.kind == IncidentKind::bluetoothStatus; });
    }
    bluetooth_ = state;
  }

  // The session record at risk.
  const std::string& logError = monitor.logError();
  if (logError != logError_) {
    if (!logError.empty()) {
      const TimePoint now = runtime_.now();
      const std::string summary =
          monitor.logURL() ? "Session log interrupted" : "Session log unavailable";
      notify({summary, logError, NotificationUrgency::critical}, {});
      raise({now, IncidentKind::other, std::nullopt, AlertLevel::critical,
             fmt::format("{} at {}", summary, clock_.timeOfDay(now))});
    }
    logError_ = logError;
  }

  sound(loudest);
  updateRepeat();
  if ((banner_.size() != before || removed) && onChange_) onChange_();
}

void Alerts::acknowledge() {
  const bool had = !banner_.empty();
  banner_.clear();
  updateRepeat();
  if (had && onChange_) onChange_();
}

std::string bannerText(const std::vector<BannerAlert>& banner) {
  return banner.empty() ? std::string() : banner.back().text;
}

std::string bannerCount(const std::vector<BannerAlert>& banner) {
  return banner.size() < 2 ? std::string() : fmt::format("{} alerts", banner.size());
}

}  // namespace veltrow
