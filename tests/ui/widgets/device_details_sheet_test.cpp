/*
 * Opens the device details sheet from the main window and checks its sections, its one-time
 * identity read and its cached profile against fake radio, report and cache data. An advertisement
 * goes through the fake centrals, is delivered by draining the runtime, and reaches the pages and
 * an open sheet with the next sample. Queued work runs only when a test drains the runtime or
 * releases the pool, so the states in between can be checked. Most tests therefore prepare the
 * fakes first, then start the session, then open the sheet.
 */
#include "ui/device_details_sheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <algorithm>
#include <QPushButton>
#include <QScrollArea>

#include "support/radio_fixture.h"
#include "ui/chart_widget.h"
#include "ui/diagnostic_fields.h"
#include "ui/keypads_page.h"
#include "ui/radio_pages.h"

namespace veltrow {
namespace {

// Paired devices are known by a Bluetooth address and advertisers by a UUID. The sheet keeps them
// apart as pairedID and beaconID, and which one is set goes with which sections it shows.
const std::string kPad = "C4:7C:8D:6A:11:01";
// Dereferenced without a check, so the text must remain a well-formed UUID.
const Uuid kTag = *Uuid::parse("5B1A7C3E-9D20-4F11-8E6A-0B2C3D4E5F60");

// The view leaves out the literal's terminating zero, so "SN42" becomes exactly four bytes.
Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The service is fixed to 180A, so the result belongs in a BleService with that same UUID.
BleCharacteristic readable(BleUuid uuid, Bytes value) {
  return BleCharacteristic{std::move(uuid), "180A", kCharacteristicReadable, std::move(value)};
}

// Decodes as UTF-8 and keeps the order given; comparing two lists checks the order of rows as well
// as their texts.
QStringList qlist(std::initializer_list<const char*> texts) {
  QStringList out;
  for (const char* t : texts) out << QString::fromUtf8(t);
  return out;
}

class DeviceDetailsTest : public testing::RadioWindowFixture {
 protected:
  // An advertiser that offers the Device Information service.
  void addReadableTag() {
    FakeDevice& device = centrals.addDevice(kTag, "Judge tag");
    // In the read test the value of 2A24 appears as "Model" and that of 2A25 as "Serial number".
    device.services = {BleService{
        "180A", {readable("2A24", bytesOf("K-200")), readable("2A25", bytesOf("SN42"))}}};
  }

  void advertise(int rssi, bool connectable = true) {
    centrals.advertise(kTag,
                       {{std::string(AdvertisementKey::localName), std::string("Judge tag")},
                        {std::string(AdvertisementKey::isConnectable), Number{connectable ? 1.0 : 0.0}}},
                       rssi);
    // Delivers the advertisement but takes no sample; callers follow with nextSample() to bring it
    // into the window.
    runtime.drain();
  }

  // Clicks the first row, which is enough because these tests have a single advertiser. Returns
  // null when the page, the row or a dialog of the right type is missing, so callers assert on the
  // result before using it.
  DeviceInfo* openFromNearby(MainWindow& window) {
    auto* page = showPage<NearbyPane>(window, MonitorPage::nearby);
    EXPECT_TRUE(page);
    if (!page || !page->rows()->row(0)) return nullptr;
    click(page->rows()->row(0));
    return qobject_cast<DeviceInfo*>(window.detailsDialog());
  }
};

TEST_F(DeviceDetailsTest, ANearbyAdvertiserIsOpenedAndItsDeviceInformationRead) {
  addReadableTag();
  startSession();
  advertise(-57);
  nextSample();
  auto window = makeWindow();
  DeviceInfo* sheet = openFromNearby(*window);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->size(), QSize(625, 500));
  EXPECT_EQ(sheet->titleLabel()->text(), "Judge tag");
  EXPECT_EQ(sheet->selection().beaconID, kTag.text());
  EXPECT_EQ(sheet->selection().pairedID, "");

