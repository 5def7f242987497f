/*
 * Drives the keypad assignment sheet inside a real main window, with fake input devices, a fake
 * device report and fake Bluetooth centrals from the fixture. A test prepares those fakes, opens
 * the sheet from the keypads page, then clicks buttons or emits widget signals and looks at the
 * message line, the lists and the draft. The sheet edits a draft, and the monitor's slots change
 * when it is saved, so many checks compare the two. Fake input, timers and adverts move on only
 * when a test tells them to, which is why calls to advance, drain and nextSample must come before
 * the results are checked.
 */
#include "ui/assignment_sheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include "engine/slot_assignments.h"
#include "identify/keypad_press_listener.h"
#include "support/radio_fixture.h"
#include "ui/basic_widgets.h"
#include "ui/keypads_page.h"
#include "ui/style.h"
#include "model/platform_texts.h"

namespace veltrow {
namespace {

const std::string kPadA = "C4:7C:8D:6A:11:01";
const std::string kPadB = "C4:7C:8D:6A:11:02";
const std::string kTagX = "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0";
// The result of the parse is dereferenced at once, so this text must be a valid UUID.
const Uuid kTagY = *Uuid::parse("5B1A7C3E-9D20-4F11-8E6A-0B2C3D4E5F60");

QStringList items(const QComboBox* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
  return out;
}

class AssignmentSheetTest : public testing::RadioWindowFixture {
 protected:
  // Opens the sheet the way a user does, through the button on the keypads page. It returns null
  // if the page is not shown or the dialog is of another type, so callers assert on the result.
  // EXPECT is used here because the ASSERT macros return without a value, which a function with a
  // return type cannot do.
  AssignmentView* openSheet(MainWindow& window) {
    auto* page = showPage<KeypadsPage>(window, MonitorPage::keypads);
    EXPECT_TRUE(page);
    if (!page) return nullptr;
    EXPECT_TRUE(page->assignButton()->isEnabled());
    click(page->assignButton());
    return qobject_cast<AssignmentView*>(window.sheetDialog());
  }
};

TEST_F(AssignmentSheetTest, AKeyPressAssignsTheKeypadAndSavingShowsItOnTheKeypadsPage) {
  // The address is given in lower case with dashes, yet the sheet and the saved slot must show it
  // in upper case with colons. A press can be matched with the device list only if both use one
  // form.
  const HidServiceID pad = hid.add(FakeHid::bluetoothKeypad("c4-7c-8d-6a-11-01"));
  auto window = makeWindow();
  AssignmentView* sheet = openSheet(*window);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->windowTitle(), "Assign your keypads");
  EXPECT_EQ(sheet->width(), 670);
  EXPECT_TRUE(sheet->messageLabel()->isHidden());
  EXPECT_EQ(sheet->pressButton(0)->text(), "Press a key");
  EXPECT_EQ(sheet->pressButton(0)->accessibleName(), "Identify Keypad 1 by key press");
  EXPECT_EQ(sheet->deviceList(0)->accessibleName(), "Keypad 1 device");
  EXPECT_EQ(items(sheet->deviceList(0)), QStringList{"Unassigned"});

  // Rows count from 0 and slots from 1, so the button of row 0 listens for slot 1.
  click(sheet->pressButton(0));
  ASSERT_EQ(sheet->listener()->slotID(), 1);
  EXPECT_EQ(sheet->messageLabel()->text(),
            "Press and release a key on the physical keypad for Keypad 1. If it was asleep, press "
            "again after it connects.");
  EXPECT_FALSE(sheet->messageLabel()->isHidden());
  EXPECT_EQ(sheet->pressButton(0)->text(), "Cancel press");
  EXPECT_EQ(sheet->pressButton(0)->accessibleName(), "Cancel key press");
  EXPECT_TRUE(sheet->pressButton(0)->isEnabled());
  // While the sheet listens, the row's own button, now "Cancel press", and the sheet's cancel
  // button stay usable. The lists, the toggle, the other rows and saving are locked, so the draft
  // cannot change under the press.
  for (int row = 1; row < 6; ++row) EXPECT_FALSE(sheet->pressButton(row)->isEnabled()) << row;
  for (int row = 0; row < 6; ++row) EXPECT_FALSE(sheet->deviceList(row)->isEnabled()) << row;
  EXPECT_FALSE(sheet->advertToggle()->isEnabled());
  EXPECT_FALSE(sheet->saveButton()->isEnabled());
  EXPECT_TRUE(sheet->cancelButton()->isEnabled());
  EXPECT_TRUE(hid.keyEventsBlocked());

