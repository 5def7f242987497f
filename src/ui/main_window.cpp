/*
 * Builds the main window around a Monitor and keeps its widgets in step with it. The constructor
 * assembles the frame and menus, then showPage and refresh fill them. Each change signalled by the
 * MonitorObserver runs refresh, which gets plain values from the shell view functions and copies
 * them into the widgets. Optional features arrive through extensions_; where one is absent its
 * footer label is never made, and the refresh code tests for that. Pages are built on demand, one
 * at a time, and sheet_ and selection_ keep a second sheet or details dialog from opening over the
 * first.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "alerts/alerts.h"
#include "engine/monitor.h"
#include "seams/preferences.h"
#include "ui/accessibility.h"
#include "ui/alert_widgets.h"
#include "ui/basic_widgets.h"
#include "ui/file_reveal.h"
#include "ui/graphs_page.h"
#include "ui/keypads_page.h"
#include "ui/locale_time_formatter.h"
#include "ui/monitor_observer.h"
#include "ui/positions_page.h"
#include "ui/style.h"
#include "ui/summary_tile_widget.h"

namespace veltrow {

namespace {

constexpr int kPadding = 14;
constexpr int kMinimumWidth = 760;
constexpr int kMinimumHeight = 400;

// The filled accent style of the start/stop control.
constexpr const char* kProminentStyle =
    "QPushButton { background-color: palette(highlight); color: palette(highlighted-text);"
    " border: none; border-radius: 6px; padding: 7px 16px; font-weight: 600; }"
    "QPushButton:pressed { background-color: palette(dark); }"
    // A ring in the text colour while it has keyboard focus, in place of the border-less face.
    "QPushButton:focus { border: 2px solid palette(window-text); padding: 5px 14px; }";

// Gives each action of `menu` its own access key: the first letter of a word no other action
// has taken, else any letter of its text not taken.
void giveAccessKeys(QMenu* menu) {
  // Example with the English picker texts: "Keypads" takes k, so "Known Bluetooth devices" falls
  // to b, and "Bluetooth adapter" then falls to a. Only a space starts a word, so the F of "Wi-Fi"
  // does not count as a first letter.
  QString taken;
  for (QAction* action : menu->actions()) {
    // Section headings count as separators and take no key. A text that already has an ampersand
    // is left as it is.
    if (action->isSeparator() || action->text().contains(QLatin1Char('&'))) continue;
    const QString text = action->text();
    QChar key;
    for (qsizetype i = 0; i < text.size() && key.isNull(); ++i) {
      const QChar c = text[i].toLower();
      if (c.isLetter() && (i == 0 || text[i - 1] == QLatin1Char(' ')) && !taken.contains(c)) key = c;
    }
    for (qsizetype i = 0; i < text.size() && key.isNull(); ++i) {
      const QChar c = text[i].toLower();
      if (c.isLetter() && !taken.contains(c)) key = c;
    }
    // With all its letters taken, an action stays without an access key rather than sharing one.
    if (key.isNull()) continue;
    taken += key;
    action->setText(withAccessKey(text.toStdString(), key));
  }
}

// Outside a dialog a push button takes only Space; Return presses the focused one too, as it
// does in the sheets.
void pressOnReturn(QWidget* root) {
  // Covers the buttons that exist at the time of the call. The constructor therefore calls this
  // for the finished frame, and showPage calls it again for each page it builds.
  for (QPushButton* button : root->findChildren<QPushButton*>()) {
    if (!button->window()->inherits("QDialog")) button->setAutoDefault(true);
  }
}

}  // namespace

MainWindow::MainWindow(Monitor& monitor, Runtime& runtime, std::filesystem::path sessionsFolder,
                       bool simulated, WindowExtensions extensions, QWidget* parent)
    : QMainWindow(parent),
      monitor_(monitor),
      simulated_(simulated),
      extensions_(std::move(extensions)),
      observer_(std::make_unique<MonitorObserver>(monitor)) {
  installAccessibility();
  // A formatter from the extensions is borrowed; otherwise the window owns one in localeTime_. The
  // lambda below holds just the raw pointer, so either must live as long as the context is used.
  const TimeFormatter* formatter = extensions_.timeFormatter;
  if (!formatter) {
    localeTime_ = std::make_unique<LocaleTimeFormatter>();
    formatter = localeTime_.get();
  }
  context_ = std::make_unique<PageContext>(PageContext{
      monitor_, *observer_, runtime, *this,
      [formatter](TimePoint t) { return formatter->timeOfDay(t); }, std::move(sessionsFolder)});
  // Filling in the default here lets the footer's log button call `reveal` without testing it.
  if (!extensions_.reveal) extensions_.reveal = revealInFileManager;

  setWindowTitle(ts(veltrow::windowTitle(simulated_)));
  setObjectName(QStringLiteral("monitor"));
  auto* central = new QWidget(this);
  central->setMinimumSize(kMinimumWidth, kMinimumHeight);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  column->setSpacing(9);
  column->addWidget(buildHeader());
  column->addWidget(buildTiles());
  column->addWidget(buildSwitcher());
  if (extensions_.alerts) {
    banner_ = new AlertBanner(*extensions_.alerts, central);
    column->addWidget(banner_);
    // Set after the banner exists, because the handler uses banner_ directly. The destructor
    // clears it again.
    extensions_.alerts->setChangeHandler([this] { banner_->refresh(); });
    // A drop while the operator looks elsewhere: the taskbar or dock asks for attention.
    extensions_.alerts->setDropHandler([this] {
      if (isActiveWindow()) return;
      // Counts the requests, since QApplication::alert returns nothing that would show one was
      // made.
      ++attentionRequests_;
      QApplication::alert(this);
    });
  }
  // Connected before the redraw: the fresh incidents are read during the change itself.
  if (extensions_.outlets) {
    connect(observer_.get(), &MonitorObserver::changed, this,
            [this] { extensions_.outlets->observe(monitor_); });
  } else if (extensions_.alerts) {
    connect(observer_.get(), &MonitorObserver::changed, this,
            [this] { extensions_.alerts->observe(monitor_); });
  }
  // Holds the current page and is empty until showPage runs. Its stretch of 1 gives the page the
  // height that the other parts of the column leave over.
  content_ = new QVBoxLayout;
  content_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(content_, 1);
  column->addWidget(makeDivider(central));
  column->addWidget(buildFooter());
  setCentralWidget(central);
  buildFileMenu();
  buildMenu();
  buildAlertsMenu();
  buildHelpMenu();
  resize(970, 720);

  if (extensions_.engineChanged) {
    connect(observer_.get(), &MonitorObserver::changed, this, [this] { extensions_.engineChanged(); });
  }
  // Qt calls slots in the order they were connected, so the observers above and engineChanged have
  // handled a change before the window redraws from it.
  connect(observer_.get(), &MonitorObserver::changed, this, &MainWindow::refresh);
  if (extensions_.linkLine || extensions_.outlets) {
    // The link and the outlets change on their own threads, between engine changes too.
    auto* linkTimer = new QTimer(this);
    connect(linkTimer, &QTimer::timeout, this, &MainWindow::refreshLink);
    // Once a second, and only when there is a link line or outlets to show.
    linkTimer->start(1000);
  }
  if (QCoreApplication::instance()) {
    // Covers an application that ends without closing this window. closeEvent and the destructor
    // call stop as well, so it may be called more than once on the way out.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { monitor_.stop(); });
  }
  // The first page goes in after the switcher is built, since showPage checks an action in the
  // picker.
  showPage(MonitorPage::keypads);
  pressOnReturn(central);
  // Comes last because it writes to widgets and actions from all the build functions, among them
  // missedPressAction_ from the alerts menu. From here on the observer triggers it.
  refresh();
}

MainWindow::~MainWindow() {
  // Pages and sheets read the context; they go before it does, and no redraw runs meanwhile.
  observer_->disconnect();
  // Both handlers capture this window, while the alerts object is not owned by it and could call
  // them after the window has gone.
  if (extensions_.alerts) {
    extensions_.alerts->setChangeHandler(nullptr);
    extensions_.alerts->setDropHandler(nullptr);
  }
  delete sheetDialog_;
  delete detailsDialog_;
  delete pageWidget_;
  // Stopped after the observer is disconnected and the page is deleted, so the change it causes
  // reaches no widget.
  monitor_.stop();
}

// Lays out icon, titles with the status line, and the start button. The status labels and the
// button stay blank here; refresh gives them their text.
QWidget* MainWindow::buildHeader() {
  auto* header = new QWidget(this);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  auto* icon = new QLabel(header);
  icon->setPixmap(symbolIcon("waveform.path.ecg.rectangle.fill", colorOf(SemanticColor::teal, header), 40)
                      .pixmap(40, 34));
  row->addWidget(icon);

  auto* titles = new QVBoxLayout;
  titles->setSpacing(3);
  auto* title = new QLabel(ts(kAppName), header);
  title->setFont(fontOfSize(25, QFont::Bold));
  titles->addWidget(title);
  auto* status = new QHBoxLayout;
  status->setSpacing(6);
  statusDot_ = new DotWidget(7, header);
  statusText_ = new QLabel(header);
  styleLabel(statusText_, TextStyle::callout, SemanticColor::secondary);
  statusSeparator_ = new QLabel(QStringLiteral("·"), header);
  styleLabel(statusSeparator_, TextStyle::callout, SemanticColor::secondary);
  statusTime_ = new QLabel(header);
  styleLabel(statusTime_, TextStyle::callout, SemanticColor::secondary);
  status->addWidget(statusDot_);
  status->addWidget(statusText_);
  status->addWidget(statusSeparator_);
  status->addWidget(statusTime_);
  status->addStretch(1);
  titles->addLayout(status);
  // The order of the tests matters: takeFirstDemoStart records that the note was shown, so it must
  // run only when the window is simulated and the note will really be added.
  if (simulated_ && extensions_.preferences && takeFirstDemoStart(*extensions_.preferences)) {
    demoNote_ = new QLabel(ts(kDemoNote), header);
    styleLabel(demoNote_, TextStyle::callout, SemanticColor::teal);
    titles->addWidget(demoNote_);
  }
  row->addLayout(titles);
  row->addStretch(1);

  start_ = new QPushButton(header);
  start_->setStyleSheet(QString::fromLatin1(kProminentStyle));
  start_->setMinimumHeight(32);
  start_->setIconSize(QSize(14, 14));
  connect(start_, &QPushButton::clicked, this, [this] {
    // Asks the monitor at the moment of the click instead of trusting the button's text, which
    // dates from the last refresh.
    if (veltrow::startButton(monitor_.running()).stops) {
      monitor_.stop();
    } else {
      if (extensions_.beforeStart) {
        // An empty string lets the session start; anything else is the reason for refusing and is
        // shown to the user.
        if (const std::string refusal = extensions_.beforeStart(); !refusal.empty()) {
          auto* box = new QMessageBox(QMessageBox::Warning, qs(kAppName), qs(refusal),
                                      QMessageBox::Ok, this);
          box->setObjectName(QStringLiteral("startRefused"));
          box->setAttribute(Qt::WA_DeleteOnClose);
          box->setWindowModality(Qt::WindowModal);
          // open() returns at once, so the engine and the redraws go on while the message is up.
          // The box deletes itself when closed.
          box->open();
          return;
        }
      }
      monitor_.start();
    }
  });
  row->addWidget(start_);
  return header;
}

QWidget* MainWindow::buildTiles() {
  auto* tiles = new QWidget(this);
  auto* row = new QHBoxLayout(tiles);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  // Fills the array in the order in which summaryTiles returns its values, since refresh pairs the
  // two by index. Equal stretch keeps the tiles equally wide.
  for (auto& tile : tiles_) {
    tile = new SummaryTileWidget(tiles);
    row->addWidget(tile, 1);
  }
  return tiles;
}

QWidget* MainWindow::buildSwitcher() {
  auto* switcher = new QWidget(this);
  auto* row = new QHBoxLayout(switcher);
  row->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(withAccessKey(kPagePickerLabel, u'v'), switcher);
  row->addWidget(label);
  // A push button with a menu keeps room for its arrow beside the page title.
  picker_ = new QPushButton(switcher);
  picker_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  picker_->setAccessibleName(ts(kPagePickerLabel));
  // As the label's buddy the button receives the focus when the label's access key is pressed.
  label->setBuddy(picker_);
  pickerMenu_ = new QMenu(picker_);
  auto* group = new QActionGroup(pickerMenu_);
  group->setExclusive(true);
  for (PageGroup g : kPageGroups) {
    pickerMenu_->addSection(ts(title(g)));
    for (MonitorPage page : pages(g)) {
      // Venue is left out of the picker when no extension supplies it. Other pages that are not
      // supplied stay in the list but are disabled.
      if (page == MonitorPage::venue && !hasPage(page)) continue;
      QAction* action = pickerMenu_->addAction(ts(title(page)));
      action->setCheckable(true);
      action->setEnabled(hasPage(page));
      group->addAction(action);
      connect(action, &QAction::triggered, this, [this, page] { showPage(page); });
      // showPage looks the action up here to check it, so each page that hasPage accepts needs its
      // entry.
      pickerActions_[page] = action;
    }
  }
  // Runs after the last action is added, because the keys are shared out over the whole menu.
  giveAccessKeys(pickerMenu_);
  picker_->setMenu(pickerMenu_);
  row->addWidget(picker_);
  row->addStretch(1);
  mark_ = new QPushButton(symbolIcon("mappin", colorOf(SemanticColor::primary, switcher)),
                          withAccessKey(kMarkPositionButton, u'm'), switcher);
  // refresh enables the button only while a session runs; canOpen itself does not refuse the
  // position sheet when stopped.
  connect(mark_, &QPushButton::clicked, this, [this] { openSheet(Sheet::position); });
  row->addWidget(mark_);
  return switcher;
}

// Builds the labels empty for refresh to fill. The radio note, link and outlet labels exist only
// when their extension does, and the refresh code uses that as its test.
QWidget* MainWindow::buildFooter() {
  auto* footer = new QWidget(this);
  auto* row = new QHBoxLayout(footer);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  auto* pin = new QLabel(footer);
  const int size = QFontMetrics(font()).height();
  pin->setPixmap(symbolIcon("mappin.and.ellipse", colorOf(SemanticColor::secondary, footer), size)
                     .pixmap(size, size));
  row->addWidget(pin);
  position_ = new ElidedLabel(footer);
  position_->setFont(fontOf(TextStyle::body, QFont::Medium));
  position_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  row->addWidget(position_, 1);
  row->addStretch(0);
  if (simulated_) {
    simulatedNote_ = new QLabel(ts(kSimulatedNote), footer);
    simulatedNote_->setToolTip(ts(kSimulatedTooltip));
    styleLabel(simulatedNote_, TextStyle::callout, SemanticColor::teal, QFont::DemiBold);
    row->addWidget(simulatedNote_);
  }
  footerStatus_ = new QLabel(footer);
  footerStatus_->setFont(fontOf(TextStyle::callout));
  footerStatus_->setWordWrap(true);
  footerStatus_->setTextFormat(Qt::PlainText);
  footerStatus_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  footerStatus_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Room for two lines of text plus 2 pixels, so a long status cannot make the footer grow
  // further.
  footerStatus_->setMaximumHeight(QFontMetrics(footerStatus_->font()).lineSpacing() * 2 + 2);
  // refresh reads this maximum back when it works out the minimum width, so the limit is set in
  // one place.
  footerStatus_->setMaximumWidth(520);
  row->addWidget(footerStatus_);
  if (extensions_.radioNote) {
    radioNote_ = new QLabel(footer);
    styleLabel(radioNote_, TextStyle::callout, SemanticColor::secondary);
    radioNote_->setTextFormat(Qt::PlainText);
    radioNote_->setWordWrap(true);
    radioNote_->setMaximumWidth(420);
    radioNote_->setMaximumHeight(QFontMetrics(radioNote_->font()).lineSpacing() * 2 + 2);
    radioNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Stays hidden until refresh gets a note that is not empty.
    radioNote_->hide();
    row->addWidget(radioNote_);
  }
  if (extensions_.linkLine) {
    linkStatus_ = new QLabel(footer);
    linkStatus_->setFont(fontOf(TextStyle::callout));
    linkStatus_->setTextFormat(Qt::PlainText);
    linkStatus_->setMaximumWidth(360);
    linkStatus_->setWordWrap(true);
    row->addWidget(linkStatus_);
  }
  if (extensions_.outlets) {
    outletStatus_ = new QLabel(footer);
    outletStatus_->setFont(fontOf(TextStyle::callout));
    outletStatus_->setTextFormat(Qt::PlainText);
    outletStatus_->setMaximumWidth(360);
    outletStatus_->setWordWrap(true);
    outletStatus_->hide();
    setTextColor(outletStatus_, SemanticColor::orange);
    row->addWidget(outletStatus_);
  }
  showLog_ = new QPushButton(withAccessKey(kShowLogButton, u'l'), footer);
  connect(showLog_, &QPushButton::clicked, this, [this] {
    // Reads the path at the click, so the button follows a log that changed since it was built and
    // does nothing without one.
    if (const auto& path = monitor_.logURL()) extensions_.reveal(*path);
  });
  row->addWidget(showLog_);
  // The footer keeps its height when the button comes and goes, so the page above stays put.
  footer->setMinimumHeight(showLog_->sizeHint().height());
  return footer;
}

void MainWindow::buildFileMenu() {
  QMenu* menu = menuBar()->addMenu(withAccessKey(QT_TRANSLATE_NOOP("Words", "File"), u'f'));
  quitAction_ = menu->addAction(withAccessKey(QT_TRANSLATE_NOOP("Words", "Quit"), u'q'));
  quitAction_->setShortcut(QKeySequence::Quit);
  quitAction_->setMenuRole(QAction::QuitRole);
  // Goes through requestQuit and not close(), because a close made by the program would end a
  // running session without asking.
  connect(quitAction_, &QAction::triggered, this, &MainWindow::requestQuit);
}

void MainWindow::buildHelpMenu() {
  QMenu* menu = menuBar()->addMenu(withAccessKey(QT_TRANSLATE_NOOP("Words", "Help"), u'h'));
  manualAction_ = menu->addAction(withAccessKey(QT_TRANSLATE_NOOP("Words", "Manual"), u'm'));
  manualAction_->setShortcut(QKeySequence::HelpContents);
  connect(manualAction_, &QAction::triggered, this, &MainWindow::openManual);
  menu->addSeparator();
  aboutAction_ = menu->addAction(withAccessKey(QT_TRANSLATE_NOOP("Words", "About Veltrow"), u'a'));
  // On macOS the role moves the entry to the application menu, as the quit role does for Quit.
  aboutAction_->setMenuRole(QAction::AboutRole);
  connect(aboutAction_, &QAction::triggered, this, &MainWindow::showAbout);
}

// An `openUrl` extension replaces the desktop's own service. The result must tell whether the link
// could be opened, because openManual moves on to its next source when it is false.
bool MainWindow::openLink(const std::string& url) {
  if (extensions_.openUrl) return extensions_.openUrl(url);
  return QDesktopServices::openUrl(QUrl(qs(url)));
}

void MainWindow::openManual() {
  // The man page where a help viewer shows one, else the installed README, else the web's.
  if (openLink(std::string(kManualUrl))) return;
  // The path is built from the program's own folder and not the working directory, so it holds
  // wherever the program was started.
  const QFileInfo readme(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                         qs(kInstalledReadme));
  if (readme.exists() && openLink(QUrl::fromLocalFile(readme.filePath()).toString().toStdString()))
    return;
  openLink(std::string(kOnlineManualUrl));
}

void MainWindow::showAbout() {
  // The box shows rich text, so the version and the translated sentences are escaped. One arg call
  // with all seven values fills the places in a single pass, so a percent sign inside a value is
  // not taken for another place; %5 and %7 are each used as both target and text of a link.
  const QString text =
      QStringLiteral("<h3>%1 %2</h3><p>%3</p><p>%4</p><p><a href=\"%5\">%5</a><br>%6 "
                     "<a href=\"%7\">%7</a></p>")
          .arg(qs(kAppName), QCoreApplication::applicationVersion().toHtmlEscaped(),
               ts(QT_TRANSLATE_NOOP("Words", "Watches the Bluetooth scoring keypads of a judging session.")).toHtmlEscaped(),
               ts(kLicence).toHtmlEscaped(), qs(kProjectUrl),
               ts(QT_TRANSLATE_NOOP("Words", "Report a problem:")).toHtmlEscaped(), qs(kBugReportUrl));
  auto* box = new QMessageBox(QMessageBox::NoIcon, ts(QT_TRANSLATE_NOOP("Words", "About Veltrow")), text,
                              QMessageBox::Close, this);
  box->setObjectName(QStringLiteral("about"));
  box->setTextFormat(Qt::RichText);
  box->setTextInteractionFlags(Qt::TextBrowserInteraction);
  box->setIconPixmap(windowIcon().pixmap(64, 64));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

// Reached from the Quit action and from closeEvent. The first call during a session puts the
// question, and the window closes later, from the answer.
void MainWindow::requestQuit() {
  if (!monitor_.running() || quitConfirmed_) {
    close();
    return;
  }
  // A repeated request brings the open question forward instead of stacking a second one.
  if (quitQuestion_) {
    quitQuestion_->raise();
    return;
  }
  quitQuestion_ = new QMessageBox(QMessageBox::Question, ts(kQuitWhileRecordingTitle),
                                  ts(kQuitWhileRecordingText), QMessageBox::NoButton, this);
  quitQuestion_->setObjectName(QStringLiteral("quitQuestion"));
  QPushButton* quit = quitQuestion_->addButton(withAccessKey(QT_TRANSLATE_NOOP("Words", "Stop and Quit"), u's'),
                                               QMessageBox::DestructiveRole);
  QPushButton* keep = quitQuestion_->addButton(withAccessKey(QT_TRANSLATE_NOOP("Words", "Keep Recording"), u'k'),
                                               QMessageBox::RejectRole);
  // Keeping the recording is both the default and the escape answer, so Return or Escape pressed
  // in haste does not end the session.
  quitQuestion_->setDefaultButton(keep);
  quitQuestion_->setEscapeButton(keep);
  quitQuestion_->setAttribute(Qt::WA_DeleteOnClose);
  // The box deletes itself on closing. Clearing the pointer lets a later request ask again and
  // keeps raise() off a deleted box.
  connect(quitQuestion_, &QObject::destroyed, this, [this] { quitQuestion_ = nullptr; });
  connect(quitQuestion_, &QMessageBox::buttonClicked, this, [this, quit](QAbstractButton* b) {
    if (b != quit) return;
    // Tells closeEvent and requestQuit that the user has agreed, so neither asks a second time
    // while the monitor still runs.
    quitConfirmed_ = true;
    // Once the question has gone, so that the window closes on its own event.
    QTimer::singleShot(0, this, [this] { close(); });
  });
  quitQuestion_->setWindowModality(Qt::WindowModal);
  quitQuestion_->open();
}

// Reads back the bytes that closeEvent stored under the same key. The constructor does not call
// this; without it, without preferences or without a stored value, the window keeps its initial
// 970 by 720.
void MainWindow::restoreSavedGeometry() {
  if (!extensions_.preferences) return;
  if (const auto kept = extensions_.preferences->data(std::string(kWindowGeometryKey))) {
    restoreGeometry(QByteArray(reinterpret_cast<const char*>(kept->data()),
                               static_cast<qsizetype>(kept->size())));
  }
}

void MainWindow::buildMenu() {
  radioMenu_ = menuBar()->addMenu(withAccessKey(kRadioMenuTitle, u'r'));
  bool first = true;
  // Monitoring pages are reached through the picker alone; this menu repeats the two radio groups
  // with a line between them.
  for (PageGroup g : {PageGroup::bluetooth, PageGroup::wireless}) {
    if (!first) radioMenu_->addSeparator();
    first = false;
    for (MonitorPage page : pages(g)) {
      QAction* action = radioMenu_->addAction(ts(title(page)));
      // A page that no extension supplies stays visible but cannot be chosen.
      action->setEnabled(hasPage(page));
      connect(action, &QAction::triggered, this, [this, page] { showPage(page); });
      menuActions_[page] = action;
    }
  }
  giveAccessKeys(radioMenu_);
}

void MainWindow::buildAlertsMenu() {
  QMenu* menu = menuBar()->addMenu(withAccessKey(QT_TRANSLATE_NOOP("Words", "Alerts"), u'a'));
  // Made before the early returns below, since refresh enables and disables this action in a
  // window without alerts too.
  missedPressAction_ =
      menu->addAction(withAccessKey(QT_TRANSLATE_NOOP("Words", "Report missed press\u2026"), u'r'));
  missedPressAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
  connect(missedPressAction_, &QAction::triggered, this,
          [this] { reportMissedPress(std::nullopt); });
  if (!extensions_.alerts) return;
  acknowledgeAction_ =
      menu->addAction(withAccessKey(QT_TRANSLATE_NOOP("Words", "Acknowledge alerts"), u'c'));
  acknowledgeAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
  connect(acknowledgeAction_, &QAction::triggered, this,
          [this] { extensions_.alerts->acknowledge(); });
  // The settings sheet needs both the alerts and the preferences, so the entry appears only when
  // both are there.
  if (!extensions_.preferences) return;
  menu->addSeparator();
  alertSettingsAction_ =
      menu->addAction(withAccessKey(QT_TRANSLATE_NOOP("Words", "Alert settings\u2026"), u's'));
  connect(alertSettingsAction_, &QAction::triggered, this, [this] {
    // Does not open over a sheet or the device details.
    if (sheet_ || selection_) return;
    auto* dialog =
        new AlertSettingsSheet(*extensions_.alerts, monitor_, *extensions_.preferences, this);
    // Neither sheet_ nor sheetDialog_ records this dialog, so finishing it has no state to reset
    // and only deletes it.
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    opened(dialog);
  });
}

// Null for the monitoring pages, as buildMenu adds actions for the Bluetooth and Wi-Fi groups
// only.
QAction* MainWindow::menuAction(MonitorPage page) const {
  const auto it = menuActions_.find(page);
  return it == menuActions_.end() ? nullptr : it->second;
}

bool MainWindow::hasPage(MonitorPage page) const {
  // Venue is in the monitoring group, whose other pages are built in, but it comes from an
  // extension. It must be tested before the group rule, which would accept it unconditionally.
  if (page == MonitorPage::venue) return extensions_.pages.contains(page);
  return group(page) == PageGroup::monitoring || extensions_.pages.contains(page);
}

// Expects a page that hasPage accepts: the extension lookups use at(), which throws for a page
// without a factory. The built-in pages and venue are returned as they are, while the radio pages
// share the scrolling frame below.
QWidget* MainWindow::makePage(MonitorPage page) {
  switch (page) {
    case MonitorPage::keypads: return new KeypadsPage(*context_);
    case MonitorPage::graphs: return new GraphsPage(*context_, extensions_.pickFile);
    case MonitorPage::positions: return new PositionsPage(*context_);
    case MonitorPage::log: return new EventLogPage(*context_);
    case MonitorPage::venue: return extensions_.pages.at(page)(*context_, nullptr);
    case MonitorPage::nearby:
    case MonitorPage::known:
    case MonitorPage::adapter:
    case MonitorPage::wifi:
    case MonitorPage::survey: break;
  }
  // A radio-environment page scrolls as a whole and starts at its top each time it is shown.
  auto* area = makeVerticalScrollArea();
  auto* holder = new QWidget(area);
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 4, 0);
  column->setSpacing(12);
  column->addWidget(extensions_.pages.at(page)(*context_, holder));
  // Takes up the spare height, so a short page keeps to the top of the area.
  column->addStretch(1);
  area->setWidget(holder);
  return area;
}

// Builds the new page from scratch on each switch, so whatever a page holds only in its widgets is
// lost when the user leaves it.
void MainWindow::showPage(MonitorPage page) {
  if (!hasPage(page)) return;
  // Choosing the current page again keeps its widget. The pointer test lets the first call
  // through, when page_ names a page that has not been built yet.
  if (pageWidget_ && page == page_) return;
  page_ = page;
  if (pageWidget_) {
    // The old page may be the one asking; it goes once its own event has finished.
    pageWidget_->hide();
    // Hidden and out of the layout at once, so the old page takes no room beside the new one while
    // it waits for deletion.
    content_->removeWidget(pageWidget_);
    pageWidget_->deleteLater();
  }
  pageWidget_ = makePage(page);
  pressOnReturn(pageWidget_);
  content_->addWidget(pageWidget_);
  // setChecked does not emit triggered, so this does not call showPage again. The exclusive group
  // unchecks the previous page.
  pickerActions_.at(page)->setChecked(true);
  picker_->setText(ts(title(page)));
}

// Rewrites the whole frame from the monitor's present state and keeps no record of what changed,
// so an extra call is harmless to the texts. The current page is not touched here.
void MainWindow::refresh() {
  const StatusLine status =
      statusLine(monitor_.running(), monitor_.updated(), context_->timeText);
  statusDot_->setColor(status.dot);
  statusText_->setText(ts(status.text));
  statusSeparator_->setVisible(status.time.has_value());
  statusTime_->setVisible(status.time.has_value());
  statusTime_->setText(status.time ? ts(*status.time) : QString());

  const StartButton button = veltrow::startButton(monitor_.running());
  start_->setText(withAccessKey(button.text, u's'));
  // The icon is drawn again only when its name changes, that is on a start or stop, and not with
  // each sample.
  if (startIcon_ != button.icon) {
    startIcon_ = button.icon;
    start_->setIcon(symbolIcon(button.icon, start_->palette().color(QPalette::HighlightedText)));
  }

  const auto tiles = summaryTiles(monitor_.slots(), monitor_.readings(), monitor_.reportAvailable(),
                                  monitor_.wifi());
  for (std::size_t i = 0; i < tiles.size(); ++i) tiles_[i]->setTile(tiles[i]);

  // Called on each refresh while the monitor is stopped, including the constructor's, and not once
  // per stop. The callback has to bear being repeated.
  if (!monitor_.running() && extensions_.afterStop) extensions_.afterStop();
  mark_->setEnabled(monitor_.running());
  missedPressAction_->setEnabled(monitor_.running());

  const FooterView foot =
      footer(monitor_.location(), monitor_.logError(), monitor_.radioStatus(), monitor_.logURL());
  position_->setText(ts(foot.position));
  footerStatus_->setText(ts(foot.status));
  // Wraps onto a second line only when the sentence does not fit on one.
  footerStatus_->setMinimumWidth(
      std::min(QFontMetrics(footerStatus_->font()).horizontalAdvance(footerStatus_->text()) + 2,
               footerStatus_->maximumWidth()));
  setTextColor(footerStatus_, foot.statusColor);
  showLog_->setVisible(foot.showLog);
  if (radioNote_) {
    const std::string note = extensions_.radioNote();
    radioNote_->setText(ts(note));
    // Like the status: a second line only when the sentence does not fit on one.
    radioNote_->setMinimumWidth(
        std::min(QFontMetrics(radioNote_->font()).horizontalAdvance(radioNote_->text()) + 2,
                 radioNote_->maximumWidth()));
    radioNote_->setVisible(!note.empty());
  }
  // Keeps the link and outlet lines current with an engine change instead of leaving them to the
  // next tick of the timer.
  refreshLink();
}

void MainWindow::refreshLink() {
  if (outletStatus_) {
    std::string text;
    // Joins the problems with single spaces and none in front. An empty list gives an empty text,
    // which hides the label.
    for (const std::string& problem : extensions_.outlets->problems())
      text += (text.empty() ? "" : " ") + problem;
    outletStatus_->setText(qs(text));
    outletStatus_->setVisible(!text.empty());
  }
  // The label exists only if `linkLine` was set when the footer was built, so this test also
  // guards the call below.
  if (!linkStatus_) return;
  const LinkLine line = extensions_.linkLine();
  linkStatus_->setText(ts(line.text));
  setTextColor(linkStatus_, line.trouble ? SemanticColor::orange : SemanticColor::secondary);
}

// Says whether the window could show the sheet at all; whether another dialog is in the way is for
// openSheet to check. A missed press needs a running session, and assigning needs the extension's
// factory.
bool MainWindow::canOpen(Sheet sheet) const {
  switch (sheet) {
    case Sheet::position: return true;
    case Sheet::missedPress: return monitor_.running();
    case Sheet::assign: return static_cast<bool>(extensions_.assignSheet);
  }
  return false;
}

void MainWindow::reportMissedPress(std::optional<int> slot) {
  // Stored before the sheet opens, because openSheet takes the slot from here when it builds the
  // dialog. The menu passes no slot, which also clears one left from an earlier report.
  missedPressSlot_ = slot;
  openSheet(Sheet::missedPress);
}

void MainWindow::showKeypads() {
  showPage(MonitorPage::keypads);
  // Brings a minimised window back first, since raising and activating alone would not restore it.
  showNormal();
  raise();
  activateWindow();
}

bool MainWindow::canInspect() const { return static_cast<bool>(extensions_.deviceDetails); }

void MainWindow::openSheet(Sheet sheet) {
  // Ignores the request while a sheet or the device details are open, so at most one of them
  // exists and the two pairs of members cannot overlap.
  if (sheet_ || selection_ || !canOpen(sheet)) return;
  QDialog* dialog = nullptr;
  switch (sheet) {
    case Sheet::position: dialog = new MarkPositionSheet(monitor_, this); break;
    case Sheet::missedPress: dialog = new MissedPressSheet(monitor_, missedPressSlot_, this); break;
    case Sheet::assign: dialog = extensions_.assignSheet(*context_, this); break;
  }
  // A factory may return null. Nothing has been recorded by then, so the window stays free for the
  // next request.
  if (!dialog) return;
  sheet_ = sheet;
  sheetDialog_ = dialog;
  connect(dialog, &QDialog::finished, this, [this, dialog] {
    // Acts only for the dialog still on record, so a late signal from an earlier one cannot clear
    // the state of its successor.
    if (sheetDialog_ != dialog) return;
    sheet_.reset();
    sheetDialog_ = nullptr;
    // The dialog is still emitting its signal here, so it is deleted once control returns to the
    // event loop.
    dialog->deleteLater();
  });
  opened(dialog);
}

void MainWindow::inspect(std::string_view paired, std::string_view beacon, std::string_view name) {
  if (sheet_ || selection_ || !canInspect()) return;
  // Resolves the three strings against the monitor's slots, devices and adverts as they are at
  // this moment.
  DeviceSelection selection = inspectSelection(monitor_.slots(), monitor_.devices(),
                                               monitor_.nearby(), paired, beacon, name);
  QDialog* dialog = extensions_.deviceDetails(*context_, selection, this);
  if (!dialog) return;
  // Recorded once a dialog exists. From here until it finishes, selection_ blocks other sheets and
  // a second inspection.
  selection_ = std::move(selection);
  detailsDialog_ = dialog;
  connect(dialog, &QDialog::finished, this, [this, dialog] {
    if (detailsDialog_ != dialog) return;
    selection_.reset();
    detailsDialog_ = nullptr;
    dialog->deleteLater();
  });
  opened(dialog);
}

// Uses open() and not exec(), so the caller goes on at once and the monitor keeps updating the
// window behind the dialog.
void MainWindow::opened(QDialog* dialog) {
  dialog->setWindowModality(Qt::WindowModal);
  dialog->open();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The user's own close asks as Quit does; a close by the program or the session ends it.
  if (event->spontaneous() && monitor_.running() && !quitConfirmed_) {
    // The close is refused for now; if the user agrees, requestQuit closes the window again with
    // quitConfirmed_ set.
    event->ignore();
    requestQuit();
    return;
  }
  if (extensions_.preferences) {
    // Saved only when the window really closes, since a refused close has returned above.
    const QByteArray geometry = saveGeometry();
    extensions_.preferences->setData(std::string(kWindowGeometryKey),
                                     Bytes(geometry.begin(), geometry.end()));
  }
  monitor_.stop();
  QMainWindow::closeEvent(event);
}

}  // namespace veltrow
