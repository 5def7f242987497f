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

std::variant<std::unique_ptr<DesktopSession>, std::string> openDesktopSession(
    const SessionRequest& request) {
  session::SessionRequest shared;
  shared.simulate = request.simulate;
  shared.scenario = request.scenario;
  shared.virtualTime = request.virtualTime;
  auto opened = session::openSession(shared, std::make_unique<LocaleTimeFormatter>());
  if (auto* error = std::get_if<session::SessionError>(&opened)) return std::move(error->message);
  auto session = std::move(std::get<std::unique_ptr<DesktopSession>>(opened));

#if VELTROW_HAS_LINUX_BACKENDS
  if (!request.virtualTime) {
    if (request.notify) {
      session->notifier = std::make_unique<FreedesktopNotifier>(QDBusConnection::sessionBus(),
                                                                "Veltrow", std::string(session::kDesktopId));
    }
    session->sound = std::make_unique<CanberraSoundPlayer>("Veltrow");
  }
#endif
  const AlertPreferences stored = AlertPreferences::load(*session->preferences);
  session->monitor->setWeakSignalThresholds(stored.weakSignal);
  session->alerts = std::make_unique<Alerts>(*session->runtime, *session->timeFormatter,
                                             session->notifier.get(), session->sound.get(),
                                             /*offerShow=*/true);
  session->alerts->setSettings(stored.alerts);
  return session;
}

void onShowRequested(DesktopSession& session, std::function<void()> show) {
#if VELTROW_HAS_LINUX_BACKENDS
  if (auto* notifier = dynamic_cast<FreedesktopNotifier*>(session.notifier.get())) {
    notifier->setShowHandler(std::move(show));
  }
#else
  (void)session;
  (void)show;
#endif
}

}  // namespace veltrow::gui
