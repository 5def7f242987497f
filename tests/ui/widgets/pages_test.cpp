// The positions page, the event log and the window's page switching.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>

#include "support/window_fixture.h"
#include "ui/main_window.h"
#include "ui/positions_page.h"
#include "model/platform_texts.h"

namespace veltrow {
namespace {

const std::string kPadA = "C4:7C:8D:6A:11:01";

class PagesTest : public testing::EngineFixture {
 protected:
  // The page is opened before the window is handed back, so pageWidget() already yields the page
  // under test. The fixture's clock formats the times, which makes log times predictable. Tests
  // keep the window in a local, so it is destroyed before the fixture's monitor and runtime.
  std::unique_ptr<MainWindow> makeWindow(MonitorPage page) {
    WindowExtensions extensions;
    extensions.timeFormatter = &clock;
    extensions.reveal = [](const std::filesystem::path&) {};
    auto window = std::make_unique<MainWindow>(*monitor, runtime, "", false, std::move(extensions));
    window->showPage(page);
    return window;
  }
};

TEST_F(PagesTest, PositionsEmptyThenGrid) {
  auto window = makeWindow(MonitorPage::positions);
  auto* page = qobject_cast<PositionsPage*>(window->pageWidget());
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->emptyNote()->isHidden());
  EXPECT_EQ(page->emptyNote()->text(), "Your marked positions will appear here.");
  EXPECT_TRUE(page->hint()->isHidden());
  EXPECT_EQ(page->rowCount(), 0);

  report.devices = {{kPadA, "Pad A", true, -60}};
  // Pad 3 is index 2 in the monitor's slots but column 3 in the grid, since column 0 holds the
  // position name.
  assignPad(3, kPadA, "Pad A");
  startSession();
  monitor->markPosition("Table 10");
  runtime.releaseAll();
  // One sampling interval passes while Table 10 is the current position, before table 2 is marked.
  nextSample();
  monitor->markPosition("table 2");
  runtime.releaseAll();

  EXPECT_TRUE(page->emptyNote()->isHidden());
  EXPECT_FALSE(page->hint()->isHidden());
  EXPECT_EQ(page->hint()->text(),
            "Hover over a reading for its source and sample count. Each average uses one signal "
            "source.");
  ASSERT_EQ(page->rowCount(), 3);
  QStringList header;
  for (int c = 0; c < 9; ++c) header << page->cell(0, c)->text();
  EXPECT_EQ(header, (QStringList{"Position", "Pad 1", "Pad 2", "Pad 3", "Pad 4", "Pad 5", "Pad 6",
                                 "Disconnects", "Missed presses"}));
  // table 2 stands above Table 10 whatever the letter case: byte order would put the capital T
  // first, and comparing digit by digit would put 1 before 2.
  EXPECT_EQ(page->cell(1, 0)->text(), "table 2");
  EXPECT_EQ(page->cell(2, 0)->text(), "Table 10");
  EXPECT_EQ(page->cell(2, 1)->text(), "—");
  EXPECT_EQ(page->cell(2, 1)->toolTip(), "No readings");
  // The result can be empty, so it is checked before its detail is read. The tooltip is compared
  // with the monitor's own detail text rather than with a copied sentence.
  const auto typical = monitor->positions().at("Table 10").typical(3);
  ASSERT_TRUE(typical);
  EXPECT_EQ(page->cell(2, 3)->text(), "-60");
  EXPECT_EQ(page->cell(2, 3)->toolTip(), QString::fromStdString(shownValue(typical->detail)));
  EXPECT_EQ(page->cell(2, 7)->text(), "0");
}

// A sample that changes no average leaves the grid as it is, scrolled where the user left it.
TEST_F(PagesTest, PositionsGridIsRebuiltOnlyWhenItChanges) {
  auto window = makeWindow(MonitorPage::positions);
  auto* page = qobject_cast<PositionsPage*>(window->pageWidget());
  ASSERT_TRUE(page);
  report.devices = {{kPadA, "Pad A", true, -60}};
  assignPad(3, kPadA, "Pad A");
  startSession();
  monitor->markPosition("Table 10");
  runtime.releaseAll();
  // QPointer turns null when its label is destroyed, so the later check proves a real rebuild. A
  // raw pointer could not tell, since a new label may land at the old address.
  const QPointer<QLabel> before = page->cell(1, 0);
  ASSERT_TRUE(before);
  page->refresh();
  EXPECT_EQ(page->cell(1, 0), before.data());

  monitor->markPosition("Table 11");
  runtime.releaseAll();
  EXPECT_TRUE(before.isNull()) << "a new row replaces the grid";
  EXPECT_EQ(page->rowCount(), 3);
}

// However long a position's name, every column stays on the page: the name wraps instead.
TEST_F(PagesTest, ALongPositionNameWrapsInsteadOfPushingColumnsAway) {
  const std::string name =
      "A very long position name at the far end of the town hall, next to the kitchen door";
  auto window = makeWindow(MonitorPage::positions);
  window->show();
  window->resize(865, 645);
  startSession();
  monitor->markPosition(name);
  runtime.releaseAll();
  // Qt posts layout requests as events, and handling one can post another, so several passes let
  // the wrapped label and the grid settle before geometry is measured.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  auto* page = qobject_cast<PositionsPage*>(window->pageWidget());
  ASSERT_EQ(page->rowCount(), 2);
  QLabel* label = page->cell(1, 0);
  EXPECT_EQ(label->text().toStdString(), name);
  const QWidget* viewport = page->gridArea()->viewport();
  for (int column : {0, 7}) {
    for (int row : {0, 1}) {
      const QLabel* cell = page->cell(row, column);
      // A cell's position is relative to its parent, so its corner is mapped into the viewport
      // first; contains() then fails if any edge of the cell sticks out.
      const QRect box(cell->mapTo(viewport, QPoint(0, 0)), cell->size());
      EXPECT_TRUE(viewport->rect().contains(box)) << row << "," << column;
    }
  }
  // With 16-pixel lines the bound is 30, so a single line at 16 fails and two lines at 32 pass.
  EXPECT_GT(label->height(), 2 * label->fontMetrics().height() - 2);
  // Short names in the log's position column are not shortened.
  window->showPage(MonitorPage::log);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  monitor->markPosition("Table 2");
  runtime.releaseAll();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  const auto shown = qobject_cast<EventLogPage*>(window->pageWidget())->shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front().location, "Table 2");
  EXPECT_EQ(shown.front().locationShown, "Table 2");
}

