/*
 * Drives real main windows, with their menus and sheets, over an engine whose clock, runtime, log
 * files and radio report come from a shared fixture. A typical test assigns keypads, fills the
 * report, builds a window with a set of extensions, starts a session and then reads back widget
 * texts and engine state. Input goes in as clicks, key presses or triggered actions, and a changed
 * report takes effect with the next sample. What a window gets by pointer or captures by reference
 * lives in the fixture or is declared before the window, so that it outlives it.
 */
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QStyle>
#include <QStyleOptionButton>

#include <QCheckBox>
#include <set>
#include <QComboBox>
#include <QSpinBox>

#include "alerts/alert_preferences.h"
#include "alerts/alerts.h"
#include "alerts/outlet.h"
#include "support/window_fixture.h"
#include "ui/alert_widgets.h"
#include "ui/basic_widgets.h"
#include "ui/keypads_page.h"
#include "ui/positions_page.h"
#include "ui/style.h"
#include "ui/summary_tile_widget.h"

namespace veltrow {
namespace {

using testing::EngineFixture;

// Flattens a menu to one string per action so that a whole menu can be compared at once. A
// separator without text becomes "---", one with text becomes a heading such as "# Wi-Fi", and
// other actions lose their access key marker.
QStringList actionTexts(const QMenu* menu) {
  QStringList out;
  for (const QAction* action : menu->actions()) {
    out << (action->isSeparator() ? (action->text().isEmpty() ? QStringLiteral("---")
                                                              : QStringLiteral("# ") + action->text())
                                  : withoutAccessKey(action->text()));
  }
  return out;
}

class MainWindowTest : public EngineFixture {
 protected:
  // The fixture's clock always replaces the caller's formatter, while a reveal callback is filled
  // in only if the caller set none. The one filled in collects the paths in revealed, so no file
  // manager is opened and a test can check what would have been shown.
  std::unique_ptr<MainWindow> makeWindow(bool simulated = false, WindowExtensions extensions = {}) {
    extensions.timeFormatter = &clock;
    if (!extensions.reveal) {
      extensions.reveal = [this](const std::filesystem::path& file) { revealed.push_back(file); };
    }
    return std::make_unique<MainWindow>(*monitor, runtime, "/fake/Veltrow/Sessions", simulated,
                                        std::move(extensions));
  }

