// veltrow: the desktop window over the engine, on this computer's radios or a simulated world.
#include <QApplication>
#include <QDBusConnection>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/gui/desktop_identity.h"
#include "app/gui/desktop_session.h"
#include "app/gui/gui_extensions.h"
#include "app/gui/gui_options.h"
#include "app/gui/screenshots.h"
#include "app/gui/session_end.h"
#include "app/gui/single_instance.h"
#include "app/version.h"
#include "engine/monitor.h"
#include "platform/qt/translations.h"
#include "seams/manual_runtime.h"
#include "ui/main_window.h"

namespace {

// The toolkit ends the process (abort) when it cannot open its display; the reason goes out as
// a message and the status says the program could not run, as for any other missing service.
void exitOnToolkitFailure(QtMsgType type, const QMessageLogContext&, const QString& message) {
  // While installed, this handler replaces the toolkit's own output, so messages that are not
  // fatal are passed on to stderr.
  if (type != QtFatalMsg) {
    std::cerr << message.toStdString() << "\n";
    return;
  }
  std::cerr << "veltrow: " << message.toStdString() << "\n"
            << "Veltrow needs a desktop session; in a terminal, \u201Cveltrow-cli monitor\u201D "
               "watches the keypads without a window.\n";
  // Returning from a fatal message would let the toolkit abort. _Exit also skips destructors and
  // exit handlers, which would otherwise run while the QApplication is only half constructed.
  std::_Exit(1);
}

// What the open window does with a later launch's options: `simulated` is what it watches.
std::string takeLaterLaunch(const std::vector<std::string>& arguments, veltrow::MainWindow& window,
                            veltrow::Monitor& monitor, bool simulated) {
  using namespace veltrow;
  // The later launch's arguments are parsed afresh here. Nothing of them is applied to the running
  // session except a request to start.
  const auto parsed = gui::parseGuiArguments(arguments);
  std::string refusal;
  if (const auto* usage = std::get_if<gui::GuiUsageError>(&parsed)) {
    refusal = usage->message;
  } else {
    const auto& options = std::get<gui::GuiOptions>(parsed);
    // The first matching case decides. The kind of session must agree both ways, so a plain
    // "--start" sent to a simulated window is refused and starts nothing.
    if (options.simulate && !simulated) {
      refusal =
          "Veltrow already watches this computer\u2019s radios in its open window; a simulated "
          "session cannot run beside it. Close that window first to try the simulated one.";
    } else if (!options.simulate && simulated) {
      refusal =
          "Veltrow already runs a simulated session in its open window. Close that window "
          "first to watch this computer\u2019s radios.";
    } else if (options.mqtt.url || options.noMqtt || options.screenshot) {
      refusal =
          "Veltrow already runs in its open window, with the broker settings it started with. "
          "Close that window first to start it with others.";
    } else if (options.start && !monitor.running()) {
      // Clicking the button takes the same path as a user's click. The check on the monitor leaves
      // a session that is already running as it is.
      window.startButton()->click();
    }
  }
  // The window comes forward even when the launch is refused, because the message box below
  // belongs to it.
  window.showNormal();
  window.raise();
  window.activateWindow();
  if (!refusal.empty()) {
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Veltrow"),
                                QString::fromStdString(refusal), QMessageBox::Ok, &window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the refusal can go back to the waiting launch while the box is
    // still showing. The box deletes itself when closed.
    box->open();
  }
  return refusal;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace veltrow;
  // Help, the release and a wrong call are answered before the toolkit starts, so they need
  // no display. The toolkit's own options are left for it.
  const std::vector<std::string> given(argv + 1, argv + argc);
  const auto early = gui::parseGuiArguments(gui::withoutToolkitOptions(given));
  if (const auto* usage = std::get_if<gui::GuiUsageError>(&early)) {
    std::cerr << usage->message << "\n";
    return 2;
  }
  // This refers into `early`, which has to stay alive as long as `asked` is used.
  const gui::GuiOptions& asked = std::get<gui::GuiOptions>(early);
  if (asked.help) {
    // In the user's language: a core application, which needs no display, loads the catalogue.
    int coreArgc = 1;
    // With a count of one, this application sees only the program name.
    QCoreApplication core(coreArgc, argv);
    installTranslations();
    std::cout << gui::guiUsage();
    return 0;
  }
  if (asked.version) {
    std::cout << "veltrow " << kVersion << "\n";
    return 0;
  }
  // The full arguments are passed, not the filtered ones, because a -platform option counts as a
  // display.
  if (!gui::displayNamed(given, [](const char* name) -> const char* { return std::getenv(name); })) {
    std::cerr << "veltrow: no display: neither WAYLAND_DISPLAY nor DISPLAY is set.\n"
              << "Veltrow needs a desktop session; in a terminal, \u201Cveltrow-cli monitor\u201D "
                 "watches the keypads without a window.\n";
    return 1;
  }
  // The handler is in place only while the QApplication is constructed. Left installed, it would
  // blame a missing desktop session for any later fatal message.
  const QtMessageHandler previous = qInstallMessageHandler(exitOnToolkitFailure);
  QApplication app(argc, argv);
  qInstallMessageHandler(previous);
  // The application and organization names must be set before the QSettings below is created,
  // since its default constructor derives the storage location from them.
  QApplication::setApplicationName("Veltrow");
  QApplication::setOrganizationName("Veltrow");
  QApplication::setApplicationVersion(QString::fromUtf8(kVersion.data(), qsizetype(kVersion.size())));
  installTranslations();
  gui::applyDesktopIdentity();

  // Parsed a second time, from what the toolkit left over. This result is the one used from here
  // on, and the same list is what a running window receives.
  std::vector<std::string> args;
  for (const QString& arg : QApplication::arguments().mid(1)) args.push_back(arg.toStdString());
  auto parsed = gui::parseGuiArguments(args);
  if (const auto* usage = std::get_if<gui::GuiUsageError>(&parsed)) {
    std::cerr << usage->message << "\n";
    return 2;
  }
  const gui::GuiOptions options = std::get<gui::GuiOptions>(parsed);

  // One window per user and desktop session; pictures of a simulated minute need none.
  std::unique_ptr<gui::SingleInstance> instance;
  // For pictures `instance` stays null, which is why only the branch that shows the window uses
  // it.
  if (!options.screenshot) {
    auto claimed = gui::SingleInstance::claim(QDBusConnection::sessionBus(), args);
    if (const auto* handed = std::get_if<gui::HandedOver>(&claimed)) {
      // An empty refusal means that the open window accepted the options, so this process has
      // nothing left to do.
      if (handed->refusal.empty()) return 0;
      std::cerr << handed->refusal << "\n";
      return 1;
    }
    instance = std::move(std::get<std::unique_ptr<gui::SingleInstance>>(claimed));
  }

  QSettings store;
  // The values follow the member order of SessionRequest: simulate, scenario, virtualTime, notify,
  // mqtt. Asking for screenshots therefore selects virtual time.
  gui::SessionRequest request{
      options.simulate, options.scenario, options.screenshot.has_value(), !options.noNotify,
      gui::rememberedMqttOptions(options.mqtt, options.noMqtt, options.simulate, store)};
  request.incidentLog = options.incidentLog;
  request.signalFall = options.signalFall;
  auto opened = gui::openDesktopSession(request);
  if (const auto* problem = std::get_if<std::string>(&opened)) {
    std::cerr << *problem << "\n";
    // A screenshot run reports on stderr only, as a dialog would wait for someone to close it.
    if (!options.screenshot) QMessageBox::critical(nullptr, "Veltrow", QString::fromStdString(*problem));
    return 1;
  }
  auto session = std::move(std::get<std::unique_ptr<gui::DesktopSession>>(opened));

  int status = 0;
  {
    // The inner block makes the window go before the session, because the window's extensions hold
    // pointers into the session.
    MainWindow window(*session->monitor, *session->runtime, session->sessionsFolder,
                      session->simulated, gui::desktopExtensions(*session));
    gui::onShowRequested(*session, [&window] { window.showKeypads(); });
    if (options.screenshot) {
      std::string error;
      // The cast relies on the virtualTime flag of the request, which was set exactly when
      // screenshots were asked for.
      auto* manual = static_cast<ManualRuntime*>(session->runtime.get());
      const auto files =
          gui::takeScreenshots(*session->monitor, *manual, window, *options.screenshot, error);
      if (files.empty()) {
        std::cerr << (error.empty() ? "No pictures were written." : error) << "\n";
        status = 1;
      } else {
        for (const auto& file : files) std::cout << file.string() << "\n";
      }
    } else {
      // Declared after the window and inside this branch, it covers the whole event loop and is
      // gone before the window and the monitor.
      const gui::SessionEnd end(*session->monitor);
      // The handler captures the window and the session by reference, so it can only be set once
      // both exist.
      instance->setHandler([&window, &session](const std::vector<std::string>& later) {
        return takeLaterLaunch(later, window, *session->monitor, session->simulated);
      });
      window.restoreSavedGeometry();
      window.show();
      if (options.start) window.startButton()->click();
      status = QApplication::exec();
      // `instance` outlives the window, so the handler is cleared before its references dangle.
      instance->setHandler(nullptr);
    }
    // The session outlives the window: a "Show" chosen while it finishes must not reach it.
    gui::onShowRequested(*session, nullptr);
  }
  // The session ends here, with the QApplication still alive. Its destructor gives the broker link
  // up to three seconds to finish, so the process may linger after the window has closed.
  session.reset();
  return status;
}
