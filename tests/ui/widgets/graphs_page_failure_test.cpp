// A recorded-session read that throws (a machine out of memory) on the page's background job.
#include <gtest/gtest.h>

#include "ui/style.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <new>

#include "support/window_fixture.h"
#include "ui/graphs_page.h"
#include "ui/main_window.h"

namespace {

// While set, every allocation of this thread of at least 64 KiB fails, as on a machine out of
// memory: the reader's first buffer is that large, the page's own texts are far smaller.
thread_local bool tOutOfMemory = false;

void* allocate(std::size_t size) {
  if (tOutOfMemory && size >= 64 * 1024) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace veltrow {
namespace {

class GraphsPageFailureTest : public testing::EngineFixture {};

TEST_F(GraphsPageFailureTest, AReadThatThrowsShowsAFailureAndTheSessionRunsOn) {
  QTemporaryDir dir;
  const QString path = dir.filePath("session.csv");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Time,Position,Record\r\n");
  }
  WindowExtensions extensions;
  extensions.timeFormatter = &clock;
  extensions.reveal = [](const std::filesystem::path&) {};
  extensions.pickFile = [&](QWidget*, const std::optional<std::filesystem::path>&) {
    return std::optional(std::filesystem::path(path.toStdString()));
  };
  MainWindow window(*monitor, runtime, "/data/Veltrow/Sessions", false, std::move(extensions));
  window.showPage(MonitorPage::graphs);
  auto* page = qobject_cast<GraphsPage*>(window.pageWidget());
  ASSERT_NE(page, nullptr);
  startSession();

  QTest::mouseClick(page->openButton(), Qt::LeftButton);
  ASSERT_EQ(runtime.poolJobs(), 1u);
  tOutOfMemory = true;
  const bool released = runtime.releasePool();
  tOutOfMemory = false;
  ASSERT_TRUE(released);

  EXPECT_FALSE(page->problem()->isHidden());
  EXPECT_EQ(page->problem()->text().toStdString(),
            "Could not read the file \u201C" + path.toStdString() + "\u201D: Cannot allocate memory.");
  EXPECT_EQ(withoutAccessKey(page->openButton()->text()), "Open session CSV…") << "no longer loading";
  EXPECT_TRUE(monitor->running());
  nextSample();
  EXPECT_TRUE(monitor->running());
}

}  // namespace
}  // namespace veltrow