  // isHidden() reports an explicit hide. isVisible() would be false for every section here,
  // because the test never shows the window.
  EXPECT_FALSE(sheet->identificationSection()->isHidden());
  EXPECT_TRUE(sheet->macRecordSection()->isHidden());
  EXPECT_TRUE(sheet->profileSection()->isHidden());
  EXPECT_FALSE(sheet->advertisementSection()->isHidden());
  EXPECT_EQ(sheet->advertisedFields()->labels(), qlist({"Local name"}));
  EXPECT_TRUE(sheet->waitingNote()->isHidden());
  EXPECT_EQ(sheet->identifierFields()->texts(), QStringList{QString::fromStdString(kTag.text())});
  EXPECT_EQ(sheet->advertisementFields()->labels(),
            qlist({"Discoveries received", "First observed", "Last advertisement", "Last signal",
                   "Signal range"}));
  // Rows follow the label order above, so 3 is "Last signal" and 4 "Signal range". After one
  // reading of -57 both ends of the range are the same.
  EXPECT_EQ(sheet->advertisementFields()->texts().at(3), "-57 dBm");
  EXPECT_EQ(sheet->advertisementFields()->texts().at(4), "-57 to -57 dBm");
  EXPECT_FALSE(sheet->chart()->isHidden());
  EXPECT_EQ(sheet->chart()->height(), 64);
  EXPECT_EQ(sheet->lastAdvertisementFields()->labels(),
            qlist({"Connectable", "Local name", "Name reported by BlueZ"}));

  EXPECT_TRUE(sheet->cancelReadButton()->isHidden());
  EXPECT_TRUE(sheet->broadcastNote()->isHidden());
  ASSERT_FALSE(sheet->readButton()->isHidden());
  EXPECT_TRUE(sheet->readButton()->isEnabled());
  EXPECT_EQ(sheet->readNote()->text(),
            "Connects briefly to read any model, serial number and version details the device "
            "shares.");
  EXPECT_TRUE(sheet->readStatus()->isHidden());

  // The click only starts the read. Nothing has drained the runtime yet, which is why the
  // connecting text and the cancel button can be seen before the result.
  click(sheet->readButton());
  EXPECT_FALSE(sheet->cancelReadButton()->isHidden());
  EXPECT_TRUE(sheet->readButton()->isHidden());
  EXPECT_EQ(sheet->readStatus()->text(), "Connecting to the selected device…");
  // Runs the connection and the reads of both characteristics to their end.
  runtime.drain();
  EXPECT_FALSE(sheet->identity().reading());
  EXPECT_EQ(sheet->readStatus()->text(), "Device information read.");
  EXPECT_EQ(sheet->identityFields()->labels(), qlist({"Model", "Serial number"}));
  EXPECT_EQ(sheet->identityFields()->texts(), qlist({"K-200", "SN42"}));
  EXPECT_FALSE(sheet->readButton()->isHidden());
  EXPECT_EQ(centrals.liveCentrals(), 1u);  // only the engine's scanner is left

