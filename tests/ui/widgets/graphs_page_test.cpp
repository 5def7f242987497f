/*
 * Drives the graphs page inside a real MainWindow and checks its labels, slider, chart plans and
 * exported report while the tests advance samples and pool jobs by hand. A test sets the picker's
 * answer, clicks a button, checks the busy state while the job still waits, then releases the pool
 * and checks the result. Recordings come from a session of the test engine, stopped and then
 * copied into a temporary directory, because the page's reader opens files on disk. The live cases
 * start a session with the window already open and compare the page with the engine's own frames
 * and events.
 */
#include "ui/graphs_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <tuple>

#include "support/window_fixture.h"
#include "ui/chart_widget.h"
#include "ui/main_window.h"
#include "ui/style.h"

namespace veltrow {
namespace {

// The device report and the slot assignment must both use this address, or the reported reading
// would not belong to the assigned keypad.
const std::string kPadA = "C4:7C:8D:6A:11:01";

// The window's picker reads and writes this fixture's members through a captured pointer, so a
// window must not outlive the fixture. The tests keep it in a local variable, which is destroyed
// first.
class GraphsPageTest : public testing::EngineFixture {
 protected:
  // The link is set before any session starts, so the first sample already has the Wi-Fi trace
  // that LiveAndEmpty demands.
  GraphsPageTest() { wifi.setLink(FakeWifi::poweredLink()); }

  // Builds the window with a scripted file picker in place of a dialog and switches to the graphs
  // page, so that pageOf can find it.
  std::unique_ptr<MainWindow> makeWindow() {
    WindowExtensions extensions;
    extensions.timeFormatter = &clock;
    extensions.reveal = [](const std::filesystem::path&) {};
    // Capturing the fixture instead of a copy of the answer means the value is looked up at the
    // click. A test can therefore change the answer between two clicks on the same window.
    extensions.pickFile = [this](QWidget*, const std::optional<std::filesystem::path>& folder) {
      folders.push_back(folder);
      return chosen;
    };
    auto window = std::make_unique<MainWindow>(*monitor, runtime, "/data/Veltrow/Sessions", false,
                                               std::move(extensions));
    window->showPage(MonitorPage::graphs);
    return window;
  }
  // Returns null when another page is current, and the pointer goes stale once the window replaces
  // its page, so fetch it again after showPage.
  static GraphsPage* pageOf(MainWindow& window) {
    return qobject_cast<GraphsPage*>(window.pageWidget());
  }

  // A session of `samples` samples, saved as a CSV file; the engine is stopped afterwards.
  std::filesystem::path recordSession(int samples, const QString& name) {
    report.devices = {{kPadA, "Pad A", true, -61}};
    assignPad(1, kPadA, "Pad A");
    startSession();
    // Starting the session takes the first sample, so the loop begins at 1: for 50 samples it runs
    // 49 times.
    for (int i = 1; i < samples; ++i) nextSample();
    // The contents are taken after the stop, so they hold the finished log. They are then written
    // to a real file that the page can open.
    monitor->stop();
    return write(name, files.last().contents);
  }

  // Writes the bytes unchanged, as without the text flag Qt leaves "\r\n" alone. The file is
  // closed when the function returns, so the data is on disk before a test clicks the open button.
  std::filesystem::path write(const QString& name, const std::string& contents) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents.data(), static_cast<qint64>(contents.size()));
    return std::filesystem::path(path.toStdString());
  }

  // Deletes the directory and the files in it when the fixture is destroyed, so one test's files
  // do not reach the next.
  QTemporaryDir dir;
  // The picker's next answer; an empty optional plays the user cancelling the dialog.
  std::optional<std::filesystem::path> chosen;
  // The start folder passed at each picker call, in call order, so its size also tells how often
  // the picker was opened.
  std::vector<std::optional<std::filesystem::path>> folders;
};

