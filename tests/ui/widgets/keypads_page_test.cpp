/*
 * Checks the keypads page in a real MainWindow: first what its rows, notes and counters say as the
 * engine's reports change, then how its layout holds at several window sizes and with a larger
 * font. The text tests edit the scripted device report, take a sample and read the row again,
 * since a change to the report reaches the page with the next sample. The layout tests must show
 * the window and let Qt process events before they measure, because positions and shortened texts
 * depend on a finished layout.
 */
#include "ui/keypads_page.h"

#include <gtest/gtest.h>

#include "ui/style.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "support/window_fixture.h"
#include "ui/chart_widget.h"
#include "ui/main_window.h"

namespace veltrow {
namespace {

// The two addresses differ in the last byte; a report entry and a slot that use the same one are
// the same keypad.
const std::string kPadA = "C4:7C:8D:6A:11:01";
const std::string kPadB = "C4:7C:8D:6A:11:02";

class KeypadsPageTest : public testing::EngineFixture {
 protected:
  // No page is selected here: the tests rely on the window opening on the keypads page, and their
  // checks of the page pointer fail if it does not.
  std::unique_ptr<MainWindow> makeWindow() {
    WindowExtensions extensions;
    extensions.timeFormatter = &clock;
    extensions.reveal = [](const std::filesystem::path&) {};
    return std::make_unique<MainWindow>(*monitor, runtime, "", false, std::move(extensions));
  }
  static KeypadsPage* pageOf(MainWindow& window) {
    return qobject_cast<KeypadsPage*>(window.pageWidget());
  }
};

TEST_F(KeypadsPageTest, NothingAssigned) {
  auto window = makeWindow();
  KeypadsPage* page = pageOf(*window);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->note()->text(),
            "Connect your keypads, then open Assign keypads and press a key on each one to give "
            "it a number.");
  EXPECT_EQ(page->sessionDisconnects()->text(), "0");
  EXPECT_EQ(page->sessionDisconnects()->parentWidget()->toolTip(),
            "Each observed change from connected to disconnected counts once for that keypad.");
  EXPECT_EQ(withoutAccessKey(page->assignButton()->text()), "Assign keypads…");
  // Rows are numbered from 1 to 6, not from 0.
  for (int id = 1; id <= 6; ++id) {
    KeypadRowWidget* row = page->row(id);
    EXPECT_EQ(row->titleText(), QString("Keypad %1").arg(id));
    EXPECT_EQ(row->subtitleText(), "Unassigned");
    EXPECT_EQ(row->linkText(), "—");
    EXPECT_EQ(row->disconnectsText(), "—");
    EXPECT_EQ(row->strengthText(), "—");
    EXPECT_FALSE(row->detailShown());
    EXPECT_EQ(row->toolTip(), "Assign a keypad");
    // A divider separates a row from the next one, so the sixth, with no row below it, is hidden.
    EXPECT_EQ(page->divider(id)->isHidden(), id == 6) << id;
  }
}

TEST_F(KeypadsPageTest, RowsFollowTheEngine) {
  // Pad B is known but not connected and has no reading, so the second row shows a dash where the
  // first shows a strength.
  report.devices = {{kPadA, "Pad A", true, -58}, {kPadB, "Pad B", false, std::nullopt}};
  assignPad(1, kPadA, "Pad A");
  assignPad(2, kPadB, "Pad B");
  auto window = makeWindow();
  KeypadsPage* page = pageOf(*window);
  ASSERT_TRUE(page);
  KeypadRowWidget* first = page->row(1);
  EXPECT_EQ(first->subtitleText(), "C4:7C:8D:6A:11:01 · Pad A");
  // An assigned keypad waits with a count of 0 before the session, whereas an unassigned row shows
  // dashes for both.
  EXPECT_EQ(first->linkText(), "Waiting");
  EXPECT_EQ(first->detailText(), "No reading");
  EXPECT_EQ(first->disconnectsText(), "0");
  EXPECT_EQ(first->toolTip(), "Show device details");

  startSession();
  EXPECT_EQ(first->linkText(), "Connected");
  EXPECT_EQ(first->linkColor(), SemanticColor::green);
  EXPECT_EQ(first->strengthText(), "-58 dBm");
  EXPECT_EQ(first->detailText(), "Bluetooth report");
  KeypadRowWidget* second = page->row(2);
  EXPECT_EQ(second->linkText(), "Disconnected");
  EXPECT_EQ(second->linkColor(), SemanticColor::red);
  EXPECT_EQ(second->strengthText(), "—");
  EXPECT_EQ(second->detailText(), "No reading");
  EXPECT_EQ(page->note()->text(),
            "Higher readings are stronger. −50 dBm is stronger than −80 dBm. A gap means this "
            "computer had no fresh reading.");

  // The first keypad drops: counted for the row and the session.
  report.devices[0].connected = false;
  nextSample();
  EXPECT_EQ(first->linkText(), "Disconnected");
  EXPECT_EQ(first->disconnectsText(), "1");
  // Pad B was disconnected from the first sample and adds nothing: a change from connected to
  // disconnected is what counts, so the session total is 1 and not 2.
  EXPECT_EQ(page->sessionDisconnects()->text(), "1");
}

TEST_F(KeypadsPageTest, SparklineDrawsTheSlotHistory) {
  report.devices = {{kPadA, "Pad A", true, -58}};
  assignPad(1, kPadA, "Pad A");
  auto window = makeWindow();
  KeypadsPage* page = pageOf(*window);
  ASSERT_TRUE(page);
  SignalChart* chart = page->row(1)->chart();
  EXPECT_EQ(chart->size(), QSize(153, 29));
  EXPECT_EQ(chart->accessibleName(), "Signal trend over the last two minutes");
  // The plan is a copy of the moment, so it has to be fetched again after new samples.
  ChartPlan plan = chart->currentPlan();
  ASSERT_EQ(plan.layers.size(), 2u);
  EXPECT_EQ(plan.layers[0].strokes.size(), 2u);  // only the guides
  EXPECT_TRUE(plan.layers[1].dots.empty());

  // The start takes one sample and the two calls below one each, giving −58, −58 and −70 dBm; the
  // reading is changed just before the third.
  startSession();
  nextSample();
  report.devices[0].rssi = -70;
  nextSample();
  plan = chart->currentPlan();
  // Three samples three seconds apart from one source: one line through three dots, the newest
  // on the right edge.
  ASSERT_EQ(plan.layers[1].dots.size(), 3u);
  ASSERT_EQ(plan.layers[1].strokes.size(), 1u);
  EXPECT_EQ(plan.layers[1].strokes[0].points.size(), 3u);
  EXPECT_DOUBLE_EQ(plan.layers[1].dots[2].centre.x, 153.0);
  // The −70 dBm sample sits 50/90 of the way down the 29 pixel height, at about y = 16.1.
  EXPECT_DOUBLE_EQ(plan.layers[1].dots[2].centre.y, 29.0 * 50 / 90);
  // The session ran for this row too, but without an assigned keypad it has no samples to draw.
  EXPECT_TRUE(page->row(2)->chart()->currentPlan().layers[1].dots.empty());
}

TEST_F(KeypadsPageTest, ALongKeypadNameIsShortenedAtItsEnd) {
  const std::string name = "Scoring Keypad B with a really quite long product name from its maker";
  assignPad(1, kPadA, name);
  auto window = makeWindow();
  window->show();
  // The text is shortened to the width the label gets, so the layout must have run before the
  // shown text is read.
  QApplication::processEvents();
  KeypadRowWidget* row = pageOf(*window)->row(1);
  // The full text stays available; only the drawn one is cut, and at its end, so the address
  // remains readable.
  EXPECT_EQ(row->subtitleText().toStdString(), kPadA + " · " + name);
  const QString shown = row->shownSubtitle();
  EXPECT_TRUE(shown.startsWith(QString::fromStdString(kPadA + " · Scoring"))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
  // A short one is shown whole.
  EXPECT_EQ(pageOf(*window)->row(2)->shownSubtitle(), "Unassigned");
}

// Each column title starts or ends where its column does in the rows, also once the rows need
// a scroll bar.
TEST_F(KeypadsPageTest, ColumnTitlesStayOverTheirColumns) {
  auto window = makeWindow();
  window->show();
  for (const QSize size : {QSize(970, 720), QSize(865, 645), QSize(1400, 1000)}) {
    window->resize(size);
    // Handling one layout event can post another, for instance when a scroll bar appears, so
    // several rounds are run before measuring.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    KeypadsPage* page = pageOf(*window);
    // The titles and the row cells have different parents, so both are mapped into the page's
    // coordinates before they are compared.
    const auto left = [page](const QWidget* w) { return w->mapTo(page, QPoint(0, 0)).x(); };
    const auto right = [page, left](const QWidget* w) { return left(w) + w->width(); };
    KeypadRowWidget* row = page->row(1);
    EXPECT_EQ(left(page->columnHeader(3)), left(row->chart())) << size.height();
    // The left edges already match, so equal distances mean that the last title ends 13 pixels
    // inside the row's right edge.
    EXPECT_EQ(right(page->columnHeader(4)) - left(page->columnHeader(3)),
              right(row) - 13 - left(row->chart()))
        << size.height();
  }
}

// A desktop with larger text (qt6ct, text scaling) clips no column title.
TEST_F(KeypadsPageTest, ColumnTitlesFitInALargerFont) {
  const QFont before = QApplication::font();
  QFont large = before;
  large.setPointSizeF(before.pointSizeF() * 1.4);
  // Set before the window is built, so its widgets are laid out with the large font from the
  // start.
  QApplication::setFont(large);
  {
    // The inner scope destroys the window before the old font comes back.
    auto window = makeWindow();
    window->show();
    window->resize(1400, 900);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    KeypadsPage* page = pageOf(*window);
    for (int c : {1, 2, 4}) {
      const QLabel* header = page->columnHeader(c);
      // A label narrower than its text's advance would cut the title off.
      EXPECT_GE(header->width(), header->fontMetrics().horizontalAdvance(header->text()))
          << header->text().toStdString();
    }
    KeypadRowWidget* row = page->row(1);
    const auto left = [page](const QWidget* w) { return w->mapTo(page, QPoint(0, 0)).x(); };
    EXPECT_EQ(left(page->columnHeader(3)), left(row->chart()));
  }
  // The font belongs to the whole application, so leaving it enlarged would change the
  // measurements of later tests in the same process.
  QApplication::setFont(before);
}

}  // namespace
}  // namespace veltrow