  click(sheet->doneButton());
  // Checked without running the event loop: the window must forget the sheet as soon as Done is
  // clicked.
  EXPECT_EQ(window->detailsDialog(), nullptr);
}

TEST_F(DeviceDetailsTest, StoppingMonitoringCancelsARead) {
  addReadableTag();
  // A silent device never answers the connection, so the read is still under way after the drain.
  // The device has to be added first, as this pointer is used unchecked.
  centrals.device(kTag)->connect = FakeDevice::Connect::silent;
  startSession();
  advertise(-57);
  nextSample();
  auto window = makeWindow();
  DeviceInfo* sheet = openFromNearby(*window);
  ASSERT_TRUE(sheet);
  click(sheet->readButton());
  runtime.drain();
  ASSERT_TRUE(sheet->identity().reading());

  // No drain follows, so the read must be cancelled within the stop itself and not by later queued
  // work.
  monitor->stop();
  EXPECT_FALSE(sheet->identity().reading());
  EXPECT_EQ(sheet->readStatus()->text(), "Read cancelled.");
  // A new read needs a running session, so the button stays in place but disabled.
  EXPECT_FALSE(sheet->readButton()->isEnabled());
  // The last known advertisement stays on screen.
  EXPECT_FALSE(sheet->advertisementFields()->isHidden());
}

TEST_F(DeviceDetailsTest, ClosingTheSheetCancelsARead) {
  addReadableTag();
  centrals.device(kTag)->connect = FakeDevice::Connect::silent;
  startSession();
  advertise(-57);
  nextSample();
  auto window = makeWindow();
  DeviceInfo* sheet = openFromNearby(*window);
  ASSERT_TRUE(sheet);
  click(sheet->readButton());
  runtime.drain();
  // The engine's scanner is one central and the read's own connection is the other.
  ASSERT_EQ(centrals.liveCentrals(), 2u);
  click(sheet->doneButton());
  runtime.drain();
  EXPECT_EQ(centrals.liveCentrals(), 1u);
  // Exactly one cancel: closing must end the connection attempt, and must not do so twice.
  EXPECT_EQ(centrals.cancelCalls(kTag), 1);
}

TEST_F(DeviceDetailsTest, ABroadcastOnlyAdvertiserOffersNoRead) {
  startSession();
  // Sends isConnectable as 0. No fake device is added, since the advertisement alone is enough to
  // fill the row.
  advertise(-70, false);
  nextSample();
  auto window = makeWindow();
  DeviceInfo* sheet = openFromNearby(*window);
  ASSERT_TRUE(sheet);
  EXPECT_FALSE(sheet->broadcastNote()->isHidden());
  EXPECT_EQ(sheet->broadcastNote()->text(),
            "This signal is broadcast only. Identification comes from its advertisements.");
  EXPECT_TRUE(sheet->readButton()->isHidden());
  EXPECT_TRUE(sheet->readNote()->isHidden());
}

TEST_F(DeviceDetailsTest, AKeypadShowsTheMacRecordAndItsCachedProfile) {
  report.devices = {{kPad, "Pad A", true, -58}};
  CachedDevice cached;
  cached.paired = true;
  // Kept in a variable because the expected "Recent access" text is built from the same instant
  // further down.
  const TimePoint accessed = Clock::now() - std::chrono::hours(2);
  cached.recentAccess = accessed;
  cache.devices[kPad] = cached;
  assignPad(1, kPad, "Pad A");
  startSession();
  auto window = makeWindow();
  auto* keypads = showPage<KeypadsPage>(*window, MonitorPage::keypads);
  ASSERT_TRUE(keypads);
  // Takes the keypad number, the same 1 that assignPad() was given, whereas the nearby rows count
  // from 0.
  click(keypads->row(1));
  auto* sheet = qobject_cast<DeviceInfo*>(window->detailsDialog());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->titleLabel()->text(), "C4:7C:8D:6A:11:01 · Pad A");
  EXPECT_TRUE(sheet->identificationSection()->isHidden());
  EXPECT_TRUE(sheet->advertisementSection()->isHidden());
  EXPECT_FALSE(sheet->macRecordSection()->isHidden());
  // The fake clock writes the date style's name before the time, so this also proves which style
  // the sheet asked for: numeric here, abbreviated for "Last advertisement".
  const QString checked = QString::fromStdString("numeric " + clock.timeOfDay(*monitor->updated()));
  EXPECT_EQ(sheet->macRecordFields()->labels(),
            qlist({"Bluetooth address", "Connection at last check", "Last checked",
                   "Signal at last check"}));
  EXPECT_EQ(sheet->macRecordFields()->texts(),
            (QStringList{QString::fromStdString(kPad), "Connected", checked,
                         "-58 dBm · Bluetooth report"}));
  EXPECT_TRUE(sheet->absentNote()->isHidden());
  EXPECT_TRUE(sheet->systemFields()->labels().contains("Device type"));

