#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "seams/notifier.h"
#include "seams/outlet_queue.h"

namespace veltrow {

// Desktop notifications through org.freedesktop.Notifications on a session bus. Every request
// runs on the notifier's own queue, one after the other, so a slow service delays only the
// notifications: each call waits at most kReplyMilliseconds for the service (and no longer
// than the grace of `finish`, or at all once the notifier is being destroyed), and a
// replacement or close sent while the service has not yet given the id of the notification it
// concerns is applied once it has. Without a service (or a bus) nothing shows and nothing is
// said. The "Show" action of its own notifications calls the show handler.
class FreedesktopNotifier final : public QObject, public Notifier {
  Q_OBJECT
 public:
  static constexpr int kReplyMilliseconds = 10000;

  // `bus` is the session bus to use; `desktopEntry` the application's .desktop name, so the
  // desktop can group and icon its notifications.
  FreedesktopNotifier(QDBusConnection bus, std::string applicationName, std::string desktopEntry,
                      std::size_t capacity = OutletQueue::kDefaultCapacity);
  ~FreedesktopNotifier() override;

  void notify(NotificationHandle handle, const DesktopNotification& notification) override;
  void close(NotificationHandle handle) override;
  std::size_t dropped() const override { return queue_.dropped(); }
  void finish(std::chrono::milliseconds grace) override { queue_.finish(grace); }

  // The service's id of the notification shown under `handle`; 0 while none is known.
  std::uint32_t serviceId(NotificationHandle handle) const;

  // Called on the main thread when the "Show" action of one of these notifications is chosen.
  void setShowHandler(std::function<void()> handler) { onShow_ = std::move(handler); }

 private Q_SLOTS:
  void actionInvoked(uint id, const QString& action);

 private:
  void send(NotificationHandle handle, const DesktopNotification& notification);
  void closeNow(NotificationHandle handle);
  // The service's answer to `call`; none after kReplyMilliseconds or once the queue is
  // abandoned.
  QDBusMessage callService(const QDBusMessage& call) const;

  static constexpr std::chrono::milliseconds kAnswerPoll{5};

  QDBusConnection bus_;
  std::string applicationName_;
  std::string desktopEntry_;
  mutable std::mutex lock_;
  std::map<NotificationHandle, std::uint32_t> ids_;  // the shown ones
  std::set<std::uint32_t> issued_;
  std::function<void()> onShow_;
  bool listening_ = false;
  OutletQueue queue_;  // last: its thread stops before the rest goes
};

}  // namespace veltrow