  std::vector<std::filesystem::path> revealed;
};

TEST_F(MainWindowTest, TheStartButtonShowsKeyboardFocus) {
  auto window = makeWindow();
  window->show();
  window->activateWindow();
  // A widget can hold the focus only in an active window, so hasFocus below would fail without
  // this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QPushButton* start = window->startButton();
  // Activation may already have put the focus on the button. It is cleared before the first
  // picture so that the two pictures differ in the focus alone.
  start->clearFocus();
  const QImage without = start->grab().toImage();
  start->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(start->hasFocus());
  EXPECT_NE(start->grab().toImage(), without);
}

TEST_F(MainWindowTest, LaunchState) {
  auto window = makeWindow();
  EXPECT_EQ(window->windowTitle(), "Veltrow");
  EXPECT_EQ(window->page(), MonitorPage::keypads);
  EXPECT_TRUE(qobject_cast<KeypadsPage*>(window->pageWidget()));
  EXPECT_EQ(window->statusText()->text(), "Ready to monitor");
  EXPECT_TRUE(window->statusTime()->isHidden());
  EXPECT_TRUE(window->statusSeparator()->isHidden());
  EXPECT_EQ(window->statusDot()->color(), SemanticColor::secondary);
  EXPECT_EQ(withoutAccessKey(window->startButton()->text()), "Start monitoring");
  EXPECT_FALSE(window->markButton()->isEnabled());
  EXPECT_EQ(withoutAccessKey(window->markButton()->text()), "Mark position");
  EXPECT_EQ(window->tile(0)->label(), "Keypads connected");
  EXPECT_EQ(window->tile(0)->value(), "—");
  EXPECT_EQ(window->tile(0)->detail(), "0 of 6 assigned");
  EXPECT_EQ(window->tile(1)->value(), "Unavailable");
  EXPECT_EQ(window->tile(2)->value(), "—");
  EXPECT_EQ(window->tile(2)->detail(), "On the current Wi-Fi channel");
  EXPECT_EQ(window->positionLabel()->text(), "Position unmarked");
  EXPECT_EQ(window->footerStatus()->text(), "Ready");
  EXPECT_TRUE(window->showLogButton()->isHidden());
  // Optional parts are absent, not merely hidden: without simulated radios there is no note widget
  // at all, so the pointer has to be tested before use.
  EXPECT_EQ(window->simulatedNote(), nullptr);
  EXPECT_FALSE(window->sheet());
  EXPECT_FALSE(window->deviceSelection());
  EXPECT_EQ(window->size(), QSize(970, 720));
}

// The five radio pages are reachable from two menus, under titled sections in the picker and
// around a bare separator in the radio menu. No page is registered in this test, so both menus
// list them disabled, while Positions and Event log open from the picker.
TEST_F(MainWindowTest, SwitcherAndRadioMenu) {
  auto window = makeWindow();
  EXPECT_EQ(window->pagePicker()->text(), "Keypads");
  EXPECT_EQ(actionTexts(window->pickerMenu()),
            (QStringList{"# Monitoring", "Keypads", "Graphs", "Positions", "Event log",
                         "# Bluetooth", "Nearby Bluetooth devices", "Known Bluetooth devices",
                         "Bluetooth adapter", "# Wi-Fi", "Current Wi-Fi link",
                         "Wi-Fi channel survey"}));
  EXPECT_EQ(withoutAccessKey(window->radioMenu()->title()), "Radio Environment");
  EXPECT_EQ(actionTexts(window->radioMenu()),
            (QStringList{"Nearby Bluetooth devices", "Known Bluetooth devices", "Bluetooth adapter",
                         "---", "Current Wi-Fi link", "Wi-Fi channel survey"}));
  for (const QAction* action : window->radioMenu()->actions()) {
    EXPECT_TRUE(action->shortcut().isEmpty());
    // Pages built elsewhere are listed but cannot be chosen until they are registered.
    if (!action->isSeparator()) {
      EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    }
  }
  EXPECT_FALSE(window->pickerAction(MonitorPage::survey)->isEnabled());

  window->pickerAction(MonitorPage::positions)->trigger();
  EXPECT_EQ(window->page(), MonitorPage::positions);
  EXPECT_EQ(window->pagePicker()->text(), "Positions");
  EXPECT_TRUE(qobject_cast<PositionsPage*>(window->pageWidget()));
  window->pickerAction(MonitorPage::log)->trigger();
  EXPECT_TRUE(qobject_cast<EventLogPage*>(window->pageWidget()));
}

// The switcher names the page beside its arrow, never under it, whatever page is shown.
TEST_F(MainWindowTest, ThePageSwitcherLeavesRoomForItsArrow) {
  // One registered page is added because its name, "Wi-Fi channel survey", is longer than
  // "Keypads" and "Event log" and so puts the most strain on the button's width.
  WindowExtensions extensions;
  extensions.pages[MonitorPage::survey] = [](PageContext&, QWidget* parent) {
    return new QLabel(QStringLiteral("survey content"), parent);
  };
  auto window = makeWindow(false, std::move(extensions));
  window->show();
  QPushButton* picker = window->pagePicker();
  EXPECT_EQ(picker->menu(), window->pickerMenu());
  for (MonitorPage page : {MonitorPage::keypads, MonitorPage::log, MonitorPage::survey}) {
    window->showPage(page);
    // Layout requests are posted to the event loop, and handling one may post another. A few
    // passes let the geometry settle before it is measured.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    QStyleOptionButton option;
    option.initFrom(picker);
    const int arrow = picker->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, picker);
    // With a text 60 pixels wide and an indicator of 12, for example, the button has to be at
    // least 72 wide. The style supplies the indicator's size, so the check holds under different
    // styles.
    EXPECT_GE(picker->width(), picker->fontMetrics().horizontalAdvance(picker->text()) + arrow)
        << picker->text().toStdString();
  }
}

// "Show CSV log" appears with the first session; the page above does not move for it.
TEST_F(MainWindowTest, TheFooterKeepsItsHeightWhenTheLogButtonAppears) {
  auto window = makeWindow();
  window->show();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  // The footer is reached as the log button's parent. If the button moved into another container,
  // this would measure that container instead.
  const QWidget* footer = window->showLogButton()->parentWidget();
  const QRect before = footer->geometry();
  const QRect page = window->pageWidget()->geometry();
  // This check and its opposite after the start bracket the comparison. Without them the geometry
  // would match trivially if the button never appeared, or had been there from the beginning.
  ASSERT_TRUE(window->showLogButton()->isHidden());
  startSession();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  ASSERT_FALSE(window->showLogButton()->isHidden());
  EXPECT_EQ(footer->geometry(), before);
  EXPECT_EQ(window->pageWidget()->geometry(), page);
}

TEST_F(MainWindowTest, RegisteredRadioPageFromTheMenu) {
  WindowExtensions extensions;
  int built = 0;
  // The counter sits in the factory, so it tells how often the page is built, not how often it is
  // shown. The final count of 2 stands for the two visits; building the window must not call the
  // factory.
  extensions.pages[MonitorPage::survey] = [&built](PageContext&, QWidget* parent) {
    ++built;
    return new QLabel(QStringLiteral("survey content"), parent);
  };
  auto window = makeWindow(false, std::move(extensions));
  EXPECT_TRUE(window->menuAction(MonitorPage::survey)->isEnabled());
  EXPECT_FALSE(window->menuAction(MonitorPage::wifi)->isEnabled());

  window->pickerAction(MonitorPage::graphs)->trigger();
  window->menuAction(MonitorPage::survey)->trigger();
  EXPECT_EQ(window->page(), MonitorPage::survey);
  EXPECT_EQ(window->pagePicker()->text(), "Wi-Fi channel survey");
  EXPECT_TRUE(window->pickerAction(MonitorPage::survey)->isChecked());
  // A registered page arrives wrapped in a scroll area, so the label made by the factory is found
  // below the area's widget and is not the page widget itself.
  auto* area = qobject_cast<QScrollArea*>(window->pageWidget());
  ASSERT_TRUE(area);
  EXPECT_TRUE(area->widget()->findChild<QLabel*>());
  EXPECT_EQ(area->widget()->findChild<QLabel*>()->text(), "survey content");
  // Showing it again from elsewhere builds it afresh.
  window->pickerAction(MonitorPage::keypads)->trigger();
  window->menuAction(MonitorPage::survey)->trigger();
  EXPECT_EQ(built, 2);
}

TEST_F(MainWindowTest, SessionLifecycle) {
  auto window = makeWindow();
  QTest::mouseClick(window->startButton(), Qt::LeftButton);
  EXPECT_TRUE(monitor->running());
  EXPECT_EQ(window->statusText()->text(), "Monitoring");
  EXPECT_EQ(window->statusDot()->color(), SemanticColor::green);
  EXPECT_EQ(withoutAccessKey(window->startButton()->text()), "Stop session");
  EXPECT_TRUE(window->markButton()->isEnabled());
  // The window is never shown in this test, so isVisible would be false for every widget. isHidden
  // still tells a widget that was told to show itself from one that was not.
  EXPECT_FALSE(window->showLogButton()->isHidden());

  runtime.drain();
  runtime.releaseAll();
  // This guards the dereference below. The expected time goes through the same fixture clock that
  // the window was given as its formatter, so both sides format alike.
  ASSERT_TRUE(monitor->updated());
  EXPECT_FALSE(window->statusTime()->isHidden());
  EXPECT_EQ(window->statusSeparator()->text(), "·");
  EXPECT_EQ(window->statusTime()->text(), QString::fromStdString(clock.timeOfDay(*monitor->updated())));
  EXPECT_EQ(window->footerStatus()->text(), "Bluetooth on");

  QTest::mouseClick(window->startButton(), Qt::LeftButton);
  EXPECT_FALSE(monitor->running());
  EXPECT_EQ(window->statusText()->text(), "Session stopped");
  // Stopping does not bring back the launch state in full: the status time, hidden before the
  // first session, stays on show after the stop.
  EXPECT_FALSE(window->statusTime()->isHidden());
  EXPECT_EQ(withoutAccessKey(window->startButton()->text()), "Start monitoring");
  EXPECT_FALSE(window->markButton()->isEnabled());

  // The log stays within reach after the stop, and the callback has to receive exactly the path of
  // the last file the session created.
  QTest::mouseClick(window->showLogButton(), Qt::LeftButton);
  ASSERT_EQ(revealed.size(), 1u);
  EXPECT_EQ(revealed[0].string(), files.last().path);
}

// With a broker: the "Venue" page is listed, every change reaches the publisher with its fresh
// incidents, and the footer carries the link line. Without one, none of them is there.
TEST_F(MainWindowTest, TheVenuePageAndTheLinkLineComeWithABroker) {
  {
    // This window is destroyed at the end of the block, before the next one attaches to the same
    // monitor. Without a registered venue page the picker has no action for it at all, unlike the
    // radio pages, which are listed but disabled.
    auto plain = makeWindow();
    EXPECT_EQ(plain->pickerAction(MonitorPage::venue), nullptr);
    EXPECT_EQ(plain->linkStatus(), nullptr);
  }
  WindowExtensions extensions;
  extensions.pages[MonitorPage::venue] = [](PageContext&, QWidget* parent) {
    return new QLabel(QStringLiteral("venue content"), parent);
  };
  std::vector<std::string> handed;
  // Collects the kinds of the incidents that are fresh at each call. As it only appends, the first
  // and last entries show that both ends of the session were passed on, in order.
  extensions.engineChanged = [&] {
    for (const Incident& incident : monitor->freshIncidents()) handed.push_back(incident.kind);
  };
  bool trouble = true;
  // The line is worked out anew on each call from trouble, which is captured by reference.
  // Flipping the flag therefore changes nothing by itself; the click that stops the session is the
  // change after which the window shows the new text.
  extensions.linkLine = [&] {
    return LinkLine{trouble ? "MQTT: Lost the broker." : "MQTT: Connected.", trouble};
  };
  auto window = makeWindow(false, std::move(extensions));
  ASSERT_NE(window->pickerAction(MonitorPage::venue), nullptr);
  EXPECT_TRUE(window->pickerAction(MonitorPage::venue)->isEnabled());
  EXPECT_TRUE(actionTexts(window->pickerMenu()).contains("Venue"));
  window->pickerAction(MonitorPage::venue)->trigger();
  EXPECT_EQ(window->page(), MonitorPage::venue);
  EXPECT_EQ(window->pagePicker()->text(), "Venue");

  ASSERT_NE(window->linkStatus(), nullptr);
  EXPECT_EQ(window->linkStatus()->text(), "MQTT: Lost the broker.");
  QTest::mouseClick(window->startButton(), Qt::LeftButton);
  runtime.drain();
  runtime.releaseAll();
  trouble = false;
  QTest::mouseClick(window->startButton(), Qt::LeftButton);
  EXPECT_EQ(window->linkStatus()->text(), "MQTT: Connected.");
  ASSERT_FALSE(handed.empty());
  EXPECT_EQ(handed.front(), "Session started");
  EXPECT_EQ(handed.back(), "Session stopped");
}

TEST_F(MainWindowTest, LogErrorReplacesTheRadioStatusInOrange) {
  // The failure is armed before the session starts, so that the start itself runs into it.
  files.failCreate("Disk full.");
  auto window = makeWindow();
  startSession();
  EXPECT_EQ(window->footerStatus()->text(), "Session log unavailable. Disk full.");
  // textColorOf is given the label too, so the expected orange is resolved for this very widget
  // and not written down as a fixed value.
  EXPECT_EQ(window->footerStatus()->palette().color(QPalette::WindowText),
            textColorOf(SemanticColor::orange, window->footerStatus()));
  // Without a log file there is nothing to reveal, so the button stays hidden although a session
  // was started.
  EXPECT_TRUE(window->showLogButton()->isHidden());
}

TEST_F(MainWindowTest, SimulatedModeSaysSo) {
  auto window = makeWindow(true);
  EXPECT_EQ(window->windowTitle(), "Veltrow — simulated radios");
  ASSERT_TRUE(window->simulatedNote());
  EXPECT_EQ(window->simulatedNote()->text(), "Simulated radios");
  EXPECT_FALSE(window->simulatedNote()->toolTip().isEmpty());
}

// The note needs both simulated mode and a preference store. The first two windows each lack one
// of these and show none.
TEST_F(MainWindowTest, TheDemoNoteComesOnceOnTheFirstSimulatedStart) {
  MemoryPreferences remembered;
  // Builds a new set for each window, because makeWindow moves its extensions into the window. All
  // the sets point at the same store, which is what carries over from one window to the next.
  const auto withPreferences = [&] {
    WindowExtensions extensions;
    extensions.preferences = &remembered;
    return extensions;
  };
  EXPECT_EQ(makeWindow(false, withPreferences())->demoNote(), nullptr);
  EXPECT_EQ(makeWindow(true)->demoNote(), nullptr);  // nowhere to remember it

  auto first = makeWindow(true, withPreferences());
  ASSERT_TRUE(first->demoNote());
  EXPECT_EQ(first->demoNote()->text(),
            "A demo: the keypads, Bluetooth and Wi-Fi are simulated and the scenario acts by "
            "itself. Your own actions work too.");
  // The first showing costs one write. The count is still 1 after the next window, so a suppressed
  // note is not recorded a second time.
  EXPECT_EQ(remembered.writes(), 1);
  first.reset();
  EXPECT_EQ(makeWindow(true, withPreferences())->demoNote(), nullptr);
  EXPECT_EQ(remembered.writes(), 1);
}

TEST_F(MainWindowTest, ClosingTheWindowStopsTheSession) {
  auto window = makeWindow();
  window->show();
  startSession();
  ASSERT_TRUE(monitor->running());
  // close has to stop the session by itself: the window object still exists here, so its
  // destructor, which is tested further down, has not run.
  window->close();
  EXPECT_FALSE(monitor->running());
  // Events are kept newest first, so the front entry is the stop and not the start.
  EXPECT_EQ(monitor->events().front().kind, "Session stopped");

  // Destroying a window whose session runs stops it as well, once.
  auto second = makeWindow();
  startSession();
  second.reset();
  EXPECT_FALSE(monitor->running());
  // The engine's change handler no longer points at the destroyed window.
  startSession();
  EXPECT_TRUE(monitor->running());
}

TEST_F(MainWindowTest, MarkPositionSheet) {
  auto window = makeWindow();
  window->show();
  startSession();
  QTest::mouseClick(window->markButton(), Qt::LeftButton);
  ASSERT_EQ(window->sheet(), Sheet::position);
  auto* sheet = qobject_cast<MarkPositionSheet*>(window->sheetDialog());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
  EXPECT_EQ(sheet->field()->text(), "");
  EXPECT_EQ(sheet->field()->placeholderText(), "e.g. Town hall, front table");
  EXPECT_FALSE(sheet->markButton()->isEnabled());

  // Three spaces make the field non-empty, yet the button stays disabled: what counts is the text
  // without surrounding blanks.
  QTest::keyClicks(sheet->field(), "   ");
  EXPECT_FALSE(sheet->markButton()->isEnabled());
  QTest::keyClick(sheet->field(), Qt::Key_Return);  // the disabled default button does nothing
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(monitor->location(), "");

  // These keys follow the three spaces already typed, so the field now has blanks on both sides of
  // the words. The stored position is the trimmed "Front table".
  QTest::keyClicks(sheet->field(), "Front table ");
  EXPECT_TRUE(sheet->markButton()->isEnabled());
  QTest::keyClick(sheet->field(), Qt::Key_Return);
  EXPECT_EQ(monitor->location(), "Front table");
  EXPECT_FALSE(window->sheet());
  EXPECT_EQ(window->positionLabel()->text(), "Front table");

  // A new sheet starts empty; Escape only closes it.
  QTest::mouseClick(window->markButton(), Qt::LeftButton);
  // The dialog has to be fetched again, since the earlier pointer belongs to the sheet that was
  // closed by marking.
  sheet = qobject_cast<MarkPositionSheet*>(window->sheetDialog());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->field()->text(), "");
  QTest::keyClicks(sheet->field(), "Back row");
  QTest::keyClick(sheet->field(), Qt::Key_Escape);
  EXPECT_FALSE(window->sheet());
  EXPECT_EQ(monitor->location(), "Front table");
}

