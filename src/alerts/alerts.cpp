/*
 * Compares what the monitor reports on each change with what the user has been told, and turns the
 * difference into notifications, at most one sound and the banner. `observe` drives it: drops are
 * gathered into one notification, incidents then join or leave the banner, and the Bluetooth state
 * and session log error are compared with the values last seen. `clusters_` and `banner_` both
 * hold notification handles, so replacing a drop's notification has to update both. The sound and
 * the repeat timer are settled from the finished banner before the window's handlers run.
 * `acknowledge` clears this shared state.
 */
#include "alerts/alerts.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/monitor.h"
#include "model/incident.h"
#include "model/platform_texts.h"
#include "model/slot.h"
#include "model/text.h"
#include "model/words.h"

namespace veltrow {
namespace {

NotificationUrgency urgencyOf(AlertLevel level) {
  return level == AlertLevel::critical ? NotificationUrgency::critical
                                       : NotificationUrgency::normal;
}

// Null when no slot has the id; callers then fall back to the keypad's title or an empty name.
const Slot* slotOf(const Monitor& monitor, int id) {
  const auto& slots = monitor.slots();
  const auto it =
      std::find_if(slots.begin(), slots.end(), [id](const Slot& s) { return s.id == id; });
  return it == slots.end() ? nullptr : &*it;
}

// These texts are shown (banner, notifications), never stored: in the user's language.
std::string titleOf(int id) {
  return Words::tr(Slot(id).title());
}

// "2", "2 and 4", "2, 4 and 5".
std::string numbers(const std::vector<int>& ids) {
  if (ids.empty()) return "";
  std::string out;
  // Joins all but the last id with commas; the last is added by a translatable pattern. For 2, 4
  // and 5 the loop leaves "2, 4" and the return gives "2, 4 and 5"; for a single id `out` stays
  // empty and the number stands alone.
  for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(ids[i]);
  }
  const std::string last = std::to_string(ids.back());
  return out.empty() ? last : Words::trf("{} and {}", out, last);
}

// "Keypad 2" or "Keypads 2, 4 and 5".
std::string keypads(const std::vector<int>& ids) {
  return ids.size() == 1 ? titleOf(ids[0]) : Words::trf("Keypads {}", numbers(ids));
}

// The texts of a Bluetooth state that stops monitoring; none for one that does not.
struct StoppedTexts {
  std::string summary;
  std::string body;
};

// An empty result means the state does not stop monitoring by itself, which is not the same as
// Bluetooth being on: `observe` tests for `poweredOn` separately.
std::optional<StoppedTexts> stoppedTexts(BleState state) {
  switch (state) {
    case BleState::poweredOff:
      return StoppedTexts{Words::tr("Bluetooth turned off"),
                          Words::tr("Keypads cannot be monitored until Bluetooth is on again.")};
    case BleState::unauthorized:
      // The body is the second half of the first `shownValues` pair, so reordering that table
      // would change this text.
      return StoppedTexts{Words::tr("Bluetooth not allowed"),
                          Words::tr(kPlatformTexts.shownValues[0].second)};
    case BleState::unsupported:
      return StoppedTexts{Words::tr("Bluetooth unavailable"),
                          Words::tr("Keypads cannot be monitored: this computer\u2019s Bluetooth "
                                    "cannot scan.")};
    default:
      return std::nullopt;
  }
}

}  // namespace

// Keeps references and plain pointers without owning them, so the runtime, the clock and both
// backends must outlive this object.
Alerts::Alerts(Runtime& runtime, const TimeFormatter& clock, Notifier* notifier, SoundPlayer* sound,
               bool offerShow)
    : runtime_(runtime), clock_(clock), notifier_(notifier), sound_(sound), offerShow_(offerShow) {}

Alerts::~Alerts() = default;

void Alerts::setSettings(AlertSettings settings) {
  settings_ = settings;
  // Applies the new sound mode to a banner already showing: choosing repeat starts the timer now,
  // leaving it stops the timer.
  updateRepeat();
}

// Returns 0 when nothing was sent, which the rest of the class reads as "no notification to
// replace or close". Handles are counted up before use, so the first is 1 and 0 stays free for
// that meaning.
NotificationHandle Alerts::notify(DesktopNotification notification) {
  if (!settings_.notify || notifier_ == nullptr) return 0;
  notification.offerShow = offerShow_;
  const NotificationHandle handle = ++lastHandle_;
  notifier_->notify(handle, notification);
  return handle;
}

