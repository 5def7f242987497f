/*
 * Drives the main window's radio pages over fake Bluetooth, Wi-Fi and device-report sources and
 * compares the exact texts, row order and enabled states. A typical test builds a window, opens a
 * page, changes a fake, then steps the engine with startSession or nextSample before reading the
 * page, because changing a fake does not by itself refresh what is shown. Clicking a row opens the
 * details sheet, whose selection shows which identifiers the row resolved to. Expected values come
 * either from literals or from the same monitor the window displays.
 */
#include "ui/radio_pages.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>

#include "support/radio_fixture.h"
#include "ui/device_details_sheet.h"
#include "ui/diagnostic_fields.h"

namespace veltrow {
namespace {

const std::string kPadA = "C4:7C:8D:6A:11:01";
const std::string kPadB = "C4:7C:8D:6A:11:02";
// The parse result is dereferenced during static initialisation, so the text must stay a valid
// UUID. Its last six digits, 4E5F60, reappear in the row labels.
const Uuid kTagY = *Uuid::parse("5B1A7C3E-9D20-4F11-8E6A-0B2C3D4E5F60");
const Uuid kTagZ = *Uuid::parse("A0B1C2D3-E4F5-4677-8899-AABBCCDDEEFF");

class RadioPagesTest : public testing::RadioWindowFixture {
 protected:
  // Registers the device, then sends an advertisement carrying the same name; drain() delivers it
  // to the engine. The clock does not move, so the nearby list changes only after a following
  // nextSample. Calling it again for the same id gives that device a new signal strength.
  void advertise(const Uuid& id, const std::string& name, int rssi) {
    centrals.addDevice(id, name);
    centrals.advertise(id, {{std::string(AdvertisementKey::localName), name}}, rssi);
    runtime.drain();
  }
};

TEST_F(RadioPagesTest, EveryPageIsReachableFromTheMenuAndTheSwitcher) {
  auto window = makeWindow();
  // Survey comes last on purpose: the check after the loop looks for its pane in the page left
  // open by the final trigger.
  for (MonitorPage page : {MonitorPage::nearby, MonitorPage::known, MonitorPage::adapter,
                           MonitorPage::wifi, MonitorPage::survey}) {
    ASSERT_TRUE(window->menuAction(page)->isEnabled()) << title(page);
    ASSERT_TRUE(window->pickerAction(page)->isEnabled()) << title(page);
    window->menuAction(page)->trigger();
    EXPECT_EQ(window->page(), page);
  }
  EXPECT_TRUE(window->pageWidget()->findChild<SurveyPane*>());
  window->pickerAction(MonitorPage::wifi)->trigger();
  EXPECT_TRUE(window->pageWidget()->findChild<WiFiLinkView*>());
}

TEST_F(RadioPagesTest, NearbyListFollowsTheEngineAndOpensTheSlotsKeypad) {
  auto window = makeWindow();
  auto* page = showPage<NearbyPane>(*window, MonitorPage::nearby);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->countLabel()->text(), "0 seen in the last 15 seconds · Strongest first");
  EXPECT_EQ(page->emptyNote()->text(), "Start monitoring to see nearby signals.");
  EXPECT_EQ(page->rows()->count(), 0u);

  report.devices = {{kPadB, "Pad B", true, -60}};
  startSession();
  EXPECT_EQ(page->emptyNote()->text(), "Waiting for Bluetooth advertisements…");
  // Slot 2 now holds both the paired address and the tag's text. That link lets a click on the
  // tag's row select kPadB as well; the other device has no slot, so its sheet gets an empty
  // pairedID and hides the MAC record.
  assignPad(2, kPadB, "Pad B", kTagY.text());
  advertise(kTagZ, "Other", -80);
  advertise(kTagY, "Judge tag", -50);
  nextSample();
  EXPECT_TRUE(page->emptyNote()->isHidden());
  EXPECT_EQ(page->countLabel()->text(), "2 seen in the last 15 seconds · Strongest first");
  ASSERT_EQ(page->rows()->count(), 2u);
  // The tag at -50 leads the other device at -80 although it advertised second.
  EXPECT_EQ(page->rows()->row(0)->labelText(), "Judge tag · 4E5F60");
  EXPECT_EQ(page->rows()->row(0)->trailingText(), "-50 dBm");
  EXPECT_EQ(page->rows()->row(1)->labelText(), "Other · DDEEFF");