TEST_F(MainWindowTest, KeypadRowsOpenDetailsOrAssignment) {
  // Slot 2 is assigned and slot 1 is left free, so the same kind of click opens details for one
  // row and the assignment sheet for the other.
  assignPad(2, "C4:7C:8D:6A:11:02", "Judge pad", "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0");
  WindowExtensions extensions;
  int assignOpened = 0;
  std::optional<DeviceSelection> shown;
  extensions.assignSheet = [&assignOpened](PageContext&, QWidget* parent) {
    ++assignOpened;
    return new QDialog(parent);
  };
  // The selection is copied out, because the reference is only known to be good during the call.
  extensions.deviceDetails = [&shown](PageContext&, const DeviceSelection& selection,
                                      QWidget* parent) {
    shown = selection;
    return new QDialog(parent);
  };
  auto window = makeWindow(false, std::move(extensions));
  window->show();
  auto* page = qobject_cast<KeypadsPage*>(window->pageWidget());
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->assignButton()->isEnabled());

  QTest::mouseClick(page->row(2), Qt::LeftButton);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->pairedID, "C4:7C:8D:6A:11:02");
  EXPECT_EQ(shown->beaconID, "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0");
  EXPECT_EQ(shown->name, "C4:7C:8D:6A:11:02 · Judge pad");
  // The window's own selection has to equal the one handed to the factory, as both describe the
  // keypad whose details are open.
  EXPECT_EQ(window->deviceSelection(), shown);
  ASSERT_TRUE(window->detailsDialog());
  // The factory returned a plain dialog, which is not modal by default, so the modality seen here
  // was set by the window.
  EXPECT_EQ(window->detailsDialog()->windowModality(), Qt::WindowModal);
  window->detailsDialog()->reject();
  // The selection lasts as long as its dialog: rejecting the dialog clears it, just as rejecting a
  // sheet empties sheet() below.
  EXPECT_FALSE(window->deviceSelection());

  QTest::mouseClick(page->row(1), Qt::LeftButton);
  EXPECT_EQ(assignOpened, 1);
  EXPECT_EQ(window->sheet(), Sheet::assign);
  window->sheetDialog()->reject();
  EXPECT_FALSE(window->sheet());
  QTest::mouseClick(page->assignButton(), Qt::LeftButton);
  EXPECT_EQ(assignOpened, 2);
}

