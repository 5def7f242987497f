#include "platform/linux/desktop/freedesktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>
#include <QVariantMap>
#include <thread>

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
                                         std::string desktopEntry, std::size_t capacity)
    : bus_(std::move(bus)),
      applicationName_(std::move(applicationName)),
      desktopEntry_(std::move(desktopEntry)),
      queue_(capacity) {
  if (bus_.isConnected()) {
    listening_ = bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                              SLOT(actionInvoked(uint, QString)));
  }
}

FreedesktopNotifier::~FreedesktopNotifier() {
  queue_.finish(std::chrono::milliseconds(0));
  if (listening_) {
    bus_.disconnect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(actionInvoked(uint, QString)));
  }
}

void FreedesktopNotifier::notify(NotificationHandle handle,
                                 const DesktopNotification& notification) {
  if (!bus_.isConnected()) return;
  queue_.post([this, handle, notification] { send(handle, notification); },
              notification.urgency == NotificationUrgency::critical);
}

void FreedesktopNotifier::close(NotificationHandle handle) {
  if (!bus_.isConnected()) return;
  // A close is what makes a stale critical bubble go; it is kept like a critical one.
  queue_.post([this, handle] { closeNow(handle); }, true);
}

std::uint32_t FreedesktopNotifier::serviceId(NotificationHandle handle) const {
  const std::lock_guard lock(lock_);
  const auto it = ids_.find(handle);
  return it == ids_.end() ? 0 : it->second;
}

void FreedesktopNotifier::send(NotificationHandle handle, const DesktopNotification& notification) {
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
  // The earlier notification's id is known by now: its request ran before this one.
  std::uint32_t replaces = 0;
  {
    const std::lock_guard lock(lock_);
    if (const auto it = ids_.find(notification.replaces); it != ids_.end()) {
      replaces = it->second;
      ids_.erase(it);
    }
  }
  call << q(applicationName_) << static_cast<uint>(replaces) << QString()
       << q(notification.summary) << q(notification.body) << actions << hints << -1;
  const QDBusMessage reply = callService(call);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
  const std::uint32_t id = reply.arguments().constFirst().toUInt();
  if (id == 0) return;
  const std::lock_guard lock(lock_);
  ids_[handle] = id;
  issued_.insert(id);
}

void FreedesktopNotifier::closeNow(NotificationHandle handle) {
  std::uint32_t id = 0;
  {
    const std::lock_guard lock(lock_);
    const auto it = ids_.find(handle);
    if (it == ids_.end()) return;
    id = it->second;
    ids_.erase(it);
  }
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                     QStringLiteral("CloseNotification"));
  call << static_cast<uint>(id);
  callService(call);
}

QDBusMessage FreedesktopNotifier::callService(const QDBusMessage& call) const {
  // Not a blocking call: at the end, or when the notifier goes, the queue's thread must not
  // wait for a service that has stopped answering, so the wait gives up once abandoned.
  const QDBusPendingCall pending = bus_.asyncCall(call, kReplyMilliseconds);
  while (!pending.isFinished()) {
    if (queue_.abandoned()) return {};
    std::this_thread::sleep_for(kAnswerPoll);
  }
  return pending.reply();
}

void FreedesktopNotifier::actionInvoked(uint id, const QString& action) {
  {
    const std::lock_guard lock(lock_);
    if (!issued_.contains(id)) return;
  }
  if ((action == kShowAction || action == QStringLiteral("default")) && onShow_) onShow_();
}

}  // namespace veltrow