TEST_F(GraphsPageTest, LiveAndEmpty) {
  auto window = makeWindow();
  GraphsPage* page = pageOf(*window);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->title()->text(), "Live signal timeline");
  // The window is not put on screen here, so isVisible would be false for every widget. isHidden
  // tells whether the widget itself was hidden, which is what the page controls.
  EXPECT_TRUE(page->returnButton()->isHidden());
  EXPECT_EQ(withoutAccessKey(page->openButton()->text()), "Open session CSV…");
  EXPECT_TRUE(page->problem()->isHidden());
  EXPECT_TRUE(page->recordedLine()->isHidden());
  EXPECT_TRUE(page->sliderRow()->isHidden());
  EXPECT_FALSE(page->emptyNote()->isHidden());
  EXPECT_EQ(page->emptyNote()->text(), "Start monitoring or open a session CSV to see readings.");
  EXPECT_EQ(page->nearbyStatus()->text(), "No scan reading");
  EXPECT_EQ(page->advertiserMaximum()->text(), "1");
  EXPECT_EQ(page->windowPicker()->count(), 3);
  EXPECT_EQ(page->windowPicker()->currentText(), "2 min");
  EXPECT_EQ(page->timeline()->accessibleName(), "Signal history in dBm");
  EXPECT_EQ(page->timeline()->height(), 175);
  EXPECT_EQ(page->advertisers()->accessibleName(),
            "Number of nearby Bluetooth LE advertisers over time");
  // Without frames the right edge of the chart is the current time; once a session runs, it is the
  // date of the newest frame, as checked further down.
  EXPECT_EQ(page->windowEnd()->text(), QString::fromStdString(clock.timeOfDay(runtime.now())));

  startSession();
  EXPECT_TRUE(page->emptyNote()->isHidden());
  const RadioFrame& last = monitor->frames().back();
  ASSERT_TRUE(last.traces.contains("Wi-Fi signal"));
  // The raw text is compared here to pin the position of the access key: W for Wi-Fi, the digit
  // for a keypad.
  EXPECT_EQ(page->legendBox(0)->text(), "&Wi-Fi signal");
  EXPECT_EQ(page->legendBox(2)->text(), "Keypad &1");
  EXPECT_EQ(page->legendValue(0)->text(), QString::number(last.traces.at("Wi-Fi signal").value));
  // The last of the eight series has no reading, since no keypad is assigned, and shows a dash in
  // place of a number.
  EXPECT_EQ(page->legendValue(7)->text(), "—");
  EXPECT_EQ(page->windowEnd()->text(), QString::fromStdString(clock.timeOfDay(last.date)));
  EXPECT_EQ(page->eventLines(), QStringList{});  // "Session started" is not a marked kind

  monitor->markPosition("Stage");
  runtime.releaseAll();
  ASSERT_EQ(page->eventLines().size(), 1);
  EXPECT_EQ(page->eventLines()[0],
            QString::fromStdString(clock.timeOfDay(monitor->events().front().date)) +
                "   Position marked   Stage");
}

// Hiding works by series name: the name enters the state's hidden set and the chart loses one
// layer, while the legend row stays so that the series can be brought back.
TEST_F(GraphsPageTest, HidingASeriesKeepsItsBoxAndValue) {
  auto window = makeWindow();
  GraphsPage* page = pageOf(*window);
  startSession();
  QCheckBox* noise = page->legendBox(1);
  ASSERT_EQ(withoutAccessKey(noise->text()), "Wi-Fi noise");
  const QString value = page->legendValue(1)->text();
  noise->click();
  EXPECT_FALSE(noise->isChecked());
  EXPECT_TRUE(page->state().hidden.contains("Wi-Fi noise"));
  EXPECT_EQ(page->legendValue(1)->text(), value);
  const ChartPlan plan = page->timeline()->currentPlan();
  // grid, markers, then the seven shown series
  EXPECT_EQ(plan.layers.size(), 2u + 7u);
  // The same box is clicked again, so the set must be empty afterwards, with no leftover entry.
  noise->click();
  EXPECT_TRUE(page->state().hidden.empty());
}

