/*
 * Loads the program's own catalogue first and gives up, changing nothing, when none fits; Qt's
 * catalogue is optional after that.
 */
#include "platform/qt/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "model/words.h"

namespace veltrow {

std::string installTranslations() {
  QCoreApplication* app = QCoreApplication::instance();
  // The application object owns the translator, so it stays alive as long as it can be asked.
  auto* own = new QTranslator(app);
  if (!own->load(QLocale(), QStringLiteral("veltrow"), QStringLiteral("_"),
                 QStringLiteral(":/translations"))) {
    delete own;
    return {};
  }
  QCoreApplication::installTranslator(own);
  auto* qt = new QTranslator(app);
  if (qt->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qt);
  } else {
    delete qt;
  }
  Words::install([](std::string_view source) {
    // A string_view need not end in NUL, but translate takes a C string, hence the copy.
    const std::string key(source);
    return QCoreApplication::translate(kWordsContext, key.c_str()).toStdString();
  });
  return own->language().toStdString();
}

}  // namespace veltrow