// With no assignSheet factory the button is disabled. A row cannot be disabled in the same way
// here: a click on the unassigned row 1 is simply left without effect.
TEST_F(MainWindowTest, WithoutSheetsBuiltTheirButtonsAreInert) {
  auto window = makeWindow();
  auto* page = qobject_cast<KeypadsPage*>(window->pageWidget());
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->assignButton()->isEnabled());
  QTest::mouseClick(page->row(1), Qt::LeftButton);
  EXPECT_FALSE(window->sheet());
}

}  // namespace
}  // namespace veltrow

namespace veltrow {
namespace {

// Plays nothing and notes each sound in order, so that a test can compare the whole sequence. One
// sound too many fails the comparison just as a missing one does.
class RecordingSound final : public SoundPlayer {
 public:
  void play(AlertSound sound) override { played.push_back(sound); }
  std::vector<AlertSound> played;
};

// Adds alerts that run on the fixture's runtime and clock and play through the recording player.
// The windows made here receive the alerts and the preferences by pointer, so tests can read both
// directly after acting on the window.
class AlertWindowTest : public testing::EngineFixture {
 protected:
  AlertWindowTest() : alerts(runtime, clock, nullptr, &sound) {}

  std::unique_ptr<MainWindow> makeWindow() {
    WindowExtensions extensions;
    extensions.timeFormatter = &clock;
    extensions.alerts = &alerts;
    extensions.preferences = &preferences;
    extensions.reveal = [](const std::filesystem::path&) {};
    return std::make_unique<MainWindow>(*monitor, runtime, "/fake/Veltrow/Sessions", false,
                                        std::move(extensions));
  }