// Follows one recording from the click to the return to live. The slider counts milliseconds from
// the start of the recording, while the state's offset counts seconds back from its end, so the
// two move in opposite directions.
TEST_F(GraphsPageTest, OpeningARecordedSession) {
  // Samples are three seconds apart, so 50 of them span 49 gaps, and 49 × 3 = 147 seconds.
  chosen = recordSession(50, "Keypads recorded.csv");  // 147 seconds of samples
  auto window = makeWindow();
  GraphsPage* page = pageOf(*window);
  QTest::mouseClick(page->openButton(), Qt::LeftButton);
  ASSERT_EQ(folders.size(), 1u);
  // The log is closed but still known: the dialog starts in its folder.
  EXPECT_EQ(folders[0], std::filesystem::path(files.last().path).parent_path());
  EXPECT_EQ(withoutAccessKey(page->openButton()->text()), "Opening…");
  EXPECT_FALSE(page->openButton()->isEnabled());
  // The read is queued but has not run, which is why the button could still be seen disabled and
  // reading "Opening…". Those checks have to come before the pool is released.
  ASSERT_EQ(runtime.poolJobs(), 1u);
  ASSERT_TRUE(runtime.releasePool());

  EXPECT_EQ(withoutAccessKey(page->openButton()->text()), "Open session CSV…");
  EXPECT_TRUE(page->openButton()->isEnabled());
  EXPECT_EQ(page->title()->text(), "Recorded signal timeline");
  EXPECT_FALSE(page->returnButton()->isHidden());
  EXPECT_EQ(page->recordedLine()->text(), "Keypads recorded.csv · Recorded disconnects: 0");
  EXPECT_TRUE(page->emptyNote()->isHidden());

  // 147 s recorded, 120 s window: 27 s to scrub, starting at the end.
  ASSERT_FALSE(page->sliderRow()->isHidden());
  EXPECT_EQ(page->slider()->maximum(), 27000);
  EXPECT_EQ(page->slider()->value(), 27000);
  // The far left is the oldest window: the offset becomes (27000 − 0) / 1000 = 27 s, and 147 − 27
  // − 120 = 0 puts the window's start on the first frame.
  page->slider()->setValue(0);
  EXPECT_DOUBLE_EQ(page->state().offset, 27.0);
  const auto& frames = page->state().archive->frames;
  EXPECT_EQ(page->windowStart()->text(), QString::fromStdString(clock.timeOfDay(frames.front().date)));
  // An arrow key moves one sample, a page a tenth of the 120 s window.
  EXPECT_EQ(page->slider()->singleStep(), 3000);
  EXPECT_EQ(page->slider()->pageStep(), 12000);
  // From 0 the step goes to 3000, so the offset is 27 − 3 = 24; the page step below goes on to
  // 15000, which leaves 27 − 15 = 12.
  page->slider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_DOUBLE_EQ(page->state().offset, 24.0);
  page->slider()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_DOUBLE_EQ(page->state().offset, 12.0);

  page->windowPicker()->setCurrentIndex(1);  // 10 min: the whole recording fits
  EXPECT_EQ(page->state().duration, 600);
  // A window of 600 s is longer than the 147 s recorded, so nothing is left to scrub and the old
  // offset of 12 must be dropped.
  EXPECT_EQ(page->state().offset, 0);
  EXPECT_TRUE(page->sliderRow()->isHidden());

  QTest::mouseClick(page->returnButton(), Qt::LeftButton);
  EXPECT_EQ(page->title()->text(), "Live signal timeline");
  EXPECT_TRUE(page->returnButton()->isHidden());
  // The chosen window length belongs to the page and not to the recording, so it survives the
  // return to live.
  EXPECT_EQ(page->state().duration, 600);
}

