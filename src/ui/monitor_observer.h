#pragma once

#include <QObject>

namespace veltrow {

class Monitor;

// The engine's change notification as a Qt signal. It takes the engine's one change handler
// for its lifetime and hands it back empty when destroyed.
class MonitorObserver final : public QObject {
  Q_OBJECT
 public:
  explicit MonitorObserver(Monitor& monitor, QObject* parent = nullptr);
  ~MonitorObserver() override;

 Q_SIGNALS:
  // The engine's published state changed; views redraw from it.
  void changed();

 private:
  Monitor& monitor_;
};

}  // namespace veltrow
