/*
 * Assembles the session behind the window step by step: the broker link, the shared session, the
 * desktop's notifier and sound, and last the alerts, which take plain pointers to what came
 * before. The first two steps can fail, and their message is then returned in place of a session.
 * The destructor takes the engine and the broker link down in a fixed order.
 */
#include "app/gui/desktop_session.h"

#include "alerts/alert_preferences.h"
#include "app/session/desktop_id.h"
#include "ui/locale_time_formatter.h"

#if VELTROW_HAS_LINUX_BACKENDS
#include <QDBusConnection>

#include "platform/linux/desktop/canberra_sound_player.h"
#include "platform/linux/desktop/freedesktop_notifier.h"
#endif

namespace veltrow::gui {

DesktopSession::~DesktopSession() {
  // Both checks matter because this also runs for a session that openDesktopSession gave up on
  // halfway.
  if (monitor) monitor->stop();
  if (mqtt) mqtt->publisher->stop(std::chrono::seconds(3));
  mqtt.reset();
}

std::variant<std::unique_ptr<DesktopSession>, std::string> openDesktopSession(
    const SessionRequest& request) {
  auto desktop = std::make_unique<DesktopSession>();
  if (request.mqtt.url) {
    auto link = openMqttLink(request.mqtt);
    if (auto* error = std::get_if<std::string>(&link)) return *error;
    desktop->mqtt = std::move(std::get<std::unique_ptr<MqttLink>>(link));
  }
  session::SessionRequest shared;
  shared.simulate = request.simulate;
  shared.scenario = request.scenario;
  shared.virtualTime = request.virtualTime;
  if (auto error = session::openSessionInto(*desktop, shared,
                                            std::make_unique<LocaleTimeFormatter>())) {
    return std::move(error->message);
  }

#if VELTROW_HAS_LINUX_BACKENDS
  if (!request.virtualTime) {
    if (request.notify) {
      desktop->notifier = std::make_unique<FreedesktopNotifier>(
          QDBusConnection::sessionBus(), "Veltrow", std::string(session::kDesktopId));
    }
    desktop->sound = std::make_unique<CanberraSoundPlayer>("Veltrow");
  }
#endif
  const AlertPreferences stored = AlertPreferences::load(*desktop->preferences);
  desktop->monitor->setWeakSignalThresholds(stored.weakSignal);
  // The notifier and the sound player may be null here: both in virtual time, the notifier alone
  // when notifications are turned off.
  desktop->alerts = std::make_unique<Alerts>(*desktop->runtime, *desktop->timeFormatter,
                                             desktop->notifier.get(), desktop->sound.get(),
                                             /*offerShow=*/true);
  desktop->alerts->setSettings(stored.alerts);
  return desktop;
}

void onShowRequested(DesktopSession& session, std::function<void()> show) {
#if VELTROW_HAS_LINUX_BACKENDS
  // A missing notifier makes the cast yield null, so the handler is simply dropped.
  if (auto* notifier = dynamic_cast<FreedesktopNotifier*>(session.notifier.get())) {
    notifier->setShowHandler(std::move(show));
  }
#else
  (void)session;
  (void)show;
#endif
}

}  // namespace veltrow::gui