void Alerts::close(NotificationHandle handle) {
  if (handle != 0 && notifier_ != nullptr) notifier_->close(handle);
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
  // A running timer is kept. Restarting it on every observed change would push the next sound back
  // each time, and frequent changes could keep it from sounding.
  if (repeat_) return;
  repeat_ = runtime_.startTimer(kRepeatSeconds, true, [this] {
    // The level is worked out at each beat, not when the timer starts: once a dropped keypad is
    // back and just a warning remains, the next beat plays the warning sound.
    AlertLevel loudest = AlertLevel::none;
    for (const BannerAlert& alert : banner_) loudest = std::max(loudest, alert.level);
    sound(loudest);
  });
}

// Takes the keypad out of its drop's cluster and replaces that cluster's notification. If keypads
// 2 and 4 dropped together and 2 returns, the new one says 4 is still disconnected; when 4 returns
// too, it says 4 reconnected and the cluster goes. Without a cluster, as after `acknowledge`,
// nothing is sent.
void Alerts::returned(const Monitor& monitor, int id, const std::string& time) {
  const auto cluster = std::find_if(clusters_.begin(), clusters_.end(), [id](const DropCluster& c) {
    return std::find(c.down.begin(), c.down.end(), id) != c.down.end();
  });
  if (cluster == clusters_.end()) return;
  std::erase(cluster->down, id);
  const Slot* slot = slotOf(monitor, id);
  std::string body = Words::trf("{} is back at {}.", slot ? slot->subtitle() : titleOf(id), time);
  DesktopNotification replacement;
  replacement.replaces = cluster->notification;
  if (cluster->down.empty()) {
    replacement.summary = Words::trf("{} reconnected", titleOf(id));
    replacement.urgency = NotificationUrgency::normal;
  } else {
    const std::vector<int>& still = cluster->down;
    replacement.summary = Words::trf("{} disconnected", keypads(still));
    replacement.urgency = NotificationUrgency::critical;
    body += " " + (still.size() == 1 ? Words::trf("{} is still disconnected.", keypads(still))
                                     : Words::trf("{} are still disconnected.", keypads(still)));
  }
  replacement.body = std::move(body);
  const NotificationHandle handle = notify(std::move(replacement));
  if (cluster->down.empty()) {
    clusters_.erase(cluster);
    return;
  }
  cluster->notification = handle;
  // The banner alerts of the keypads still away move to the new handle, so that `acknowledge`
  // closes the notification now on screen and not the one it replaced.
  for (BannerAlert& alert : banner_) {
    if (alert.kind == IncidentKind::disconnected && alert.slot &&
        std::find(cluster->down.begin(), cluster->down.end(), *alert.slot) != cluster->down.end())
      alert.notification = handle;
  }
}