  // Has to stay above alerts, which is constructed with its address. Members are built in this
  // order and destroyed in reverse, so the player exists before its user and outlives it.
  RecordingSound sound;
  Alerts alerts;
};

TEST_F(AlertWindowTest, ADropShowsTheBannerOnEveryPageUntilAcknowledged) {
  auto window = makeWindow();
  ASSERT_NE(window->alertBanner(), nullptr);
  EXPECT_TRUE(window->alertBanner()->isHidden());
  assignPad(2, "AA:BB:CC:DD:EE:02");
  // The pad is reported as connected first, because a drop is a change between two samples. The
  // report is then edited in place, and nextSample makes the engine see the difference.
  report.devices = {{"AA:BB:CC:DD:EE:02", "Pad", true, -58}};
  startSession();
  report.devices[0].connected = false;
  nextSample();
  EXPECT_FALSE(window->alertBanner()->isHidden());
  EXPECT_TRUE(window->alertBanner()->critical());
  EXPECT_EQ(window->alertBanner()->text()->text(),
            QString::fromStdString("Keypad 2 dropped at " + clock.timeOfDay(runtime.now())));
  // One alert alone needs no number beside it, so the count stays hidden.
  EXPECT_TRUE(window->alertBanner()->count()->isHidden());
  EXPECT_EQ(sound.played, std::vector<AlertSound>{AlertSound::drop});
  window->showPage(MonitorPage::log);
  EXPECT_FALSE(window->alertBanner()->isHidden()) << "above every page";

  window->alertBanner()->acknowledgeButton()->click();
  EXPECT_TRUE(window->alertBanner()->isHidden());
  EXPECT_TRUE(alerts.banner().empty());
  // The window was never shown, so it cannot have been active. The single drop asks for attention
  // once, and neither changing the page nor acknowledging adds to that.
  EXPECT_EQ(window->attentionRequests(), 1) << "the window was not active at the drop";
}

// An outlet of the session's list: what it saw, and a problem to report.
class RecordingOutlet final : public IncidentOutlet {
 public:
  // The kinds from successive calls add up in seen, so a test can look for an early and a late
  // incident in one go.
  void observe(const Monitor& monitor) override {
    for (const Incident& incident : monitor.freshIncidents()) seen.push_back(incident.kind);
  }
  std::string finish(std::chrono::milliseconds) override { return ""; }
  std::string problem() const override { return trouble; }
  std::vector<std::string> seen;
  std::string trouble;
};

TEST_F(AlertWindowTest, TheWindowWalksTheOutletListAndShowsTheirProblems) {
  OutletList outlets;
  // The list takes ownership, and the reference it returns gives the test access to the stored
  // outlet for as long as the list exists.
  RecordingOutlet& outlet = outlets.add(std::make_unique<RecordingOutlet>());
  WindowExtensions extensions;
  extensions.timeFormatter = &clock;
  extensions.outlets = &outlets;
  extensions.reveal = [](const std::filesystem::path&) {};
  auto window = std::make_unique<MainWindow>(*monitor, runtime, "/fake/Veltrow/Sessions", false,
                                             std::move(extensions));
  ASSERT_NE(window->outletStatus(), nullptr);
  // With an outlet list the label exists from the start, but it stays hidden as long as no outlet
  // has a problem to report.
  EXPECT_TRUE(window->outletStatus()->isHidden());
  assignPad(2, "AA:BB:CC:DD:EE:02");
  report.devices = {{"AA:BB:CC:DD:EE:02", "Pad", true, -58}};
  // Setting the text notifies nobody. The window picks it up from problem() while it handles the
  // engine changes that follow.
  outlet.trouble = "Notifications: 3 were dropped while the notification service was slow.";
  startSession();
  report.devices[0].connected = false;
  nextSample();
  // The entries are searched for and not compared as a whole list, since other incidents may lie
  // between them.
  EXPECT_NE(std::find(outlet.seen.begin(), outlet.seen.end(), "Session started"), outlet.seen.end());
  EXPECT_NE(std::find(outlet.seen.begin(), outlet.seen.end(), "Disconnected"), outlet.seen.end());
  EXPECT_FALSE(window->outletStatus()->isHidden());
  EXPECT_EQ(window->outletStatus()->text().toStdString(), outlet.trouble);
}

TEST_F(AlertWindowTest, ReportMissedPressLogsTheChosenKeypadWithItsNote) {
  auto window = makeWindow();
  assignPad(3, "AA:BB:CC:DD:EE:03");
  EXPECT_FALSE(window->missedPressAction()->isEnabled()) << "only while monitoring";
  EXPECT_EQ(window->missedPressAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
  report.devices = {{"AA:BB:CC:DD:EE:03", "Pad", true, -58}};
  startSession();
  EXPECT_TRUE(window->missedPressAction()->isEnabled());
  monitor->markPosition("Stage");

  // The argument preselects the slot in the sheet. The menu action used further down passes none,
  // so the test picks an entry itself.
  window->reportMissedPress(3);
  auto* sheet = qobject_cast<MissedPressSheet*>(window->sheetDialog());
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(window->sheet(), Sheet::missedPress);
  // Keypad 3 is the sole assigned slot, so it comes first and the entry for an unknown keypad
  // follows at index 1. The slot number is held as item data and does not depend on the index.
  EXPECT_EQ(sheet->slotField()->count(), 2) << "the assigned slot and Unknown keypad";
  EXPECT_EQ(sheet->slotField()->currentData().toInt(), 3);
  EXPECT_EQ(sheet->slotField()->itemText(1), "Unknown keypad");
  sheet->noteField()->setText(QStringLiteral("judge 4"));
  sheet->reportButton()->click();
  QApplication::processEvents();
  EXPECT_FALSE(window->sheet().has_value());
  ASSERT_FALSE(monitor->events().empty());
  EXPECT_EQ(monitor->events().front().knownKind, IncidentKind::missedPressReported);
  // The slot's label and the note are joined by a middle dot. Without a note the detail is the
  // label alone, as the second report shows.
  EXPECT_EQ(monitor->events().front().detail, "Keypad 3 \u00B7 judge 4");
  EXPECT_EQ(monitor->events().front().location, "Stage");

  window->missedPressAction()->trigger();
  sheet = qobject_cast<MissedPressSheet*>(window->sheetDialog());
  ASSERT_NE(sheet, nullptr);
  sheet->slotField()->setCurrentIndex(1);
  sheet->reportButton()->click();
  EXPECT_EQ(monitor->events().front().detail, "Unknown keypad");
  // The tally of a position is keyed by slot, with 0 for an unknown keypad. One report of each
  // kind gives {0: 1, 3: 1}, both under "Stage" because that position was marked before either
  // report.
  EXPECT_EQ(monitor->positions().at("Stage").missedPresses, (std::map<int, int>{{0, 1}, {3, 1}}));
}

TEST_F(AlertWindowTest, AKeypadRowsMenuAndTheNotificationsShowReachTheirTargets) {
  auto window = makeWindow();
  assignPad(4, "AA:BB:CC:DD:EE:04");
  report.devices = {{"AA:BB:CC:DD:EE:04", "Pad", true, -58}};
  startSession();
  auto* page = qobject_cast<KeypadsPage*>(window->pageWidget());
  ASSERT_NE(page, nullptr);
  // The row's signal is emitted directly instead of opening its menu. What is tested is the way
  // from the signal to a sheet with that row's slot preselected.
  Q_EMIT page->row(4)->missedPressRequested();
  auto* sheet = qobject_cast<MissedPressSheet*>(window->sheetDialog());
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->slotField()->currentData().toInt(), 4);
  sheet->reject();
  QApplication::processEvents();

  // The window leaves the keypads page first, so that showKeypads has something to change.
  window->showPage(MonitorPage::log);
  window->showKeypads();
  EXPECT_EQ(window->page(), MonitorPage::keypads);
}

TEST_F(AlertWindowTest, AlertSettingsAreSavedAndApplied) {
  auto window = makeWindow();
  // Built directly on top of the window, not opened through it. Saving has to reach three places,
  // the alerts, the monitor's thresholds and the stored preferences, and each is checked at the
  // end.
  AlertSettingsSheet sheet(alerts, *monitor, preferences, window.get());
  EXPECT_TRUE(sheet.notifyField()->isChecked());
  EXPECT_EQ(sheet.soundField()->currentIndex(), 1);
  EXPECT_EQ(sheet.weakField()->value(), -85);
  EXPECT_EQ(sheet.recoveredField()->value(), -80);
  // Warning and recovery are now both -80, and equal is not enough: recovery has to be strictly
  // higher. With the warning at -90 recovery lies 10 above it, and the click on Save below takes
  // effect.
  sheet.weakField()->setValue(-80);
  EXPECT_FALSE(sheet.saveButton()->isEnabled()) << "recovery must lie above the warning";
  sheet.weakField()->setValue(-90);
  EXPECT_EQ(sheet.fallField()->value(), 12);
  sheet.fallField()->setValue(18);
  sheet.notifyField()->setChecked(false);
  sheet.soundField()->setCurrentIndex(2);
  sheet.saveButton()->click();
  EXPECT_EQ(alerts.settings(), (AlertSettings{false, SoundMode::repeat}));
  // The warning -90, the recovery -80 and the fall 18 match the fields above; 3 is a value this
  // test never sets.
  EXPECT_EQ(monitor->warnings().thresholds(), (WeakSignalThresholds{-90, -80, 3, 18}));
  // Loading afresh from the store shows that the values were written and not merely applied to the
  // running objects.
  const AlertPreferences stored = AlertPreferences::load(preferences);
  EXPECT_EQ(stored.alerts, alerts.settings());
  EXPECT_EQ(stored.weakSignal, (WeakSignalThresholds{-90, -80, 3, 18}));
}

}  // namespace
}  // namespace veltrow