  // The profile arrives from the pool once.
  EXPECT_TRUE(sheet->profileSection()->isHidden());
  // Opening the sheet queued one cache lookup, and the profile section stays hidden until that job
  // is released.
  ASSERT_EQ(runtime.poolJobs(), 1u);
  runtime.releasePool();
  EXPECT_FALSE(sheet->profileSection()->isHidden());
  EXPECT_EQ(sheet->profileFields()->values().at("Paired in Bluetooth cache"), "Yes");
  // Written by the sheet's one date formatter, like "Last checked".
  EXPECT_EQ(sheet->profileFields()->values().at("Recent access"),
            "numeric " + clock.timeOfDay(accessed));
  EXPECT_EQ(cache.lookups(), 1);

  // Gone from the next report: the rows keep the last known values.
  report.devices.clear();
  // Copied before the next sample moves updated() on; "Last checked" has to keep showing this
  // older time.
  const TimePoint before = *monitor->updated();
  nextSample();
  EXPECT_FALSE(sheet->absentNote()->isHidden());
  EXPECT_EQ(sheet->absentNote()->text(), "This device is absent from this computer’s latest Bluetooth report.");
  EXPECT_EQ(sheet->macRecordFields()->texts().at(2),
            QString::fromStdString("numeric " + clock.timeOfDay(before)));
  EXPECT_EQ(sheet->macRecordFields()->texts().at(1), "Connected");
  // Still one: a new sample refreshes the sheet without looking up the cache again.
  EXPECT_EQ(cache.lookups(), 1);
}

TEST_F(DeviceDetailsTest, NoCachedProfileWhileNotScanningAndNoneAfterTheSheetIsGone) {
  report.devices = {{kPad, "Pad A", true, -58}};
  cache.devices[kPad] = CachedDevice{};
  auto window = makeWindow();
  window->inspect(kPad, "", "Pad A");
  auto* sheet = qobject_cast<DeviceInfo*>(window->detailsDialog());
  ASSERT_TRUE(sheet);
  // No session is running, so opening the sheet queues no lookup although the cache has an entry.
  // The report has not been taken either, hence "Unavailable" and the absent note.
  EXPECT_EQ(runtime.poolJobs(), 0u);
  EXPECT_EQ(sheet->macRecordFields()->texts().at(1), "Unavailable");
  EXPECT_FALSE(sheet->absentNote()->isHidden());
  // Scanning later does not read it either.
  startSession();
  // Whether to look up the profile is settled when the sheet opens; starting a session later does
  // not make up for it.
  EXPECT_EQ(runtime.poolJobs(), 0u);
  EXPECT_EQ(cache.lookups(), 0);
  click(sheet->doneButton());

  // A lookup that finishes after its sheet closed is dropped.
  window->inspect(kPad, "", "Pad A");
  sheet = qobject_cast<DeviceInfo*>(window->detailsDialog());
  ASSERT_TRUE(sheet);
  // The session is running now, so the same call that queued nothing before queues one job.
  ASSERT_EQ(runtime.poolJobs(), 1u);
  click(sheet->doneButton());
  // Qt puts off deleteLater() until control returns to an event loop. Sending the deferred
  // deletions here makes sure the sheet is destroyed before its lookup finishes.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  runtime.releasePool();
  // The lookup itself still ran; only its result had no sheet left to go to.
  EXPECT_EQ(cache.lookups(), 1);
  EXPECT_EQ(window->detailsDialog(), nullptr);
}

TEST_F(DeviceDetailsTest, AnAdvertiserNotYetHeardIsWaitedFor) {
  startSession();
  std::vector<Slot> slots = monitor->slots();
  // Index 1 holds slot number 2. The paired fields stay empty, so the slot is tied to the
  // advertiser alone.
  slots[1] = Slot(2, "", "", kTag.text(), "Judge tag");
  ASSERT_TRUE(monitor->assign(slots));
  runtime.releaseAll();
  auto window = makeWindow();
  window->inspect("", kTag.text(), "Keypad 2");
  auto* sheet = qobject_cast<DeviceInfo*>(window->detailsDialog());
  ASSERT_TRUE(sheet);
  EXPECT_FALSE(sheet->waitingNote()->isHidden());
  EXPECT_EQ(sheet->waitingNote()->text(), "Waiting for an advertisement.");
  EXPECT_TRUE(sheet->advertisementFields()->isHidden());
  EXPECT_TRUE(sheet->chart()->isHidden());

  centrals.addDevice(kTag, "Judge tag");
  advertise(-66);
  // The sheet is already open, so the sample must update it in place: the note goes and the chart
  // appears.
  nextSample();
  EXPECT_TRUE(sheet->waitingNote()->isHidden());
  EXPECT_FALSE(sheet->chart()->isHidden());
  EXPECT_EQ(sheet->advertisementFields()->values().at("Last signal"), "-66 dBm");
  EXPECT_EQ(sheet->advertisementFields()->values().at("Last advertisement"),
            "abbreviated " + clock.timeOfDay(monitor->nearby().front().seen));
}