TEST_F(PagesTest, EventLogNewestFirst) {
  auto window = makeWindow(MonitorPage::log);
  auto* page = qobject_cast<EventLogPage*>(window->pageWidget());
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->emptyNote()->isHidden());
  EXPECT_EQ(page->emptyNote()->text(), "Connection changes and position markers will appear here.");
  EXPECT_TRUE(page->shown().empty());

  startSession();
  monitor->markPosition("Stage");
  runtime.releaseAll();
  EXPECT_TRUE(page->emptyNote()->isHidden());
  const auto shown = page->shown();
  ASSERT_EQ(shown.size(), monitor->events().size());
  // Two entries keep front and back apart: the marker just placed and the session start.
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown.front().kind, QString::fromStdString(monitor->events().front().kind));
  EXPECT_EQ(shown.front().location, "Stage");
  EXPECT_EQ(shown.back().kind, "Session started");
  EXPECT_EQ(shown.back().detail, "Monitoring every three seconds.");
  // The session began before any position was marked, so its entry has no location.
  EXPECT_EQ(shown.back().location, "");
  EXPECT_EQ(shown.back().time, QString::fromStdString(clock.timeOfDay(monitor->events().back().date)));
  EXPECT_EQ(shown.back().time, "08:00:00");
}

TEST_F(PagesTest, EventWithoutDetailShowsOnlyItsKind) {
  auto window = makeWindow(MonitorPage::log);
  auto* page = qobject_cast<EventLogPage*>(window->pageWidget());
  startSession();
  monitor->stop();
  for (const auto& entry : page->shown()) {
    // Shown entries are matched to events by kind alone, taking the first such event, so events of
    // one kind must agree on whether they carry a detail.
    const auto it = std::find_if(monitor->events().begin(), monitor->events().end(),
                                 [&](const Incident& i) { return QString::fromStdString(i.kind) == entry.kind; });
    ASSERT_NE(it, monitor->events().end());
    EXPECT_EQ(entry.detailShown, !it->detail.empty()) << entry.kind.toStdString();
  }
}

}  // namespace
}  // namespace veltrow