void Alerts::observe(const Monitor& monitor) {
  // Copied before any change, so that the end of this method can tell whether the banner really
  // differs and the change handler has to run.
  std::vector<BannerAlert> before = banner_;
  AlertLevel loudest = AlertLevel::none;

  // The drops of this change first, so their notification goes out before the warnings.
  std::vector<int> dropped;
  std::optional<TimePoint> droppedAt;
  for (const Incident& incident : monitor.freshIncidents()) {
    if (incident.knownKind != IncidentKind::disconnected || !incident.slot) continue;
    // A keypad listed twice in one change is named once.
    if (std::find(dropped.begin(), dropped.end(), *incident.slot) == dropped.end())
      dropped.push_back(*incident.slot);
    droppedAt = incident.date;
  }
  NotificationHandle dropNotification = 0;
  if (!dropped.empty()) {
    // A keypad that drops again leaves the notification of its earlier drop.
    for (DropCluster& cluster : clusters_) {
      // Keeps each keypad in at most one cluster. `returned` stops at the first cluster holding
      // the id, so a leftover entry would make it replace the wrong notification.
      for (int id : dropped) std::erase(cluster.down, id);
    }
    std::erase_if(clusters_, [](const DropCluster& c) { return c.down.empty(); });
    DesktopNotification drop;
    drop.urgency = NotificationUrgency::critical;
    // `droppedAt` has a value here, because the pass that fills `dropped` sets it too.
    const std::string time = clock_.timeOfDay(*droppedAt);
    if (dropped.size() == 1) {
      const Slot* slot = slotOf(monitor, dropped[0]);
      drop.summary = Words::trf("{} disconnected", titleOf(dropped[0]));
      drop.body = Words::trf("{} dropped at {}.", slot ? slot->subtitle() : drop.summary, time);
    } else {
      drop.summary = Words::trf("{} disconnected", keypads(dropped));
      for (int id : dropped) {
        const Slot* slot = slotOf(monitor, id);
        drop.body += fmt::format("{}: {}\n", titleOf(id), slot ? slot->subtitle() : "");
      }
      drop.body += Words::trf("Dropped at {}.", time);
    }
    dropNotification = notify(drop);
    // With no notification sent there is nothing for a return to replace, so no cluster is kept
    // and the return is not announced either.
    if (dropNotification != 0) clusters_.push_back({dropNotification, dropped});
  }

  for (const Incident& incident : monitor.freshIncidents()) {
    const std::string time = clock_.timeOfDay(incident.date);
    switch (incident.knownKind) {
      case IncidentKind::disconnected: {
        if (!incident.slot) break;
        const int id = *incident.slot;
        // A keypad has at most one drop in the banner; a newer drop takes the place of the older
        // and joins at the end with its own time.
        std::erase_if(banner_, [id](const BannerAlert& a) {
          return a.kind == IncidentKind::disconnected && a.slot == id;
        });
        loudest = AlertLevel::critical;
        banner_.push_back({incident.date, incident.knownKind, incident.slot, AlertLevel::critical,
                           Words::trf("{} dropped at {}", titleOf(id), time), time,
                           dropNotification});
        break;
      }
      case IncidentKind::reconnected: {
        if (!incident.slot) break;
        const int id = *incident.slot;
        std::erase_if(banner_, [id](const BannerAlert& a) {
          return a.kind == IncidentKind::disconnected && a.slot == id;
        });
        returned(monitor, id, time);
        break;
      }
      default: {
        const AlertLevel level = incident.info().alert;
        if (level == AlertLevel::none) break;
        // The kind lowered after the keypad's name in English; a translation keeps its case.
        const std::string kind = Words::tr(incident.kind);
        // The English kind is put in lower case after the keypad's title. Equality with the
        // untranslated kind is the sign that no translation applied.
        const std::string summary =
            incident.slot
                ? fmt::format("{}: {}", titleOf(*incident.slot),
                              kind == incident.kind ? lower(incident.kind) : kind)
                : kind;
        const NotificationHandle handle =
            notify({summary, Words::tr(incident.detail), urgencyOf(level)});
        loudest = std::max(loudest, level);
        banner_.push_back({incident.date, incident.knownKind, incident.slot, level,
                           Words::trf("{} at {}", summary, time), time, handle});
        break;
      }
    }
  }

  // Weak signals that recovered leave the banner and the screen.
  std::erase_if(banner_, [&](const BannerAlert& a) {
    const bool recovered =
        a.kind == IncidentKind::weakSignal && a.slot && !monitor.warnings().weakSignal(*a.slot);
    if (recovered) close(a.notification);
    return recovered;
  });

  // Bluetooth in a state that stops monitoring, and on again.
  const std::optional<BleState> state = monitor.running() ? monitor.bluetoothState() : std::nullopt;
  if (state != bluetooth_) {
    const TimePoint now = runtime_.now();
    const std::optional<StoppedTexts> stopped = state ? stoppedTexts(*state) : std::nullopt;
    if (stopped) {
      // Moving from one stopping state to another, such as off to not allowed, swaps the banner's
      // alert and replaces the notification, so the two never stand side by side.
      std::erase_if(banner_, [](const BannerAlert& a) { return a.kind == IncidentKind::bluetoothStatus; });
      bluetoothNotification_ = notify({std::string(stopped->summary), std::string(stopped->body),
                                       NotificationUrgency::critical, bluetoothNotification_});
      loudest = AlertLevel::critical;
      const std::string time = clock_.timeOfDay(now);
      banner_.push_back({now, IncidentKind::bluetoothStatus, std::nullopt, AlertLevel::critical,
                         Words::trf("{} at {}", stopped->summary, time), time,
                         bluetoothNotification_});
    } else if (state == BleState::poweredOn) {
      std::erase_if(banner_, [](const BannerAlert& a) { return a.kind == IncidentKind::bluetoothStatus; });
      // Being on is announced just as the answer to an earlier alert. At the first sight of a
      // powered-on adapter, or after `acknowledge`, the handle is 0 and nothing is sent.
      if (bluetoothNotification_ != 0) {
        notify({Words::tr("Bluetooth on again"),
                Words::trf("Keypads are monitored again since {}.", clock_.timeOfDay(now)),
                NotificationUrgency::normal, bluetoothNotification_});
        bluetoothNotification_ = 0;
      }
    }
    bluetooth_ = state;
  }

  // The session record at risk.
  const std::string& logError = monitor.logError();
  // Alerts when the text changes, not on every call while the error lasts. An error that clears is
  // remembered silently and its alert stays until acknowledged; the same error coming back later
  // alerts again.
  if (logError != logError_) {
    if (!logError.empty()) {
      const TimePoint now = runtime_.now();
      const std::string summary =
          monitor.logURL() ? Words::tr("Session log interrupted")
                           : Words::tr("Session log unavailable");
      const NotificationHandle handle = notify({summary, logError, NotificationUrgency::critical});
      loudest = AlertLevel::critical;
      const std::string time = clock_.timeOfDay(now);
      banner_.push_back({now, IncidentKind::other, std::nullopt, AlertLevel::critical,
                         Words::trf("{} at {}", summary, time), time, handle});
    }
    logError_ = logError;
  }

  // One sound for the whole change, however many alerts it brought: a drop together with a warning
  // plays the drop sound. With nothing new the level is `none` and `sound` returns at once.
  sound(loudest);
  updateRepeat();
  if (!dropped.empty() && onDrop_) onDrop_();
  if (banner_ != before && onChange_) onChange_();
}