  click(page->rows()->row(0));
  auto* sheet = qobject_cast<DeviceInfo*>(window->detailsDialog());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->selection().pairedID, kPadB);
  EXPECT_EQ(sheet->selection().beaconID, kTagY.text());
  EXPECT_EQ(sheet->titleLabel()->text(), "Judge tag");
  EXPECT_FALSE(sheet->macRecordSection()->isHidden());
  click(sheet->doneButton());

  click(page->rows()->row(1));
  sheet = qobject_cast<DeviceInfo*>(window->detailsDialog());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->selection().pairedID, "");
  EXPECT_TRUE(sheet->macRecordSection()->isHidden());
}

// Between samples the list stays as sampled; while the pointer is on the rows a new order
// waits, so a click opens the device the pointer was aimed at.
TEST_F(RadioPagesTest, NearbyRowsNeverMoveUnderThePointer) {
  auto window = makeWindow();
  auto* page = showPage<NearbyPane>(*window, MonitorPage::nearby);
  ASSERT_TRUE(page);
  startSession();
  advertise(kTagY, "Judge tag", -50);
  advertise(kTagZ, "Other", -80);
  nextSample();
  ASSERT_EQ(page->rows()->count(), 2u);
  // An advertisement between samples changes nothing shown.
  advertise(kTagZ, "Other", -40);
  EXPECT_EQ(page->rows()->row(1)->labelText(), "Other · DDEEFF");
  EXPECT_EQ(page->rows()->row(1)->trailingText(), "-80 dBm");

  // The event is sent straight to the rows widget, so the test does not depend on a real pointer.
  // From here until the leave event, the sampled order is held back.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(page->rows(), &enter);
  nextSample();  // Other is now the stronger
  EXPECT_EQ(page->rows()->row(0)->labelText(), "Judge tag · 4E5F60");
  click(page->rows()->row(0));
  auto* sheet = qobject_cast<DeviceInfo*>(window->detailsDialog());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->selection().beaconID, kTagY.text());
  click(sheet->doneButton());

  QEvent leave(QEvent::Leave);
  // Leaving applies the waiting order at once, with no further sample: Other at -40 moves above
  // the tag at -50.
  QApplication::sendEvent(page->rows(), &leave);
  EXPECT_EQ(page->rows()->row(0)->labelText(), "Other · DDEEFF");
  EXPECT_EQ(page->rows()->row(0)->trailingText(), "-40 dBm");
}

TEST_F(RadioPagesTest, KnownListOrderAndTexts) {
  auto window = makeWindow();
  auto* page = showPage<KnownPane>(*window, MonitorPage::known);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->emptyNote()->text(), "Start monitoring to see devices known to this computer.");

  report.devices = {{kPadB, "Pad B", true, -64}, {kPadA, "Pad A", false, std::nullopt}};
  startSession();
  EXPECT_TRUE(page->emptyNote()->isHidden());
  ASSERT_EQ(page->rows()->count(), 2u);
  // The report lists Pad B first, yet the address ending in 01 is shown above 02, even though that
  // pad is disconnected and has no reading.
  EXPECT_EQ(page->rows()->row(0)->labelText(), "C4:7C:8D:6A:11:01 · Pad A");
  EXPECT_EQ(page->rows()->row(0)->trailingText(), "Disconnected");
  EXPECT_EQ(page->rows()->row(1)->labelText(), "C4:7C:8D:6A:11:02 · Pad B · connected");
  EXPECT_EQ(page->rows()->row(1)->trailingText(), "-64 dBm");

  click(page->rows()->row(1));
  auto* sheet = qobject_cast<DeviceInfo*>(window->detailsDialog());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->selection().pairedID, kPadB);
  EXPECT_EQ(sheet->titleLabel()->text(), "Pad B");

  // A failed report clears the rows instead of keeping the last ones, and the note differs from
  // the one shown before monitoring starts.
  report.failing = true;
  nextSample();
  EXPECT_EQ(page->emptyNote()->text(), "No devices in this computer\u2019s latest Bluetooth report.");
  EXPECT_EQ(page->rows()->count(), 0u);
}

TEST_F(RadioPagesTest, AdapterAndWifiPages) {
  auto window = makeWindow();
  auto* adapter = showPage<AdapterPane>(*window, MonitorPage::adapter);
  ASSERT_TRUE(adapter);
  EXPECT_EQ(adapter->status()->text(), "Ready");
  EXPECT_TRUE(adapter->fields()->isHidden());
  startSession();
  EXPECT_EQ(adapter->status()->text(), QString::fromStdString(monitor->radioStatus()));
  ASSERT_FALSE(monitor->controller().empty());
  EXPECT_FALSE(adapter->fields()->isHidden());
  EXPECT_EQ(adapter->fields()->values(), monitor->controller());

  WifiLinkValues link = FakeWifi::poweredLink(6);
  wifi.setLink(link);
  nextSample();
  auto* page = showPage<WiFiLinkView>(*window, MonitorPage::wifi);
  ASSERT_TRUE(page);
  const auto& values = page->fields()->values();
  EXPECT_EQ(values.at("Channel"), monitor->wifi().label());
  EXPECT_EQ(values, wifiLinkFields(monitor->wifi()));
  EXPECT_EQ(page->fields()->labels().front(), values.begin()->first.c_str());
}