  // Pressing the key already selects the keypad in the draft. Listening ends later, once the key
  // is up and the release time has passed, and key events stay blocked until then.
  ASSERT_TRUE(hid.keyDown(pad));
  EXPECT_EQ(sheet->messageLabel()->text(), "Selected C4:7C:8D:6A:11:01 for Keypad 1.");
  // The keypad is absent from the (empty) report, so the list shows it by the slot's subtitle.
  EXPECT_EQ(sheet->deviceList(0)->currentText(), "C4:7C:8D:6A:11:01 · Scoring Keypad");
  ASSERT_TRUE(hid.keyUp(pad));
  // Moves the fixture's time on by exactly the release delay; without this step the listener would
  // still be active in the next check.
  runtime.advance(KeypadPressListener::kReleaseSeconds);
  EXPECT_FALSE(sheet->listener()->listening());
  EXPECT_FALSE(hid.keyEventsBlocked());
  EXPECT_TRUE(sheet->saveButton()->isEnabled());
  EXPECT_EQ(sheet->pressButton(0)->text(), "Press a key");
  // The engine is untouched until the save.
  EXPECT_TRUE(monitor->slots()[0].device.empty());

  // Saving closes the sheet and passes the draft on to the monitor. The name comes from the input
  // device, as the report has no entry for this address.
  click(sheet->saveButton());
  EXPECT_EQ(window->sheetDialog(), nullptr);
  EXPECT_EQ(monitor->slots()[0], Slot(1, kPadA, "Scoring Keypad", "", ""));
  auto* page = qobject_cast<KeypadsPage*>(window->pageWidget());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->row(1)->subtitleText(), "C4:7C:8D:6A:11:01 · Scoring Keypad");
}

TEST_F(AssignmentSheetTest, AKeypadHeldByAnotherSlotChangesNothing) {
  // Slot 4 owns the keypad before the sheet opens, so the draft starts with that assignment.
  assignPad(4, kPadA, "Pad A");
  const HidServiceID pad = hid.add(FakeHid::bluetoothKeypad(kPadA));
  auto window = makeWindow();
  AssignmentView* sheet = openSheet(*window);
  ASSERT_TRUE(sheet);
  click(sheet->pressButton(0));
  ASSERT_TRUE(hid.keyDown(pad));
  EXPECT_EQ(sheet->messageLabel()->text(),
            "This keypad is already assigned to Keypad 4. Clear that slot first to move it.");
  // The refused press leaves row 0 as an empty slot; the keypad is not moved over from slot 4.
  EXPECT_EQ(sheet->draft().slots()[0], Slot(1));
  EXPECT_EQ(sheet->deviceList(0)->currentText(), "Unassigned");
}

TEST_F(AssignmentSheetTest, CancellingAPressAndLosingFocusStopTheListener) {
  hid.add(FakeHid::bluetoothKeypad(kPadA));
  auto window = makeWindow();
  AssignmentView* sheet = openSheet(*window);
  ASSERT_TRUE(sheet);

  click(sheet->pressButton(2));
  ASSERT_EQ(sheet->listener()->slotID(), 3);
  // A second click on the same button cancels. The prompt disappears and the input devices are
  // closed, which the open count confirms.
  click(sheet->pressButton(2));
  EXPECT_FALSE(sheet->listener()->listening());
  EXPECT_TRUE(sheet->messageLabel()->isHidden());
  EXPECT_EQ(hid.openDevices(), 0u);

  // Another application becoming active while nobody listens changes nothing.
  Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
  EXPECT_TRUE(sheet->messageLabel()->isHidden());

  click(sheet->pressButton(2));
  ASSERT_TRUE(sheet->listener()->listening());
  // Emitted by hand, since no other application takes the focus during a test. This time a press
  // is pending, so the listener stops, says why, and gives the save button back.
  Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
  EXPECT_FALSE(sheet->listener()->listening());
  EXPECT_EQ(sheet->messageLabel()->text(),
            "Key press identification stopped when the window lost focus.");
  EXPECT_EQ(hid.openDevices(), 0u);
  EXPECT_TRUE(sheet->saveButton()->isEnabled());
}

