#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace veltrow::gui {

// The name the window holds on the session bus, one per user and desktop session, and where
// a later launch finds it.
inline constexpr const char* kInstanceService = "org.veltrow.Veltrow";
inline constexpr const char* kInstancePath = "/org/veltrow/Veltrow";
inline constexpr const char* kInstanceInterface = "org.veltrow.Veltrow";

// What a later launch learnt from the first: nothing (it took the arguments) or why not.
struct HandedOver {
  std::string refusal;  // empty: taken
};

// The first window's side: answers a later launch's `HandOver(as arguments) → s`. The reply is
// empty when the arguments were taken, else the sentence that says why not.
class SingleInstance final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.veltrow.Veltrow")
 public:
  // Takes a later launch's arguments (after the program name) and returns "" or the refusal.
  using Handler = std::function<std::string(const std::vector<std::string>& arguments)>;

  // Claims the name on `bus`; when a first window holds it, hands it `arguments` instead and
  // says how that went. Without a bus the program runs on its own: the instance holds nothing.
  static std::variant<std::unique_ptr<SingleInstance>, HandedOver> claim(
      QDBusConnection bus, const std::vector<std::string>& arguments);

  ~SingleInstance() override;

  bool holdsName() const { return registered_; }
  // Calls arrive once the event loop runs; without a handler they are refused (the window is
  // not up yet, or no longer).
  void setHandler(Handler handler) { handler_ = std::move(handler); }

 public Q_SLOTS:
  Q_SCRIPTABLE QString HandOver(const QStringList& arguments);

 private:
  explicit SingleInstance(QDBusConnection bus) : bus_(std::move(bus)) {}

  QDBusConnection bus_;
  bool registered_ = false;
  Handler handler_;
};

}  // namespace veltrow::gui