namespace veltrow {
namespace {

class DesktopConventionsTest : public testing::EngineFixture {
 protected:
  // Alerts and preferences are left to the caller, so each test takes in just what it needs. Clock
  // and reveal are always replaced, the latter by a callback that does nothing.
  std::unique_ptr<MainWindow> makeWindow(WindowExtensions extensions = {}) {
    extensions.timeFormatter = &clock;
    extensions.reveal = [](const std::filesystem::path&) {};
    return std::make_unique<MainWindow>(*monitor, runtime, "/fake/Veltrow/Sessions", false,
                                        std::move(extensions));
  }
};

QString shown(const QString& text) { return withoutAccessKey(text); }

TEST_F(DesktopConventionsTest, EveryMenuAndButtonHasItsOwnAccessKey) {
  WindowExtensions extensions;
  Alerts alerts(runtime, clock, nullptr, nullptr, false);
  extensions.alerts = &alerts;
  extensions.preferences = &preferences;
  auto window = makeWindow(std::move(extensions));
  window->show();
  startSession();
  QStringList barKeys;
  for (QAction* menu : window->menuBar()->actions()) {
    const QString text = menu->text();
    // The letter after the ampersand is the access key: for "&File" the index is 0 and the key
    // "f". Letters are lowered before comparing, because Alt with a letter ignores case.
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    ASSERT_GE(at, 0) << "menu without an access key: " << text.toStdString();
    barKeys << text.mid(at + 1, 1).toLower();
    // Starts empty for each menu: a letter has to be unique within its own menu but may return in
    // another one.
    QStringList keys;
    for (QAction* action : menu->menu()->actions()) {
      if (action->isSeparator()) continue;
      const qsizetype key = action->text().indexOf(QLatin1Char('&'));
      ASSERT_GE(key, 0) << "no access key: " << action->text().toStdString();
      const QString letter = action->text().mid(key + 1, 1).toLower();
      EXPECT_FALSE(keys.contains(letter)) << action->text().toStdString();
      keys << letter;
    }
  }
  EXPECT_EQ(barKeys, (QStringList{"f", "r", "a", "h"}));
  // The window's own buttons, and the picker's label: none takes a menu's key or another's.
  QStringList windowKeys = barKeys;
  // windowKeys begins with the bar's f, r, a and h and grows with each button. Sharing a letter
  // would make the shortcut ambiguous, and Qt presses no button for an ambiguous one.
  for (QWidget* widget : {static_cast<QWidget*>(window->startButton()),
                          static_cast<QWidget*>(window->markButton()),
                          static_cast<QWidget*>(window->showLogButton())}) {
    const QString text = static_cast<QPushButton*>(widget)->text();
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    ASSERT_GE(at, 0) << text.toStdString();
    const QString letter = text.mid(at + 1, 1).toLower();
    EXPECT_FALSE(windowKeys.contains(letter)) << text.toStdString();
    windowKeys << letter;
  }
  // For buttons on the page only the presence of a marker is checked. Those that would not be seen
  // with the window open are skipped, since their keys cannot be used.
  for (QPushButton* button : window->pageWidget()->findChildren<QPushButton*>()) {
    if (!button->isVisibleTo(window.get())) continue;
    EXPECT_TRUE(button->text().contains(QLatin1Char('&'))) << button->text().toStdString();
  }
  EXPECT_EQ(shown(window->markButton()->text()), "Mark position");
  // Alt+M presses "Mark position".
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  ASSERT_TRUE(window->markButton()->isEnabled());
  QTest::keySequence(window.get(), QKeySequence(Qt::ALT | Qt::Key_M));
  // A mnemonic presses its button as a click would be seen: after a short animation.
  QTRY_VERIFY(window->sheet().has_value());
  EXPECT_EQ(window->sheet(), Sheet::position);
}

TEST_F(DesktopConventionsTest, QuitAsksOnlyWhileASessionRecords) {
  auto window = makeWindow();
  window->show();
  EXPECT_EQ(window->quitAction()->shortcut(), QKeySequence(QKeySequence::Quit));
  window->quitAction()->trigger();
  // Nothing is being recorded yet, so quitting closes the window at once and no question is
  // created.
  EXPECT_EQ(window->quitQuestion(), nullptr);
  EXPECT_FALSE(window->isVisible());

  window->show();
  startSession();
  window->quitAction()->trigger();
  // The question does not block: trigger returns while it is open, with the window visible and the
  // session running. That is what lets the test reach its buttons.
  QMessageBox* question = window->quitQuestion();
  ASSERT_NE(question, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(monitor->running());
  // The default keeps recording.
  ASSERT_NE(question->defaultButton(), nullptr);
  EXPECT_EQ(shown(question->defaultButton()->text()), "Keep Recording");
  question->defaultButton()->click();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(monitor->running());

  window->quitAction()->trigger();
  // The box is fetched again because the first one has been answered, and its pointer may no
  // longer be good.
  question = window->quitQuestion();
  ASSERT_NE(question, nullptr);
  for (QAbstractButton* button : question->buttons()) {
    // The button is recognised by its text without the access key marker. If no text matched,
    // nothing would be clicked and the checks below would fail.
    if (shown(button->text()) == "Stop and Quit") button->click();
  }
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(monitor->running());
}

TEST_F(DesktopConventionsTest, TheWindowKeepsItsSizeAndPlaceBetweenRuns) {
  WindowExtensions extensions;
  extensions.preferences = &preferences;
  {
    // Passed as a copy, not moved, because the second window needs the same extensions and with
    // them the same preferences.
    auto window = makeWindow(extensions);
    // Nothing has been saved at this point, so restoring has to leave the default size of 970 by
    // 720 in place.
    window->restoreSavedGeometry();
    window->show();
    EXPECT_EQ(window->size(), QSize(970, 720));
    // Width and height both differ from the default, one larger and one smaller, so the second
    // window cannot pass by falling back to 970 by 720.
    window->resize(1100, 690);
    window->close();
  }
  EXPECT_TRUE(preferences.data("windowGeometry.v1").has_value());
  auto again = makeWindow(extensions);
  again->restoreSavedGeometry();
  again->show();
  EXPECT_EQ(again->size(), QSize(1100, 690));
}

TEST_F(DesktopConventionsTest, HelpOpensTheManualAndAboutNamesTheReleaseLicenceAndLinks) {
  std::vector<std::string> opened;
  bool viewer = false;
  WindowExtensions extensions;
  // The result tells the window whether the address could be opened. While viewer is false a man:
  // address fails and an https: one succeeds, which sends the window on to its fallback.
  extensions.openUrl = [&](const std::string& url) {
    opened.push_back(url);
    return viewer || url.starts_with("https:");
  };
  auto window = makeWindow(std::move(extensions));
  window->show();
  EXPECT_EQ(window->manualAction()->shortcut(), QKeySequence(QKeySequence::HelpContents));
  window->manualAction()->trigger();
  // Without a help viewer for man pages, the README (installed or online) instead.
  ASSERT_GE(opened.size(), 2u);
  // Only the first and the last attempt are fixed. Other places for the README may be tried in
  // between, so the list can be longer than two.
  EXPECT_EQ(opened.front(), "man:veltrow(1)");
  EXPECT_TRUE(opened.back() == "https://veltrow.org/manual/" || opened.back().ends_with("README.md"))
      << opened.back();
  opened.clear();
  viewer = true;
  window->manualAction()->trigger();
  EXPECT_EQ(opened, (std::vector<std::string>{"man:veltrow(1)"}));

  // The About text shows the application's version, so it has to be set before the box is built.
  QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
  window->aboutAction()->trigger();
  auto* about = window->findChild<QMessageBox*>(QStringLiteral("about"));
  ASSERT_NE(about, nullptr);
  const QString text = about->text();
  for (const char* part : {"Veltrow 0.1.0", "Proprietary", "https://veltrow.org/",
                           "https://veltrow.org/bugs/"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << " in " << text.toStdString();
  }
  about->close();
}

// 1280×720 at 125 % leaves about 1024×512 for the window; its content scrolls, it does not.
TEST_F(DesktopConventionsTest, TheWindowFitsASmallScreenAndShowsSixSlotsAt1280By720) {
  WindowExtensions extensions;
  Alerts alerts(runtime, clock, nullptr, nullptr, false);
  extensions.alerts = &alerts;
  auto window = makeWindow(std::move(extensions));
  window->show();
  // minimumSizeHint is what the layout asks for and minimumSize what was set explicitly. Taking
  // the larger of the two in each direction gives a bound that covers both.
  const QSize smallest = window->minimumSizeHint().expandedTo(window->minimumSize());
  EXPECT_LE(smallest.width(), 1024);
  // That leaves 475 for the height of the content.
  EXPECT_LE(smallest.height(), 512 - 37);  // less a title bar
  window->resize(1280, 720);
  for (int id = 1; id <= 6; ++id) {
    const std::string address = "AA:BB:CC:DD:EE:0" + std::to_string(id);
    assignPad(id, address);
    report.devices.push_back({address, "Pad", true, -58});
  }
  startSession();
  // A drop raises the banner, the tallest the page above the rows gets.
  report.devices[0].connected = false;
  nextSample();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  ASSERT_TRUE(window->alertBanner()->isVisible());
  auto* page = qobject_cast<KeypadsPage*>(window->pageWidget());
  ASSERT_NE(page, nullptr);
  const auto* area = page->findChild<QScrollArea*>();
  ASSERT_NE(area, nullptr);
  // The viewport and the rows are both mapped into window coordinates. A row's own position is
  // relative to its parent, so the two rectangles could not be compared otherwise.
  const QRect viewport(area->viewport()->mapTo(window.get(), QPoint(0, 0)), area->viewport()->size());
  int rows = 0;
  for (QWidget* row : area->widget()->findChildren<QWidget*>()) {
    // inherits compares class names at run time, so renaming the row class would skip every row
    // without a build error. The count of 6 at the end catches that.
    if (!row->inherits("veltrow::KeypadRowWidget")) continue;
    ++rows;
    const QRect place(row->mapTo(window.get(), QPoint(0, 0)), row->size());
    EXPECT_TRUE(viewport.contains(place)) << "row " << rows << " is cut off";
  }
  EXPECT_EQ(rows, 6);
}

}  // namespace
}  // namespace veltrow

namespace veltrow {
namespace {

class KeyboardTest : public testing::EngineFixture {};

// Every widget Tab reaches draws a difference while it has the focus.
TEST_F(KeyboardTest, EveryTabStopShowsItsFocus) {
  WindowExtensions extensions;
  extensions.timeFormatter = &clock;
  extensions.reveal = [](const std::filesystem::path&) {};
  Alerts alerts(runtime, clock, nullptr, nullptr, false);
  extensions.alerts = &alerts;
  MainWindow window(*monitor, runtime, "/fake/Veltrow/Sessions", false, std::move(extensions));
  assignPad(1, "AA:BB:CC:DD:EE:01");
  report.devices = {{"AA:BB:CC:DD:EE:01", "Pad", true, -58}};
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  startSession();
  report.devices[0].connected = false;
  nextSample();  // the banner and its button
  for (MonitorPage page : {MonitorPage::keypads, MonitorPage::graphs, MonitorPage::positions,
                           MonitorPage::log}) {
    window.showPage(page);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    // Each page's walk begins at the start button, which is outside the page, so it does not
    // depend on what had the focus before.
    window.startButton()->setFocus(Qt::TabFocusReason);
    std::set<QWidget*> seen;
    // The Tab chain is a ring. The walk ends at the first widget met twice, or when nothing has
    // the focus any more.
    for (QWidget* w = QApplication::focusWidget(); w && !seen.contains(w);
         w = QApplication::focusWidget()) {
      seen.insert(w);
      const QImage focused = w->grab().toImage();
      // The same widget is drawn with and without the focus, so the focus is what sets the
      // pictures apart. It has to be given back afterwards, because Tab moves on from the widget
      // that holds it.
      w->clearFocus();
      for (int i = 0; i < 2; ++i) QApplication::processEvents();
      const QImage unfocused = w->grab().toImage();
      EXPECT_NE(focused, unfocused) << "no visible focus on " << w->metaObject()->className()
                                    << " \"" << w->objectName().toStdString() << "\" "
                                    << w->accessibleName().toStdString() << " on page "
                                    << static_cast<int>(page);
      w->setFocus(Qt::TabFocusReason);
      QTest::keyClick(w, Qt::Key_Tab);
      for (int i = 0; i < 2; ++i) QApplication::processEvents();
    }
    // Guards against a walk that ends almost at once and passes with hardly anything compared.
    EXPECT_GE(seen.size(), 3u);
  }
}

}  // namespace
}  // namespace veltrow

namespace veltrow {
namespace {

class ReturnKeyTest : public testing::EngineFixture {};

// Return presses the default button, also while it has the focus itself.
TEST_F(ReturnKeyTest, ReturnPressesTheFocusedDefaultButtonOfEverySheet) {
  WindowExtensions extensions;
  extensions.timeFormatter = &clock;
  extensions.reveal = [](const std::filesystem::path&) {};
  MainWindow window(*monitor, runtime, "/fake/Veltrow/Sessions", false, std::move(extensions));
  window.show();
  startSession();
  for (Sheet sheet : {Sheet::position, Sheet::missedPress}) {
    window.openSheet(sheet);
    QDialog* dialog = window.sheetDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // The position sheet keeps its default button disabled while its field is blank, so some text
    // comes first. It becomes the location checked after the loop.
    if (auto* field = dialog->findChild<QLineEdit*>()) QTest::keyClicks(field, "Stage left");
    QPushButton* chosen = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      if (button->isDefault()) chosen = button;
    }
    ASSERT_NE(chosen, nullptr) << static_cast<int>(sheet);
    ASSERT_TRUE(chosen->isEnabled());
    chosen->setFocus(Qt::TabFocusReason);
    // Both a button and its dialog can react to Return. The spy counts clicks on the button itself
    // and so also catches a press that is carried out twice.
    QSignalSpy clicked(chosen, &QPushButton::clicked);
    QTest::keyClick(chosen, Qt::Key_Return);
    QTRY_COMPARE(clicked.count(), 1);
    // The next sheet is opened only once this one is gone, so that sheetDialog cannot return the
    // old dialog in the next round.
    QTRY_VERIFY(!window.sheet().has_value());
  }
  EXPECT_EQ(monitor->location(), "Stage left");