TEST_F(AssignmentSheetTest, ClosingTheSheetStopsTheListenerAndAssignsNothing) {
  hid.add(FakeHid::bluetoothKeypad(kPadA));
  auto window = makeWindow();
  AssignmentView* sheet = openSheet(*window);
  ASSERT_TRUE(sheet);
  click(sheet->pressButton(0));
  // Makes sure that a device really is open first; otherwise the zero after closing would prove
  // nothing.
  ASSERT_GT(hid.openDevices(), 0u);
  QTest::keyClick(sheet, Qt::Key_Escape);
  EXPECT_EQ(window->sheetDialog(), nullptr);
  EXPECT_EQ(hid.openDevices(), 0u);
  EXPECT_FALSE(hid.keyEventsBlocked());
  // A timer left running could still fire for a sheet that is closed, so none may remain.
  EXPECT_EQ(runtime.activeTimers(), 0u);
  EXPECT_EQ(monitor->slots(), defaultSlots());
}

TEST_F(AssignmentSheetTest, ChoosingFromTheListsWhileMonitoring) {
  // One pad is connected with a strength, the other is neither. The list labels below show the
  // connection and the strength only for the first.
  report.devices = {{kPadA, "Pad A", true, -61}, {kPadB, "Pad B", false, std::nullopt}};
  startSession();
  FakeDevice& tag = centrals.addDevice(kTagY, "Judge tag");
  (void)tag;
  centrals.advertise(kTagY, {{std::string(AdvertisementKey::localName), std::string("Judge tag")}},
                     -52);
  // The advert is delivered when the queue is drained, and the next sample brings it into the
  // nearby list that the sheet reads.
  runtime.drain();
  nextSample();
  ASSERT_EQ(monitor->nearby().size(), 1u);

  auto window = makeWindow();
  AssignmentView* sheet = openSheet(*window);
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(sheet->radioLine()->isHidden());
  EXPECT_EQ(items(sheet->deviceList(0)),
            (QStringList{"Unassigned", "C4:7C:8D:6A:11:01 · Pad A · connected · -61 dBm",
                         "C4:7C:8D:6A:11:02 · Pad B"}));
  // Qt emits activated for a choice made by the user, not when code sets the index, so the test
  // emits it. Index 1 is the first entry after "Unassigned", here pad A.
  Q_EMIT sheet->deviceList(1)->activated(1);
  EXPECT_EQ(sheet->messageLabel()->text(), "Selected C4:7C:8D:6A:11:01 for Keypad 2.");
  EXPECT_EQ(sheet->draft().slots()[1].deviceName, "Pad A");
  // Held by slot 2 now: no longer offered to the other rows.
  EXPECT_EQ(items(sheet->deviceList(0)), (QStringList{"Unassigned", "C4:7C:8D:6A:11:02 · Pad B"}));

  // The advertising column widens the sheet and offers the advertiser heard.
  EXPECT_TRUE(sheet->signalList(1)->isHidden());
  EXPECT_TRUE(sheet->advertNote()->isHidden());
  // Turning the toggle on shows the header, the note and the signal lists, and widens the sheet
  // from 670 to 910.
  sheet->advertToggle()->setChecked(true);
  EXPECT_EQ(sheet->width(), 910);
  EXPECT_FALSE(sheet->advertNote()->isHidden());
  EXPECT_FALSE(sheet->signalHeader()->isHidden());
  EXPECT_FALSE(sheet->signalList(1)->isHidden());
  EXPECT_EQ(sheet->signalList(1)->accessibleName(), "Keypad 2 advertising signal");
  // The label has strength, name and the last six characters of the id, in that order.
  EXPECT_EQ(items(sheet->signalList(1)), (QStringList{"None", "-52 dBm · Judge tag · 4E5F60"}));
  Q_EMIT sheet->signalList(1)->activated(1);
  EXPECT_EQ(sheet->draft().slots()[1].beacon, kTagY.text());

  click(sheet->saveButton());
  EXPECT_EQ(window->sheetDialog(), nullptr);
  // The saved slot combines both choices: the device from the first list and the signal from the
  // second.
  EXPECT_EQ(monitor->slots()[1], Slot(2, kPadA, "Pad A", kTagY.text(), "Judge tag"));
}