TEST_F(GraphsPageTest, ProblemsAndCancelling) {
  auto window = makeWindow();
  GraphsPage* page = pageOf(*window);
  QTest::mouseClick(page->openButton(), Qt::LeftButton);  // cancelled
  ASSERT_EQ(folders.size(), 1u);
  // No session has been logged yet, so the dialog starts in the folder given to the window's
  // constructor.
  EXPECT_EQ(folders[0], std::filesystem::path("/data/Veltrow/Sessions"));
  EXPECT_EQ(runtime.poolJobs(), 0u);
  EXPECT_EQ(withoutAccessKey(page->openButton()->text()), "Open session CSV…");

  // This file can be read but has no signal samples, so it is refused by its content, and the page
  // stays live.
  chosen = write("notes.csv", "Name,Value\r\nx,1\r\n");
  QTest::mouseClick(page->openButton(), Qt::LeftButton);
  runtime.releaseAll();
  EXPECT_FALSE(page->problem()->isHidden());
  EXPECT_EQ(page->problem()->text(), "Choose a Veltrow session CSV containing signal samples.");
  EXPECT_EQ(page->problem()->palette().color(QPalette::WindowText),
            textColorOf(SemanticColor::red, page->problem()));
  EXPECT_EQ(page->title()->text(), "Live signal timeline");

  // A good file clears the problem; a later failure keeps the recording on screen.
  chosen = recordSession(5, "short.csv");
  QTest::mouseClick(page->openButton(), Qt::LeftButton);
  // Checked before the read is released: the click itself removes the old message, without waiting
  // for the new file's result.
  EXPECT_TRUE(page->problem()->isHidden());
  runtime.releaseAll();
  EXPECT_EQ(page->recordedLine()->text(), "short.csv · Recorded disconnects: 0");
  // Nothing was written under this name, so the read fails after a recording is already on screen.
  chosen = dir.filePath("missing.csv").toStdString();
  QTest::mouseClick(page->openButton(), Qt::LeftButton);
  runtime.releaseAll();
  EXPECT_FALSE(page->problem()->text().isEmpty());
  EXPECT_EQ(page->recordedLine()->text(), "short.csv · Recorded disconnects: 0");
  EXPECT_EQ(page->title()->text(), "Recorded signal timeline");
}

// The page keeps the recording in outline and reads a moved window's frames on the pool; once
// read, it draws what the whole session draws there.
TEST_F(GraphsPageTest, AMovedWindowIsReadOnThePoolAndDrawnAsTheWholeSession) {
  chosen = recordSession(400, "Keypads long.csv");  // 1,197 seconds of samples
  auto window = makeWindow();
  GraphsPage* page = pageOf(*window);
  QTest::mouseClick(page->openButton(), Qt::LeftButton);
  ASSERT_TRUE(runtime.releasePool());
  ASSERT_TRUE(page->state().outline);
  EXPECT_EQ(runtime.poolJobs(), 0u);  // the first window came with the outline
  // Reads the same file in full, outside the page, as the reference to compare with. std::get
  // throws if the read gave anything other than a session, which fails the test here.
  const auto whole = std::get<RecordedSession>(RecordedSession::read(*chosen));

  // Reduces a state to comparable values: its frames, both chart plans, the legend and the window.
  // The live frames and events are passed empty, so whatever is drawn comes from the state's
  // recording.
  const auto drawn = [&](const GraphState& state) {
    const std::deque<RadioFrame> noFrames;
    const std::deque<Incident> noEvents;
    const GraphsView v = graphsView(state, noFrames, noEvents, TimePoint{});
    std::vector<RadioFrame> frames;
    // The view holds pointers, so the frames are copied. The comparison is then by content, and
    // the result outlives the state that wholeAt builds locally.
    for (const RadioFrame* f : v.frames) frames.push_back(*f);
    return std::make_tuple(frames, signalTimeline(v, 600, kTimelineHeight),
                           advertiserChart(v, 600, kAdvertiserHeight), v.legend, v.window);
  };
  // Uses the page's current duration with the fully read session, so only the way the frames were
  // loaded can differ from the page's own state.
  const auto wholeAt = [&](double offset) {
    GraphState state;
    state.archive = whole;
    state.duration = page->state().duration;
    state.offset = offset;
    return drawn(state);
  };
  EXPECT_EQ(drawn(page->state()), wholeAt(0));

  page->slider()->setValue(0);  // the recording's start, far outside the frames read
  // 1197 s recorded less the 120 s window gives an offset of 1077.
  const double offset = page->state().offset;
  ASSERT_GT(offset, 1000);
  ASSERT_EQ(runtime.poolJobs(), 1u);  // nothing is read on the main thread
  // The drawing must still differ here; otherwise the match after the read would not prove that
  // the read supplied the frames.
  EXPECT_NE(drawn(page->state()), wholeAt(offset));
  page->slider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(runtime.poolJobs(), 1u);  // one read at a time
  ASSERT_TRUE(runtime.releasePool());
  // The read was for the window before the step; it covers the window after it too.
  EXPECT_EQ(runtime.poolJobs(), 0u);
  EXPECT_EQ(drawn(page->state()), wholeAt(page->state().offset));
  EXPECT_EQ(page->legendValue(2)->text(),
            QString::fromStdString(std::get<3>(wholeAt(page->state().offset))[2].value));
}

