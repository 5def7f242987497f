// veltrow: the desktop window over the engine, on this computer's radios or a simulated world.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

#include <iostream>
#include <string>
#include <vector>

#include "app/gui/desktop_identity.h"
#include "app/gui/desktop_session.h"
#include "app/gui/gui_extensions.h"
#include "app/gui/gui_options.h"
#include "app/gui/screenshots.h"
#include "app/gui/session_end.h"
#include "seams/manual_runtime.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
  using namespace veltrow;
  // Help is answered before Qt starts, so it needs no display. Arguments that do not parse
  // yet may hold Qt's own options, which the application takes out below.
  const auto early = gui::parseGuiArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto* options = std::get_if<gui::GuiOptions>(&early); options && options->help) {
    std::cout << gui::guiUsage();
    return 0;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("Veltrow");
  QApplication::setOrganizationName("Veltrow");
  gui::applyDesktopIdentity();

  std::vector<std::string> args;
  for (const QString& arg : QApplication::arguments().mid(1)) args.push_back(arg.toStdString());
  auto parsed = gui::parseGuiArguments(args);
  if (const auto* usage = std::get_if<gui::GuiUsageError>(&parsed)) {
    std::cerr << usage->message << "\n";
    return 2;
  }
  const gui::GuiOptions options = std::get<gui::GuiOptions>(parsed);
  if (options.help) {
    std::cout << gui::guiUsage();
    return 0;
  }

  QSettings store;
  gui::SessionRequest request{
      options.simulate, options.scenario, options.screenshot.has_value(), !options.noNotify,
      gui::rememberedMqttOptions(options.mqtt, options.noMqtt, options.simulate, store)};
  request.incidentLog = options.incidentLog;
  request.signalFall = options.signalFall;
  auto opened = gui::openDesktopSession(request);
  if (const auto* problem = std::get_if<std::string>(&opened)) {
    std::cerr << *problem << "\n";
    if (!options.screenshot) QMessageBox::critical(nullptr, "Veltrow", QString::fromStdString(*problem));
    return 1;
  }
  auto session = std::move(std::get<std::unique_ptr<gui::DesktopSession>>(opened));

  int status = 0;
  {
    MainWindow window(*session->monitor, *session->runtime, session->sessionsFolder,
                      session->simulated, gui::desktopExtensions(*session));
    gui::onShowRequested(*session, [&window] { window.showKeypads(); });
    if (options.screenshot) {
      std::string error;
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
      const gui::SessionEnd end(*session->monitor);
      window.show();
      if (options.start) window.startButton()->click();
      status = QApplication::exec();
    }
    // The session outlives the window: a "Show" chosen while it finishes must not reach it.
    gui::onShowRequested(*session, nullptr);
  }
  session.reset();
  return status;
}
