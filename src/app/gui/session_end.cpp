#include "app/gui/session_end.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include "engine/monitor.h"

namespace veltrow::gui {

SessionEnd::SessionEnd(Monitor& monitor) : monitor_(monitor) {
  if (signals_.installed()) {
    notifier_ = std::make_unique<QSocketNotifier>(signals_.fd(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
      if (!signals_.pending()) return;
      monitor_.stop();
      QCoreApplication::quit();
    });
  }
  // The session manager may still cancel the logout; the recording is ended either way, as
  // the process may be gone before it could say so.
  QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, this,
                   [this](QSessionManager&) { monitor_.stop(); });
  QObject::connect(qGuiApp, &QCoreApplication::aboutToQuit, this, [this] { monitor_.stop(); });
}

SessionEnd::~SessionEnd() = default;

}  // namespace veltrow::gui