  // The window's default action, the start/stop control.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.startButton()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(window.startButton(), Qt::Key_Return);
  EXPECT_FALSE(monitor->running());
  window.markButton()->setFocus(Qt::TabFocusReason);
  window.startButton()->setFocus(Qt::TabFocusReason);
  // Return and the number pad's Enter are different key codes, and both have to work. The first
  // press stopped the running session, so this one starts a new one.
  QTest::keyClick(window.startButton(), Qt::Key_Enter);
  EXPECT_TRUE(monitor->running());
}

}  // namespace
}  // namespace veltrow

namespace veltrow {
namespace {

class SheetKeysTest : public testing::EngineFixture {};

// In each sheet every button and every field's label has an access key of its own.
TEST_F(SheetKeysTest, EverySheetGivesEachButtonAndFieldItsOwnKey) {
  WindowExtensions extensions;
  extensions.timeFormatter = &clock;
  extensions.reveal = [](const std::filesystem::path&) {};
  Alerts alerts(runtime, clock, nullptr, nullptr, false);
  extensions.alerts = &alerts;
  extensions.preferences = &preferences;
  MainWindow window(*monitor, runtime, "/fake/Veltrow/Sessions", false, std::move(extensions));
  window.show();
  startSession();
  // A failed ASSERT inside a lambda leaves the lambda and not the test, so a missing key in one
  // sheet does not keep the others from being checked. The name tells them apart in the output.
  const auto check = [](QDialog* dialog, const char* name) {
    ASSERT_NE(dialog, nullptr) << name;
    QStringList keys;
    QStringList texts;
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) texts << button->text();
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      // In Qt a label's access key moves the focus to its buddy. Labels without one are plain text
      // and need no key.
      if (label->buddy()) texts << label->text();
    }
    // Without a lower bound, a dialog in which no button or label was found would pass unchecked.
    EXPECT_GE(texts.size(), 2) << name;
    for (const QString& text : texts) {
      const qsizetype at = text.indexOf(QLatin1Char('&'));
      ASSERT_GE(at, 0) << name << ": no access key on " << text.toStdString();
      const QString key = text.mid(at + 1, 1).toLower();
      EXPECT_FALSE(keys.contains(key)) << name << ": " << text.toStdString();
      keys << key;
    }
  };
  window.openSheet(Sheet::position);
  check(window.sheetDialog(), "position");
  window.sheetDialog()->reject();
  QApplication::processEvents();
  window.openSheet(Sheet::missedPress);
  check(window.sheetDialog(), "missed press");
  window.sheetDialog()->reject();
  QApplication::processEvents();
  for (QAction* menu : window.menuBar()->actions()) {
    for (QAction* action : menu->menu()->actions()) {
      // This sheet is reached through its menu entry, recognised by the text without the marker.
      // The text ends in the single ellipsis character, not in three dots.
      if (withoutAccessKey(action->text()) == "Alert settings\u2026") action->trigger();
    }
  }
  check(window.findChild<AlertSettingsSheet*>(), "alert settings");
}

}  // namespace
}  // namespace veltrow