TEST_F(GraphsPageTest, AReadFinishingAfterThePageWentIsDropped) {
  chosen = recordSession(3, "late.csv");
  auto window = makeWindow();
  QTest::mouseClick(pageOf(*window)->openButton(), Qt::LeftButton);
  window->showPage(MonitorPage::keypads);
  // Qt holds back deferred deletes until control returns to an event loop, and this test runs
  // none. Sending them here destroys the old page before its read finishes, which is the case
  // under test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  runtime.releaseAll();
  // Back on the Graphs page, a fresh page starts live.
  window->showPage(MonitorPage::graphs);
  EXPECT_EQ(pageOf(*window)->title()->text(), "Live signal timeline");
}

TEST_F(GraphsPageTest, ExportingTheReportOfTheRecordingShown) {
  chosen = recordSession(20, "Keypads shown.csv");
  auto window = makeWindow();
  GraphsPage* page = pageOf(*window);
  std::vector<std::filesystem::path> suggested;
  // Captured by reference in the picker below, so each later assignment changes the answer for the
  // next click.
  std::optional<std::filesystem::path> target = dir.filePath("report.pdf").toStdString();
  page->setReportPicker([&](QWidget*, const std::filesystem::path& start) {
    suggested.push_back(start);
    return target;
  });
  QTest::mouseClick(page->openButton(), Qt::LeftButton);
  runtime.releaseAll();
  ASSERT_EQ(page->title()->text(), "Recorded signal timeline");

  EXPECT_EQ(withoutAccessKey(page->exportButton()->text()), "Export report…");
  ASSERT_TRUE(page->exportButton()->isEnabled());
  QTest::mouseClick(page->exportButton(), Qt::LeftButton);
  ASSERT_EQ(suggested.size(), 1u);
  // The suggestion is the recording's own path with the extension changed: "Keypads shown.csv"
  // gives "Keypads shown.pdf" in the same folder.
  EXPECT_EQ(suggested[0], dir.filePath("Keypads shown.pdf").toStdString());
  // Written on the pool; meanwhile a second export is not offered.
  EXPECT_EQ(withoutAccessKey(page->exportButton()->text()), "Exporting…");
  EXPECT_FALSE(page->exportButton()->isEnabled());
  ASSERT_EQ(runtime.poolJobs(), 1u);
  ASSERT_TRUE(runtime.releasePool());
  runtime.releaseAll();
  EXPECT_EQ(withoutAccessKey(page->exportButton()->text()), "Export report…");
  EXPECT_TRUE(page->exportButton()->isEnabled());
  EXPECT_FALSE(page->exportStatus()->isHidden());
  EXPECT_EQ(page->exportStatus()->text(),
            "Report saved as “" + dir.filePath("report.pdf") + "”.");
  QFile pdf(dir.filePath("report.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  // A PDF file begins with these five bytes, so this shows that a document was written and not
  // just an empty file created.
  EXPECT_EQ(pdf.read(5), "%PDF-");

  // A folder that is not there: the reason in red, nothing written.
  target = dir.filePath("gone/report.pdf").toStdString();
  QTest::mouseClick(page->exportButton(), Qt::LeftButton);
  runtime.releaseAll();
  EXPECT_TRUE(page->exportStatus()->text().startsWith(
      "The report was not exported: Could not write the report “" + dir.filePath("gone/report.pdf") +
      "”: "))
      << page->exportStatus()->text().toStdString();
  EXPECT_EQ(page->exportStatus()->palette().color(QPalette::WindowText),
            textColorOf(SemanticColor::red, page->exportStatus()));
  // The export must not create the missing folder on its own.
  EXPECT_FALSE(QFile::exists(dir.filePath("gone")));

  // Choosing the session file itself keeps it.
  const QByteArray recorded = [&] {
    QFile csv(dir.filePath("Keypads shown.csv"));
    EXPECT_TRUE(csv.open(QIODevice::ReadOnly));
    return csv.readAll();
  }();
  target = dir.filePath("Keypads shown.csv").toStdString();
  QTest::mouseClick(page->exportButton(), Qt::LeftButton);
  runtime.releaseAll();
  EXPECT_TRUE(page->exportStatus()->text().endsWith(": that is the session file itself."))
      << page->exportStatus()->text().toStdString();
  QFile csv(dir.filePath("Keypads shown.csv"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  EXPECT_EQ(csv.readAll(), recorded);

  // Cancelling the dialog starts nothing.
  target.reset();
  QTest::mouseClick(page->exportButton(), Qt::LeftButton);
  EXPECT_EQ(runtime.poolJobs(), 0u);
  EXPECT_EQ(withoutAccessKey(page->exportButton()->text()), "Export report…");
}

TEST_F(GraphsPageTest, ExportWhileLiveUsesTheSessionsFile) {
  auto window = makeWindow();
  GraphsPage* page = pageOf(*window);
  std::vector<std::filesystem::path> suggested;
  page->setReportPicker([&](QWidget*, const std::filesystem::path& start) {
    suggested.push_back(start);
    return std::optional<std::filesystem::path>(dir.filePath("live.pdf").toStdString());
  });
  // With neither a recording nor a session log there is nothing to report on, so the button is off
  // until the session starts.
  EXPECT_FALSE(page->exportButton()->isEnabled());  // no session yet
  report.devices = {{kPadA, "Pad A", true, -61}};
  assignPad(1, kPadA, "Pad A");
  startSession();
  ASSERT_TRUE(page->exportButton()->isEnabled());
  QTest::mouseClick(page->exportButton(), Qt::LeftButton);
  ASSERT_EQ(suggested.size(), 1u);
  EXPECT_EQ(suggested[0],
            std::filesystem::path(*monitor->logURL()).replace_extension(".pdf"));
  runtime.releaseAll();
  // The session's file lives in the scripted file system, not on disk: the reader's reason.
  EXPECT_TRUE(page->exportStatus()->text().startsWith(
      "The report was not exported: Could not read the file “"))
      << page->exportStatus()->text().toStdString();
  // The source is read before any output appears, so a failed read leaves no file behind at the
  // target.
  EXPECT_FALSE(QFile::exists(dir.filePath("live.pdf")));
}

}  // namespace
}  // namespace veltrow