// An open signal menu keeps its entries while samples re-sort the advertisers; the new order
// comes once the menu closes.
TEST_F(AssignmentSheetTest, AnOpenMenuIsNotReshuffled) {
  const Uuid kTagZ = *Uuid::parse("A0B1C2D3-E4F5-4677-8899-AABBCCDDEEFF");
  // Registers the advertiser, sends one advert with its name and strength, and drains the queue so
  // that the advert has arrived before the caller goes on.
  auto advertise = [this](const Uuid& id, const std::string& name, int rssi) {
    centrals.addDevice(id, name);
    centrals.advertise(id, {{std::string(AdvertisementKey::localName), name}}, rssi);
    runtime.drain();
  };
  startSession();
  advertise(kTagY, "Judge tag", -52);
  advertise(kTagZ, "Other", -70);
  nextSample();
  auto window = makeWindow();
  AssignmentView* sheet = openSheet(*window);
  ASSERT_TRUE(sheet);
  sheet->advertToggle()->setChecked(true);
  const QStringList before{"None", "-52 dBm \u00B7 Judge tag \u00B7 4E5F60",
                           "-70 dBm \u00B7 Other \u00B7 DDEEFF"};
  ASSERT_EQ(items(sheet->signalList(0)), before);

  auto* menu = qobject_cast<ElidingComboBox*>(sheet->signalList(0));
  ASSERT_TRUE(menu);
  menu->showPopup();
  // At -40 dBm "Other" is now stronger than "Judge tag" at -52, so a refreshed list would have it
  // at index 1. Choosing index 1 must still select "Judge tag", because that is what the open menu
  // shows there.
  advertise(kTagZ, "Other", -40);
  nextSample();
  EXPECT_EQ(items(sheet->signalList(0)), before);
  Q_EMIT sheet->signalList(0)->activated(1);  // the entry the pointer was on
  EXPECT_EQ(sheet->draft().slots()[0].beacon, kTagY.text());
  menu->hidePopup();
  // Lets pending events run after the menu closes, so the new order is in place before the list is
  // compared.
  QCoreApplication::processEvents();
  EXPECT_FALSE(menu->menuOpen());
  EXPECT_EQ(items(sheet->signalList(0)),
            (QStringList{"None", "-40 dBm \u00B7 Other \u00B7 DDEEFF",
                         "-52 dBm \u00B7 Judge tag \u00B7 4E5F60"}));
}

TEST_F(AssignmentSheetTest, TheAdvertisingToggleDecidesWhatASaveKeeps) {
  std::vector<Slot> slots = defaultSlots();
  // A slot with a saved signal makes the sheet open with the toggle on and at the wide size.
  slots[0] = Slot(1, kPadA, "Pad A", kTagX, "Old tag");
  ASSERT_TRUE(monitor->assign(slots));
  auto window = makeWindow();

  // Not heard lately: the saved signal is offered as last seen and stays selected.
  AssignmentView* sheet = openSheet(*window);
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(sheet->advertToggle()->isChecked());
  EXPECT_EQ(sheet->width(), 910);
  EXPECT_EQ(sheet->signalList(0)->currentText(), "Last seen · Old tag · 1096E0");

  // Off and cancelled: nothing changes.
  sheet->advertToggle()->setChecked(false);
  EXPECT_EQ(sheet->width(), 670);
  // Switching the toggle off affects the draft alone, so cancelling leaves the saved signal in the
  // monitor.
  click(sheet->cancelButton());
  EXPECT_EQ(window->sheetDialog(), nullptr);
  EXPECT_EQ(monitor->slots()[0].beacon, kTagX);

  // Off and saved: every signal goes.
  sheet = openSheet(*window);
  ASSERT_TRUE(sheet);
  sheet->advertToggle()->setChecked(false);
  // The key goes to a device list and not to the save button: Return has to save from there as
  // well.
  QTest::keyClick(sheet->deviceList(2), Qt::Key_Return);  // Return saves
  EXPECT_EQ(window->sheetDialog(), nullptr);
  EXPECT_EQ(monitor->slots()[0], Slot(1, kPadA, "Pad A", "", ""));
}

