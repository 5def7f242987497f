// Every text the window shows in screenshot mode, read from its widgets: on this platform none of
// them may speak of the Mac or its settings.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QWidget>

#include <regex>
#include <set>
#include <string>

#include "app/gui/desktop_session.h"
#include "app/gui/gui_extensions.h"
#include "app/gui/screenshots.h"
#include "seams/manual_runtime.h"
#include "ui/main_window.h"

namespace veltrow::gui {
namespace {

// Gathers the texts of a simulated window into one set and searches them for words that belong to
// another platform. The test opens a desktop session, and takeScreenshots hands over each widget
// it pictures; collect walks that widget's visible descendants and passes item views to addItems
// and menus to addMenu, which calls itself for submenus. The set keeps a repeated text once, so
// each is judged once after all pictures are taken. The environment must point to the temporary
// folder before the session opens, and the window must go before the session it refers to.
void addMenu(const QMenu& menu, std::set<std::string>& texts) {
  for (const QAction* action : menu.actions()) {
    texts.insert(action->text().toStdString());
    texts.insert(action->toolTip().toStdString());
    if (action->menu()) addMenu(*action->menu(), texts);
  }
}

// Cells are painted from the model and are no widgets, so the walk over child widgets would miss
// them. Only top-level rows are read; a role without data adds an empty string, which cannot match
// the pattern.
void addItems(const QAbstractItemView& view, std::set<std::string>& texts) {
  const QAbstractItemModel* model = view.model();
  if (!model) return;
  for (int row = 0; row < model->rowCount(); ++row) {
    for (int column = 0; column < model->columnCount(); ++column) {
      const QModelIndex index = model->index(row, column);
      texts.insert(model->data(index, Qt::DisplayRole).toString().toStdString());
      texts.insert(model->data(index, Qt::ToolTipRole).toString().toStdString());
    }
  }
  // Headers are read outside the row loop, so a table without rows still contributes its column
  // titles.
  for (int column = 0; column < model->columnCount(); ++column) {
    texts.insert(model->headerData(column, Qt::Horizontal).toString().toStdString());
  }
}

// The texts of every visible widget in `root`.
void collect(QWidget& root, std::set<std::string>& texts) {
  QList<QWidget*> widgets = root.findChildren<QWidget*>();
  // findChildren returns descendants only, so the root is added by hand to have its own title and
  // tooltip read.
  widgets.prepend(&root);
  for (QWidget* widget : widgets) {
    // A widget counts as hidden when an ancestor is, so pages behind the current one are skipped
    // until their own picture is taken.
    if (!widget->isVisible()) continue;
    texts.insert(widget->toolTip().toStdString());
    texts.insert(widget->windowTitle().toStdString());
    if (const auto* label = qobject_cast<QLabel*>(widget))
      texts.insert(label->text().toStdString());
    if (const auto* button = qobject_cast<QAbstractButton*>(widget)) {
      texts.insert(button->text().toStdString());
    }
    if (const auto* box = qobject_cast<QGroupBox*>(widget))
      texts.insert(box->title().toStdString());
    if (const auto* line = qobject_cast<QLineEdit*>(widget)) {
      texts.insert(line->text().toStdString());
      texts.insert(line->placeholderText().toStdString());
    }
    if (const auto* view = qobject_cast<QAbstractItemView*>(widget)) addItems(*view, texts);
    // Closed menus are not visible and would fail the check above, so their actions are read
    // through the bar.
    if (const auto* bar = qobject_cast<QMenuBar*>(widget)) {
      for (const QAction* action : bar->actions()) {
        if (action->menu()) addMenu(*action->menu(), texts);
      }
    }
  }
}

TEST(WindowWords, NoPageOrSheetSpeaksOfTheMac) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
  int argc = 1;
  char name[] = "veltrow";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);

  auto opened = openDesktopSession({true, std::nullopt, true});
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<DesktopSession>>(opened));
  auto session = std::move(std::get<std::unique_ptr<DesktopSession>>(opened));
  std::set<std::string> texts;
  int pictures = 0;
  {
    MainWindow window(*session->monitor, *session->runtime, session->sessionsFolder, true,
                      desktopExtensions(*session));
    std::string error;
    // The cast is unchecked: the session must have been opened with a ManualRuntime, as
    // takeScreenshots needs one.
    auto* manual = static_cast<ManualRuntime*>(session->runtime.get());
    const auto files = takeScreenshots(*session->monitor, *manual, window,
                                       home.filePath(QStringLiteral("shots")).toStdString(), error,
                                       [&](QWidget& shown) {
                                         ++pictures;
                                         collect(shown, texts);
                                       });
    ASSERT_FALSE(files.empty()) << error;
    // One callback for each file shows that no picture was taken without its texts being
    // collected.
    EXPECT_EQ(pictures, static_cast<int>(files.size()));
    addMenu(*window.pickerMenu(), texts);
    addMenu(*window.radioMenu(), texts);
  }
  // The window holds references to the session's monitor and runtime, so the block above destroys
  // it first.
  session.reset();

  // The pages did show the texts that name this computer instead.
  EXPECT_TRUE(texts.contains("Wi-Fi on this computer"));
  // These two checks also keep the loop below from passing on an empty set.
  EXPECT_TRUE(texts.contains("Connection readings of this computer available."));
  // The word boundaries let "Machine" pass while "the Mac's" is caught. The search is
  // case-sensitive, and the optional space covers both spellings of the last name.
  const std::regex mac(R"(\bMac\b|macOS|System Settings|System Information|Core ?Bluetooth)");
  for (const std::string& text : texts) {
    EXPECT_FALSE(std::regex_search(text, mac)) << text;
  }
}

}  // namespace
}  // namespace veltrow::gui