namespace veltrow {
namespace {

class StartClaimTest : public testing::EngineFixture {};

// The window asks before each start (another monitor may record into the folder) and says
// when it has stopped.
TEST_F(StartClaimTest, ARefusedStartShowsWhyAndAStopReleases) {
  std::string refusal = "Another monitor already records into \u201C/s\u201D: veltrow-cli monitor "
                        "(process 42). Stop it first.";
  int asked = 0;
  int released = 0;
  WindowExtensions extensions;
  extensions.timeFormatter = &clock;
  extensions.reveal = [](const std::filesystem::path&) {};
  // The returned text decides: one with content refuses the start and is shown to the user, an
  // empty one lets it go ahead. It is read from refusal on each call, so clearing that string
  // later is enough to allow the second start.
  extensions.beforeStart = [&] {
    ++asked;
    return refusal;
  };
  extensions.afterStop = [&] { ++released; };
  MainWindow window(*monitor, runtime, "/fake/Veltrow/Sessions", false, std::move(extensions));
  window.show();
  window.startButton()->click();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(monitor->running());
  auto* box = window.findChild<QMessageBox*>(QStringLiteral("startRefused"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text().toStdString(), refusal);
  box->close();

  refusal.clear();
  // Counted anew, so that a release made around the refused start cannot be taken for one during
  // the session below.
  released = 0;
  window.startButton()->click();
  runtime.drain();
  EXPECT_TRUE(monitor->running());
  EXPECT_EQ(released, 0) << "released while recording";
  window.startButton()->click();
  runtime.drain();
  EXPECT_FALSE(monitor->running());
  // At least one release is required and not exactly one, so repeated calls after a stop are
  // accepted.
  EXPECT_GE(released, 1);
}

}  // namespace
}  // namespace veltrow
