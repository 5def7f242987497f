/*
 * One id serves twice, as the desktop file name and as the themed icon's name, with the built-in
 * SVG of that name as fallback.
 */
#include "app/gui/desktop_identity.h"

#include <QGuiApplication>
#include <QIcon>
#include <QString>

namespace veltrow::gui {

void applyDesktopIdentity() {
  const QString id = QString::fromUtf8(kDesktopId.data(), qsizetype(kDesktopId.size()));
  QGuiApplication::setDesktopFileName(id);
  QGuiApplication::setWindowIcon(
      QIcon::fromTheme(id, QIcon(QStringLiteral(":/desktop/%1.svg").arg(id))));
}

}  // namespace veltrow::gui
