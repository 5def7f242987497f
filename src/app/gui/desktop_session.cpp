#include "app/gui/desktop_session.h"

#include "ui/locale_time_formatter.h"

namespace veltrow::gui {

std::variant<std::unique_ptr<DesktopSession>, std::string> openDesktopSession(
    const SessionRequest& request) {
  session::SessionRequest shared;
  shared.simulate = request.simulate;
  shared.scenario = request.scenario;
  shared.virtualTime = request.virtualTime;
  auto opened = session::openSession(shared, std::make_unique<LocaleTimeFormatter>());
  if (auto* error = std::get_if<session::SessionError>(&opened)) return std::move(error->message);
  return std::move(std::get<std::unique_ptr<DesktopSession>>(opened));
}

}  // namespace veltrow::gui