std::string Alerts::finish(std::chrono::milliseconds grace) {
  // Stops the repeat first, so no further beat starts a sound while the backends finish. The sound
  // player gets no grace time; the notifier gets all of it.
  repeat_.reset();
  if (notifier_) notifier_->finish(grace);
  if (sound_) sound_->finish(std::chrono::milliseconds(0));
  // Asked after the notifier has finished, so that notifications it gave up on in the meantime are
  // counted.
  return problem();
}

std::string Alerts::problem() const {
  const std::size_t dropped = notifier_ ? notifier_->dropped() : 0;
  if (dropped == 0) return "";
  return dropped == 1
             ? Words::trf("Notifications: {} was dropped while the notification service was "
                          "slow; the session CSV keeps every incident.",
                          dropped)
             : Words::trf("Notifications: {} were dropped while the notification service was "
                          "slow; the session CSV keeps every incident.",
                          dropped);
}

void Alerts::acknowledge() {
  const bool had = !banner_.empty();
  std::vector<NotificationHandle> shown;
  // Keypads that dropped together share one handle, so handles are collected without repeats and
  // each notification is closed once.
  for (const BannerAlert& alert : banner_) {
    if (alert.notification != 0 &&
        std::find(shown.begin(), shown.end(), alert.notification) == shown.end())
      shown.push_back(alert.notification);
  }
  for (NotificationHandle handle : shown) close(handle);
  banner_.clear();
  // Forgetting the clusters keeps a later return from bringing back a notification the user has
  // dismissed. `bluetooth_` and `logError_` are kept, so the same conditions do not alert again at
  // the next change.
  clusters_.clear();
  bluetoothNotification_ = 0;
  updateRepeat();
  if (had && onChange_) onChange_();
}

// The result points into `banner` and is valid until that vector changes. Both comparisons are
// strict, so of two alerts with equal level and time the earlier in the list wins.
const BannerAlert* worstAlert(const std::vector<BannerAlert>& banner) {
  const BannerAlert* worst = nullptr;
  for (const BannerAlert& alert : banner) {
    if (worst == nullptr || alert.level > worst->level ||
        (alert.level == worst->level && alert.at < worst->at))
      worst = &alert;
  }
  return worst;
}

std::string bannerText(const std::vector<BannerAlert>& banner) {
  const BannerAlert* worst = worstAlert(banner);
  if (worst == nullptr) return "";
  if (worst->kind != IncidentKind::disconnected || !worst->slot) return worst->text;
  std::vector<int> down;
  for (const BannerAlert& alert : banner) {
    // Drops of one sample are recognised by their equal time. The worst alert matches itself, so
    // `down` is never empty; sorting puts keypads that joined as 3 and 1 in the order "1 and 3".
    if (alert.kind == IncidentKind::disconnected && alert.slot && alert.at == worst->at)
      down.push_back(*alert.slot);
  }
  std::sort(down.begin(), down.end());
  return Words::trf("{} dropped at {}", keypads(down), worst->time);
}

std::string bannerCount(const std::vector<BannerAlert>& banner) {
  return banner.size() < 2 ? std::string() : Words::trf("{} alerts", banner.size());
}

}  // namespace veltrow
