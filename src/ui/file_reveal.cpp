/*
 * Turns a path into a file URL and hands it to the desktop, either as a D-Bus call that selects
 * the file or by opening its parent folder. The folder is worked out first because both routes may
 * need it.
 */
#include "ui/file_reveal.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

#if defined(Q_OS_LINUX)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#endif

namespace veltrow {

namespace {

QUrl urlOf(const std::filesystem::path& path) {
  return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

}  // namespace

void revealInFileManager(const std::filesystem::path& file) {
  const QUrl folder = urlOf(file.parent_path());
#if defined(Q_OS_LINUX)
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // The interface expects file URIs, not plain paths, hence the conversion.
    call << QStringList{urlOf(file).toString()} << QString();
    // The answer comes later; the window never waits for the file manager.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    // The lambda holds its own copy of the folder, since this function has returned by the time
    // the reply or error arrives.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [folder](QDBusPendingCallWatcher* done) {
                       if (done->isError()) QDesktopServices::openUrl(folder);
                       done->deleteLater();
                     });
    // From here a failed call is handled in the lambda alone, so the folder is not opened twice.
    return;
  }
#endif
  QDesktopServices::openUrl(folder);
}

}  // namespace veltrow
