#pragma once

#include <QDBusConnection>
#include <QObject>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "seams/notifier.h"

namespace veltrow {

// Desktop notifications through org.freedesktop.Notifications on a session bus. Each call waits
// at most kReplyMilliseconds for the id; without a service (or a bus) it gives 0 at once and
// says nothing. The "Show" action of its own notifications calls the show handler.
class FreedesktopNotifier final : public QObject, public Notifier {
  Q_OBJECT
 public:
  static constexpr int kReplyMilliseconds = 2000;

  // `bus` is the session bus to use; `desktopEntry` the application's .desktop name, so the
  // desktop can group and icon its notifications.
  FreedesktopNotifier(QDBusConnection bus, std::string applicationName, std::string desktopEntry);
  ~FreedesktopNotifier() override;

  std::uint32_t notify(const DesktopNotification& notification) override;

  // Called on the main thread when the "Show" action of one of these notifications is chosen.
  void setShowHandler(std::function<void()> handler) { onShow_ = std::move(handler); }

 private Q_SLOTS:
  void actionInvoked(uint id, const QString& action);

 private:
  QDBusConnection bus_;
  std::string applicationName_;
  std::string desktopEntry_;
  std::set<std::uint32_t> issued_;
  std::function<void()> onShow_;
  bool listening_ = false;
};

}  // namespace veltrow