TEST(DiagnosticFieldsWidget, PlainTextOrderAndSelectableValues) {
  // This test uses no fixture, so it has to get the application object itself.
  testing::application();
  DiagnosticFields fields({{"b", "2"}, {"a", "1"}, {"B", "0"}});
  // Keys sort by character code, not alphabetically: "B" is 66, "a" 97 and "b" 98.
  EXPECT_EQ(fields.labels(), qlist({"B", "a", "b"}));
  EXPECT_EQ(fields.texts(), qlist({"0", "1", "2"}));
  EXPECT_TRUE(fields.valueLabel(0)->textInteractionFlags() & Qt::TextSelectableByMouse);
  QLabel* kept = fields.valueLabel(1);
  // With the same keys the existing labels are reused, so a user's text selection is not lost to a
  // rebuilt row.
  fields.setValues({{"b", "2"}, {"a", "changed"}, {"B", "0"}});
  EXPECT_EQ(fields.valueLabel(1), kept);  // updated in place
  EXPECT_EQ(kept->text(), "changed");
  // Different keys replace the rows. `kept` belonged to an old row and must not be used from here
  // on; an index past the last row gives null.
  fields.setValues({{"c", "3"}});
  EXPECT_EQ(fields.labels(), qlist({"c"}));
  EXPECT_EQ(fields.valueLabel(1), nullptr);
}

// The sheet's grids sit one below the other; their values start at the same place.
TEST_F(DeviceDetailsTest, TheValuesOfEveryGridStartInOneColumn) {
  addReadableTag();
  startSession();
  advertise(-57);
  nextSample();
  auto window = makeWindow();
  // Positions are compared below, and layouts get their real geometry only once the window is
  // shown.
  window->show();
  DeviceInfo* sheet = openFromNearby(*window);
  ASSERT_TRUE(sheet);
  // One layout pass can post requests for another, so a few rounds let the grids settle.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  const QWidget* content = sheet->scrollArea()->widget();
  const std::vector<DiagnosticFields*> grids = {
      sheet->advertisedFields(), sheet->identifierFields(), sheet->advertisementFields(),
      sheet->lastAdvertisementFields()};
  // The labels differ in width ("Local name", "Core Bluetooth identifier", …).
  EXPECT_NE(sheet->advertisedFields()->labelWidth(), sheet->identifierFields()->labelWidth());
  std::vector<int> starts;
  for (const DiagnosticFields* grid : grids) {
    ASSERT_FALSE(grid->isHidden());
    const QLabel* value = grid->valueLabel(0);
    ASSERT_TRUE(value);
    // Mapped to the shared scroll content, because positions relative to each grid could not be
    // compared with one another.
    starts.push_back(value->mapTo(content, QPoint(0, 0)).x());
    // valueOffset() counts from the grid's own left edge: a grid at x = 20 whose values start at x
    // = 180 has an offset of 160.
    EXPECT_EQ(grid->valueOffset(), starts.back() - grid->mapTo(content, QPoint(0, 0)).x());
  }
  // Every start must equal the first. The message indexes four entries, so it has to change along
  // with the list of grids.
  EXPECT_EQ(std::count(starts.begin(), starts.end(), starts.front()),
            static_cast<std::ptrdiff_t>(starts.size()))
      << starts[0] << " " << starts[1] << " " << starts[2] << " " << starts[3];
}

}  // namespace
}  // namespace veltrow
