/*
 * Turns the engine's single change callback into a signal that any number of widgets can connect
 * to.
 */
#include "ui/monitor_observer.h"

#include "engine/monitor.h"

namespace veltrow {

MonitorObserver::MonitorObserver(Monitor& monitor, QObject* parent)
    : QObject(parent), monitor_(monitor) {
  monitor_.setChangeHandler([this] { Q_EMIT changed(); });
}

MonitorObserver::~MonitorObserver() { monitor_.setChangeHandler({}); }

}  // namespace veltrow
