#include "platform/linux/evdev/key_event_block.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace veltrow {
namespace {

class KeyEventFilter final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ShortcutOverride:
        // Accepted: the key counts as taken, so no shortcut fires for it.
        event->accept();
        return true;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Shortcut:
        return true;
      default:
        return QObject::eventFilter(watched, event);
    }
  }
};

}  // namespace

QtKeyEventBlock::QtKeyEventBlock() {
  if (QCoreApplication* app = QCoreApplication::instance()) {
    filter_ = std::make_unique<KeyEventFilter>();
    app->installEventFilter(filter_.get());
  }
}

QtKeyEventBlock::~QtKeyEventBlock() {
  if (QCoreApplication* app = QCoreApplication::instance(); app && filter_) {
    app->removeEventFilter(filter_.get());
  }
}

}  // namespace veltrow
