/*
 * Drives the real window through a simulated run and saves what it shows at each stop: pages,
 * sheets, the alert banner, one device's details, the menus and their dialogs. The order matters,
 * as the clock stands at second 60 for the pages and sheets and at 100 from the banner on, and
 * monitoring must still run when Quit is triggered. The first picture that fails to save ends the
 * run with an empty list, though files already written stay in the folder.
 */
#include "app/gui/screenshots.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QString>

#include <system_error>

#include "engine/monitor.h"
#include "seams/manual_runtime.h"
#include "ui/alert_widgets.h"
#include "ui/main_window.h"
#include "ui/logic/shell_view.h"

namespace veltrow::gui {
namespace {

// The names become file names. The switch has no default, so a compiler can point out a page that
// was added without a name; the last return covers values outside the enumeration.
std::string_view caseName(MonitorPage page) {
  switch (page) {
    case MonitorPage::keypads: return "keypads";
    case MonitorPage::graphs: return "graphs";
    case MonitorPage::positions: return "positions";
    case MonitorPage::log: return "log";
    case MonitorPage::venue: return "venue";
    case MonitorPage::nearby: return "nearby";
    case MonitorPage::known: return "known";
    case MonitorPage::adapter: return "adapter";
    case MonitorPage::wifi: return "wifi";
    case MonitorPage::survey: return "survey";
  }
  return "page";
}

// Handling one event may post others, as when showing a widget leads to layout and then painting,
// so one pass may not be enough.
void settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// `error` is touched only on failure. The callback runs after the events have settled, so it sees
// the widget as it is about to be pictured.
bool save(QWidget& widget, const std::filesystem::path& file, std::string& error,
          const std::function<void(QWidget&)>& pictured) {
  settle();
  if (pictured) pictured(widget);
  if (!widget.grab().save(QString::fromStdString(file.string()), "PNG")) {
    error = "Could not write the picture \u201C" + file.string() + "\u201D.";
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::filesystem::path> takeScreenshots(
    Monitor& monitor, ManualRuntime& runtime, MainWindow& window,
    const std::filesystem::path& folder, std::string& error,
    const std::function<void(QWidget&)>& pictured) {
  std::vector<std::filesystem::path> written;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "Could not create the folder \u201C" + folder.string() + "\u201D: " + ec.message() + ".";
    return {};
  }

  window.show();
  monitor.start();
  // The minute passes in steps of one second with events handled in between, so the window can
  // follow each step instead of one jump.
  for (int second = 0; second < 60; ++second) {
    runtime.advance(1.0);
    QApplication::processEvents();
  }

  // Each picture as NAME.png; a dialog is closed after it, whether or not it was saved.
  const auto picture = [&](QWidget& widget, std::string_view name) -> bool {
    const auto file = folder / (std::string(name) + ".png");
    if (!save(widget, file, error, pictured)) return false;
    written.push_back(file);
    return true;
  };
  const auto pictureDialog = [&](QDialog& dialog, std::string_view name) -> bool {
    const bool ok = picture(dialog, name);
    // Closing by reject keeps the dialog's question from being answered with yes, which matters
    // most for Quit. The result is taken first, so the dialog closes on failure too.
    dialog.reject();
    settle();
    return ok;
  };

  for (MonitorPage page : kAllPages) {
    const QAction* action = window.pickerAction(page);
    // A page without an entry in the picker, or with a disabled one, is skipped and does not count
    // as a failure.
    if (action == nullptr || !action->isEnabled()) continue;
    window.showPage(page);
    if (!picture(window, caseName(page))) return {};
  }
  window.showPage(MonitorPage::keypads);

  // True also means that there was nothing to picture. Only a picture that could not be saved
  // gives false and ends the run.
  const auto sheet = [&](Sheet which, std::string_view name) -> bool {
    if (!window.canOpen(which)) return true;
    window.openSheet(which);
    QDialog* dialog = window.sheetDialog();
    return dialog == nullptr || pictureDialog(*dialog, name);
  };
  if (!sheet(Sheet::position, "position") || !sheet(Sheet::assign, "assign") ||
      !sheet(Sheet::missedPress, "missed-press")) {
    return {};
  }

  // On to the first drop of the built-in scenario, for the banner.
  if (AlertBanner* banner = window.alertBanner()) {
    // Forty more steps take the clock from 60 to 100 seconds.
    for (int second = 60; second < 100; ++second) {
      runtime.advance(1.0);
      QApplication::processEvents();
    }
    // A banner still hidden by then is left out without an error.
    if (!banner->isHidden() && !picture(window, "banner")) return {};
  }

  if (window.canInspect()) {
    for (const Slot& slot : monitor.slots()) {
      // Empty slots are passed over, and the break below ends the search at the first assigned
      // one, so there is at most one device picture.
      if (!slot.assigned()) continue;
      window.inspect(slot.device, slot.beacon, slot.subtitle());
      if (QDialog* dialog = window.detailsDialog(); dialog && !pictureDialog(*dialog, "device")) {
        return {};
      }
      break;
    }
  }
  // The menus, and the dialogs they open: the alert settings, About, and the question Quit asks
  // while the session records.
  const QList<QAction*> menus = window.menuBar()->actions();
  for (qsizetype i = 0; i < menus.size(); ++i) {
    QMenu* menu = menus[i]->menu();
    if (menu == nullptr) continue;
    // The menu is never popped up, so it has to be given its size before it is grabbed.
    menu->resize(menu->sizeHint());
    // The number is the position in the menu bar, counted from 1. An entry without a menu leaves a
    // gap: if the second had none, the files would be menu-1 and menu-3.
    if (!picture(*menu, "menu-" + std::to_string(i + 1))) return {};
  }
  // The dialog is looked up through a callback because it may not exist until the action has been
  // triggered. The action must open it without blocking, or trigger() would not return to picture
  // it.
  const auto opened = [&](QAction* action, std::string_view name,
                          const std::function<QDialog*()>& find) -> bool {
    if (action == nullptr) return true;
    action->trigger();
    settle();
    QDialog* dialog = find();
    return dialog == nullptr || pictureDialog(*dialog, name);
  };
  if (!opened(window.alertSettingsAction(), "alert-settings",
              [&] { return window.findChild<AlertSettingsSheet*>(); }) ||
      !opened(window.aboutAction(), "about",
              [&] { return window.findChild<QMessageBox*>(QStringLiteral("about")); }) ||
      !opened(window.quitAction(), "quit", [&] { return window.quitQuestion(); })) {
    return {};
  }
  // Monitoring stops only now because the question pictured last depends on a running recording.
  monitor.stop();
  settle();
  return written;
}

}  // namespace veltrow::gui