// Why a radio cannot be measured here reaches the adapter page and the footer as a plain
// sentence, never a dialog; nothing shows while there is nothing to say.
TEST_F(RadioPagesTest, TheRadioNoteShowsOnTheAdapterPageAndInTheFooter) {
  // Declared before the window because the callback captures it by reference; the window is then
  // destroyed first.
  std::string note;
  {
    auto plain = makeWindow();
    EXPECT_EQ(plain->radioNote(), nullptr);
    auto* adapter = showPage<AdapterPane>(*plain, MonitorPage::adapter);
    ASSERT_TRUE(adapter);
    EXPECT_TRUE(adapter->note()->isHidden());
  }
  // With a callback the footer label exists but stays hidden while the text is empty; without one,
  // as above, radioNote() is null.
  auto window = makeWindow(true, [&note] { return note; });
  auto* adapter = showPage<AdapterPane>(*window, MonitorPage::adapter);
  ASSERT_TRUE(adapter);
  ASSERT_NE(window->radioNote(), nullptr);
  EXPECT_TRUE(window->radioNote()->isHidden());
  EXPECT_TRUE(adapter->note()->isHidden());

  // Changing the string notifies nobody; the window picks it up as the session starts.
  note = "This computer's kernel has no Bluetooth, so no link signal can be read.";
  startSession();
  EXPECT_FALSE(window->radioNote()->isHidden());
  EXPECT_EQ(window->radioNote()->text(), QString::fromStdString(note));
  EXPECT_FALSE(adapter->note()->isHidden());
  EXPECT_EQ(adapter->note()->text(), QString::fromStdString(note));
  EXPECT_EQ(adapter->status()->text(), QString::fromStdString(monitor->radioStatus()));
  EXPECT_TRUE(QApplication::activeModalWidget() == nullptr);
}

TEST_F(RadioPagesTest, RunningASurvey) {
  // Two networks share channel 1, so its row counts 2 and keeps the stronger of -48 and -70;
  // channel 6 has a single network at -62.
  wifi.setNetworks({FakeWifi::network(1, 1, -48), FakeWifi::network(1, 1, -70),
                    FakeWifi::network(6, 1, -62)});
  auto window = makeWindow();
  auto* page = showPage<SurveyPane>(*window, MonitorPage::survey);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->surveyButton()->text(), "Survey Wi-Fi channels");
  EXPECT_FALSE(page->surveyButton()->isEnabled());
  EXPECT_EQ(page->status()->text(),
            "Take a survey at each position to compare which Wi-Fi channels are in use.");
  EXPECT_EQ(page->rowCount(), 0);

  startSession();
  ASSERT_TRUE(page->surveyButton()->isEnabled());
  // The survey stays pending until releaseAll, which lets the test see the busy label and the
  // disabled button in between.
  click(page->surveyButton());
  EXPECT_EQ(page->surveyButton()->text(), "Surveying…");
  EXPECT_FALSE(page->surveyButton()->isEnabled());
  EXPECT_EQ(page->status()->text(), QString::fromStdString(monitor->surveyStatus()));
  runtime.releaseAll();
  EXPECT_FALSE(monitor->surveying());
  EXPECT_EQ(page->surveyButton()->text(), "Survey Wi-Fi channels");
  EXPECT_EQ(page->status()->text(), QString::fromStdString(monitor->surveyStatus()));
  // One header row plus one row for each of the two channels in use.
  ASSERT_EQ(page->rowCount(), 3);
  EXPECT_EQ((QStringList{page->cell(0, 0), page->cell(0, 1), page->cell(0, 2)}),
            (QStringList{"Primary channel", "Networks", "Strongest signal"}));
  EXPECT_EQ((QStringList{page->cell(1, 0), page->cell(1, 1), page->cell(1, 2)}),
            (QStringList{"Channel 1", "2", "-48 dBm"}));
  EXPECT_EQ((QStringList{page->cell(2, 0), page->cell(2, 1), page->cell(2, 2)}),
            (QStringList{"Channel 6", "1", "-62 dBm"}));
}

}  // namespace
}  // namespace veltrow
