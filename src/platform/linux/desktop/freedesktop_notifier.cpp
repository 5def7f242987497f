#include "platform/linux/desktop/freedesktop_notifier.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>

namespace veltrow {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kShowAction = QStringLiteral("show");

QString q(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

FreedesktopNotifier::FreedesktopNotifier(QDBusConnection bus, std::string applicationName,
                                         std::string desktopEntry)
    : bus_(std::move(bus)),
      applicationName_(std::move(applicationName)),
      desktopEntry_(std::move(desktopEntry)) {
  if (bus_.isConnected()) {
    listening_ = bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                              SLOT(actionInvoked(uint, QString)));
  }
}

FreedesktopNotifier::~FreedesktopNotifier() {
  if (listening_) {
    bus_.disconnect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(actionInvoked(uint, QString)));
  }
}

std::uint32_t FreedesktopNotifier::notify(const DesktopNotification& notification) {
  if (!bus_.isConnected()) return 0;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  QStringList actions;
  if (notification.offerShow) {
    // "default" is a click on the notification itself.
    actions << QStringLiteral("default") << QStringLiteral("Show") << kShowAction
            << QStringLiteral("Show");
  }
  QVariantMap hints;
  hints.insert(QStringLiteral("urgency"),
               QVariant::fromValue(static_cast<uchar>(notification.urgency)));
  hints.insert(QStringLiteral("desktop-entry"), q(desktopEntry_));
  hints.insert(QStringLiteral("category"), notification.urgency == NotificationUrgency::critical
                                               ? QStringLiteral("device.error")
                                               : QStringLiteral("device"));
  call << q(applicationName_) << static_cast<uint>(notification.replaces) << QString()
       << q(notification.summary) << q(notification.body) << actions << hints << -1;
  const QDBusMessage reply = bus_.call(call, QDBus::Block, kReplyMilliseconds);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return 0;
  const std::uint32_t id = reply.arguments().constFirst().toUInt();
  if (id != 0) issued_.insert(id);
  return id;
}

void FreedesktopNotifier::actionInvoked(uint id, const QString& action) {
  if (!issued_.contains(id)) return;
  if ((action == kShowAction || action == QStringLiteral("default")) && onShow_) onShow_();
}

}  // namespace veltrow
