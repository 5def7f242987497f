#pragma once

#include <QMainWindow>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "ui/logic/device_selection.h"
#include "ui/logic/shell_view.h"
#include "ui/window_context.h"

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QMessageBox;
class QPushButton;
class QVBoxLayout;

namespace veltrow {

class AlertBanner;
class DotWidget;
class ElidedLabel;
class LocaleTimeFormatter;
class Monitor;
class MonitorObserver;
class SummaryTileWidget;

// The one main window: header with the start/stop control, three summary tiles, the page
// switcher, the selected page and the footer. It calls Monitor::stop() when it closes, when it
// is destroyed and when the application quits.
class MainWindow final : public QMainWindow, public WindowActions {
  Q_OBJECT
 public:
  // `runtime` runs file reads in the background; `sessionsFolder` is where the open dialog
  // starts when no session log is open (may be empty); `simulated` says so in the title and
  // the footer. The engine's change handler belongs to the window while it lives.
  MainWindow(Monitor& monitor, Runtime& runtime, std::filesystem::path sessionsFolder,
             bool simulated, WindowExtensions extensions = {}, QWidget* parent = nullptr);
  ~MainWindow() override;

  MonitorPage page() const { return page_; }
  // The widget of the page shown now.
  QWidget* pageWidget() const { return pageWidget_; }
  std::optional<Sheet> sheet() const { return sheet_; }
  const std::optional<DeviceSelection>& deviceSelection() const { return selection_; }
  QDialog* sheetDialog() const { return sheetDialog_; }
  QDialog* detailsDialog() const { return detailsDialog_; }

  QPushButton* startButton() const { return start_; }
  DotWidget* statusDot() const { return statusDot_; }
  QLabel* statusText() const { return statusText_; }
  QLabel* statusTime() const { return statusTime_; }
  QLabel* statusSeparator() const { return statusSeparator_; }
  SummaryTileWidget* tile(std::size_t index) const { return tiles_.at(index); }
  QPushButton* pagePicker() const { return picker_; }
  QMenu* pickerMenu() const { return pickerMenu_; }
  QMenu* radioMenu() const { return radioMenu_; }
  // None for a page the switcher does not list (the venue page without a broker).
  QAction* pickerAction(MonitorPage page) const {
    const auto it = pickerActions_.find(page);
    return it == pickerActions_.end() ? nullptr : it->second;
  }
  QAction* menuAction(MonitorPage page) const;
  QPushButton* markButton() const { return mark_; }
  ElidedLabel* positionLabel() const { return position_; }
  QLabel* footerStatus() const { return footerStatus_; }
  // The footer's radio note; none without WindowExtensions::radioNote.
  QLabel* radioNote() const { return radioNote_; }
  QLabel* simulatedNote() const { return simulatedNote_; }
  // The one-line demo note of a simulated window's first start; none otherwise.
  QLabel* demoNote() const { return demoNote_; }
  QLabel* linkStatus() const { return linkStatus_; }
  // The outlets' problems ("Notifications: 3 were dropped …"); none without outlets.
  QLabel* outletStatus() const { return outletStatus_; }
  // How often a drop asked for attention while the window was not active.
  int attentionRequests() const { return attentionRequests_; }
  QPushButton* showLogButton() const { return showLog_; }
  // None without alerts.
  AlertBanner* alertBanner() const { return banner_; }
  QAction* missedPressAction() const { return missedPressAction_; }
  QAction* acknowledgeAction() const { return acknowledgeAction_; }
  QAction* quitAction() const { return quitAction_; }
  QAction* manualAction() const { return manualAction_; }
  QAction* aboutAction() const { return aboutAction_; }
  // None without alerts and preferences.
  QAction* alertSettingsAction() const { return alertSettingsAction_; }
  // The question Quit asks while a session records; none while it is not open.
  QMessageBox* quitQuestion() const { return quitQuestion_; }

  // Takes the size and place kept in the preferences at the last close, if any; call before
  // show().
  void restoreSavedGeometry();
  // Quit: closes the window (and so the program), asking first while a session records.
  void requestQuit();

  // WindowActions
  void inspect(std::string_view paired, std::string_view beacon, std::string_view name) override;
  void openSheet(Sheet sheet) override;
  bool canOpen(Sheet sheet) const override;
  bool canInspect() const override;
  void showPage(MonitorPage page) override;
  void reportMissedPress(std::optional<int> slot) override;
  // Brings the window forward on the keypads page (a notification's "Show").
  void showKeypads();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private Q_SLOTS:
  void refresh();

 private:
  QWidget* buildHeader();
  QWidget* buildTiles();
  QWidget* buildSwitcher();
  QWidget* buildFooter();
  void buildFileMenu();
  void buildMenu();
  void buildAlertsMenu();
  void buildHelpMenu();
  void openManual();
  void showAbout();
  bool openLink(const std::string& url);
  bool hasPage(MonitorPage page) const;
  QWidget* makePage(MonitorPage page);
  void opened(QDialog* dialog);
  void refreshLink();

  Monitor& monitor_;
  bool simulated_;
  WindowExtensions extensions_;
  std::unique_ptr<LocaleTimeFormatter> localeTime_;
  std::unique_ptr<MonitorObserver> observer_;
  std::unique_ptr<PageContext> context_;

  MonitorPage page_ = MonitorPage::keypads;
  std::optional<Sheet> sheet_;
  std::optional<DeviceSelection> selection_;
  QDialog* sheetDialog_ = nullptr;
  QDialog* detailsDialog_ = nullptr;

  QVBoxLayout* content_ = nullptr;
  QWidget* pageWidget_ = nullptr;
  QPushButton* start_ = nullptr;
  DotWidget* statusDot_ = nullptr;
  QLabel* statusText_ = nullptr;
  QLabel* statusSeparator_ = nullptr;
  QLabel* statusTime_ = nullptr;
  std::array<SummaryTileWidget*, 3> tiles_{};
  QPushButton* picker_ = nullptr;
  QMenu* pickerMenu_ = nullptr;
  QMenu* radioMenu_ = nullptr;
  std::map<MonitorPage, QAction*> pickerActions_;
  std::map<MonitorPage, QAction*> menuActions_;
  QPushButton* mark_ = nullptr;
  QLabel* demoNote_ = nullptr;
  ElidedLabel* position_ = nullptr;
  QLabel* footerStatus_ = nullptr;
  QLabel* simulatedNote_ = nullptr;
  QLabel* linkStatus_ = nullptr;
  QLabel* radioNote_ = nullptr;
  QLabel* outletStatus_ = nullptr;
  int attentionRequests_ = 0;
  QPushButton* showLog_ = nullptr;
  AlertBanner* banner_ = nullptr;
  QAction* missedPressAction_ = nullptr;
  QAction* acknowledgeAction_ = nullptr;
  QAction* quitAction_ = nullptr;
  QAction* manualAction_ = nullptr;
  QAction* aboutAction_ = nullptr;
  QAction* alertSettingsAction_ = nullptr;
  QMessageBox* quitQuestion_ = nullptr;
  bool quitConfirmed_ = false;
  std::optional<int> missedPressSlot_;
  std::optional<std::string> startIcon_;
};

}  // namespace veltrow
