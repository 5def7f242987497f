/*
 * Keeps byte arrays in one QSettings object, chosen by the constructor: the user's native store or
 * a given INI file. Reads and writes both turn the key into a QString and then go through that
 * object.
 */
#include "platform/qt/qt_preferences.h"

#include <QByteArray>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QVariant>

namespace veltrow {

namespace {

QString settingsKey(const std::string& key) {
  return QString::fromStdString(key);
}

}  // namespace

QtPreferences::QtPreferences()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("Veltrow"), QStringLiteral("Veltrow"))) {
}

QtPreferences::QtPreferences(const std::filesystem::path& file)
    : settings_(std::make_unique<QSettings>(QFileInfo(file).filePath(), QSettings::IniFormat)) {}

// Defined here because the header only forward-declares QSettings, and the unique_ptr needs the
// complete type to delete it.
QtPreferences::~QtPreferences() = default;

std::optional<Bytes> QtPreferences::data(const std::string& key) const {
  const QVariant value = settings_->value(settingsKey(key));
  // Tests the stored type instead of converting, since toByteArray would also turn a text into
  // bytes. An absent key gives an invalid QVariant and ends here too.
  if (value.typeId() != QMetaType::QByteArray) return std::nullopt;
  const QByteArray bytes = value.toByteArray();
  return Bytes(bytes.begin(), bytes.end());
}

void QtPreferences::setData(const std::string& key, const Bytes& value) {
  settings_->setValue(settingsKey(key), QByteArray(reinterpret_cast<const char*>(value.data()),
                                                   static_cast<qsizetype>(value.size())));
  settings_->sync();
}

std::filesystem::path QtPreferences::location() const {
  return QFileInfo(settings_->fileName()).filesystemFilePath();
}

}  // namespace veltrow
