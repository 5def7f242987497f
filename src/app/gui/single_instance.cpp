#include "app/gui/single_instance.h"

#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>

namespace veltrow::gui {
namespace {

// Long enough for a first window still opening its session (the call waits in its queue).
constexpr int kHandOverTimeoutMs = 25000;

std::variant<QString, QString> handTo(const QDBusConnection& bus,
                                      const std::vector<std::string>& arguments) {
  QStringList words;
  for (const std::string& argument : arguments) words << QString::fromStdString(argument);
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(kInstanceService), QString::fromLatin1(kInstancePath),
      QString::fromLatin1(kInstanceInterface), QStringLiteral("HandOver"));
  call << words;
  const QDBusReply<QString> reply = bus.call(call, QDBus::Block, kHandOverTimeoutMs);
  if (!reply.isValid()) return std::variant<QString, QString>(std::in_place_index<1>, reply.error().message());
  return std::variant<QString, QString>(std::in_place_index<0>, reply.value());
}

}  // namespace

std::variant<std::unique_ptr<SingleInstance>, HandedOver> SingleInstance::claim(
    QDBusConnection bus, const std::vector<std::string>& arguments) {
  std::unique_ptr<SingleInstance> instance(new SingleInstance(bus));
  if (!bus.isConnected() || !bus.interface()) return instance;
  // The object first, so that a launch finding the name always finds the method too.
  if (!bus.registerObject(QString::fromLatin1(kInstancePath), instance.get(),
                          QDBusConnection::ExportScriptableSlots)) {
    return instance;
  }
  // Twice: a first window that quits between the two steps leaves the name free again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto owned = bus.interface()->registerService(
        QString::fromLatin1(kInstanceService), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    if (owned.isValid() && owned.value() == QDBusConnectionInterface::ServiceRegistered) {
      instance->registered_ = true;
      return instance;
    }
    const auto answer = handTo(bus, arguments);
    if (const auto* refusal = std::get_if<0>(&answer)) return HandedOver{refusal->toStdString()};
    if (attempt == 1) {
      return HandedOver{"The Veltrow window already open does not answer: " +
                        std::get<1>(answer).toStdString()};
    }
  }
  return instance;
}

SingleInstance::~SingleInstance() {
  if (!bus_.isConnected()) return;
  if (registered_) bus_.interface()->unregisterService(QString::fromLatin1(kInstanceService));
  bus_.unregisterObject(QString::fromLatin1(kInstancePath));
}

QString SingleInstance::HandOver(const QStringList& arguments) {
  // Answered only while a dialog of its own runs before the window opens or after it closed.
  if (!handler_) {
    return QStringLiteral("The Veltrow window that runs is opening or closing; try again in a moment.");
  }
  std::vector<std::string> words;
  for (const QString& argument : arguments) words.push_back(argument.toStdString());
  return QString::fromStdString(handler_(words));
}

}  // namespace veltrow::gui