TEST_F(AssignmentSheetTest, RadioLineWhileTheReportIsMissing) {
  // Set before the session starts, so that the first report already fails and none is available
  // when the sheet opens.
  report.failing = true;
  startSession();
  ASSERT_FALSE(monitor->reportAvailable());
  auto window = makeWindow();
  AssignmentView* sheet = openSheet(*window);
  ASSERT_TRUE(sheet);
  EXPECT_FALSE(sheet->radioLine()->isHidden());
  // The line depends on whether the monitor is scanning: if so it waits for the device list,
  // otherwise it repeats the radio status. The expected text is taken from the monitor's own state
  // and so fits either case.
  const QString expected = monitor->scanning()
                               ? QStringLiteral("Waiting for this computer’s list of Bluetooth devices.")
                               : QString::fromStdString(monitor->radioStatus());
  EXPECT_EQ(sheet->radioLine()->text(), expected);
  EXPECT_EQ(sheet->radioLine()->palette().color(QPalette::WindowText),
            textColorOf(SemanticColor::orange, sheet->radioLine()));
}

TEST_F(AssignmentSheetTest, KeyPressProblemsAndNoInputLayer) {
  // With access denied, the click must not start listening; the message line gives the platform's
  // permission text instead.
  hid.setAccessGranted(false);
  auto window = makeWindow();
  AssignmentView* sheet = openSheet(*window);
  ASSERT_TRUE(sheet);
  click(sheet->pressButton(0));
  EXPECT_FALSE(sheet->listener()->listening());
  // The text is passed with its length, so the conversion does not rely on a terminating zero.
  EXPECT_EQ(sheet->messageLabel()->text(),
            QString::fromUtf8(kPlatformTexts.inputPermission.data(),
                              qsizetype(kPlatformTexts.inputPermission.size())));
  click(sheet->cancelButton());

  // This window has no input layer. The sheet then has no listener at all, the press button is
  // disabled with an explanation, and assigning from the list and saving still work.
  auto plain = makeWindow(false);
  sheet = openSheet(*plain);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->listener(), nullptr);
  EXPECT_FALSE(sheet->pressButton(0)->isEnabled());
  EXPECT_EQ(sheet->pressButton(0)->toolTip(),
            "Key presses cannot be read on this computer. Choose the keypad from the list instead.");
  EXPECT_TRUE(sheet->saveButton()->isEnabled());
}

// With the signal column the sheet is wide, and the device lists get the larger share of it;
// a device label that still does not fit ends in "…" and is whole in the tooltip and the menu.
TEST_F(AssignmentSheetTest, LongDeviceLabelsAreShortenedVisibly) {
  const std::string name = "Scoring Keypad B with a really quite long product name from its maker";
  report.devices = {{kPadA, "Pad A", true, -58}, {kPadB, name, true, -61}};
  // The saved signal on slot 1 opens the sheet with the signal column, which leaves less room for
  // the device lists.
  assignPad(1, kPadA, "Pad A", kTagX);
  assignPad(2, kPadB, name);
  startSession();
  auto window = makeWindow();
  // Widths and shortened texts depend on the layout, so the window has to be shown and a few
  // rounds of events processed before anything is measured.
  window->show();
  AssignmentView* sheet = openSheet(*window);
  ASSERT_TRUE(sheet);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_EQ(sheet->width(), 910);
  EXPECT_GT(sheet->deviceList(0)->width(), sheet->signalList(0)->width());

  auto* list = qobject_cast<ElidingComboBox*>(sheet->deviceList(1));
  ASSERT_TRUE(list);
  const QString whole = list->currentText();
  // The current text stays whole, from the address to the strength; shortening applies to what is
  // drawn, which shownText returns.
  EXPECT_TRUE(whole.startsWith(QString::fromStdString(kPadB + " · " + name))) << whole.toStdString();
  EXPECT_TRUE(whole.endsWith(QStringLiteral(" · -61 dBm"))) << whole.toStdString();
  EXPECT_EQ(list->toolTip(), whole);
  const QString shown = list->shownText();
  // The cut is made at the end of the label, so the address at its start, which identifies the
  // keypad, stays readable.
  EXPECT_TRUE(shown.startsWith(QString::fromStdString(kPadB))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
  // The short label of the first row fits whole.
  auto* first = qobject_cast<ElidingComboBox*>(sheet->deviceList(0));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->shownText(), first->currentText());
}

}  // namespace
}  // namespace veltrow
