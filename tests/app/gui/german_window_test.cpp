// The window in German, as LANGUAGE=de chooses it: every page the screenshot mode draws has its
// German title and the shell speaks German, while the session CSV it writes stays English.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "app/gui/desktop_session.h"
#include "app/gui/gui_extensions.h"
#include "app/gui/screenshots.h"
#include "platform/qt/translations.h"
#include "seams/manual_runtime.h"
#include "ui/main_window.h"
#include "ui/style.h"
#include "ui/summary_tile_widget.h"

namespace veltrow::gui {
namespace {

TEST(GermanWindow, LanguageDeShowsThePagesInGermanAndKeepsTheCsvEnglish) {
  ::setenv("LANGUAGE", "de", 1);
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
  int argc = 1;
  char name[] = "veltrow";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  ASSERT_EQ(installTranslations(), "de_DE");

  auto opened = openDesktopSession({true, std::nullopt, true});
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<DesktopSession>>(opened));
  auto session = std::move(std::get<std::unique_ptr<DesktopSession>>(opened));
  std::set<std::string> pages, texts, menus;
  std::string tile, start;
  {
    MainWindow window(*session->monitor, *session->runtime, session->sessionsFolder, true,
                      desktopExtensions(*session));
    std::string error;
    auto* manual = static_cast<ManualRuntime*>(session->runtime.get());
    const auto files = takeScreenshots(*session->monitor, *manual, window,
                                       home.filePath(QStringLiteral("shots")).toStdString(), error,
                                       [&](QWidget& shown) {
                                         if (&shown == &window) {
                                           pages.insert(window.pagePicker()->text().toStdString());
                                         }
                                         for (const QLabel* label : shown.findChildren<QLabel*>())
                                           texts.insert(label->text().toStdString());
                                         for (const QAbstractButton* button :
                                              shown.findChildren<QAbstractButton*>())
                                           texts.insert(button->text().toStdString());
                                       });
    ASSERT_FALSE(files.empty()) << error;
    tile = window.tile(0)->label().toStdString();
    start = window.startButton()->text().toStdString();
    for (const QAction* menu : window.menuBar()->actions()) menus.insert(menu->text().toStdString());
  }
  const std::filesystem::path folder = session->sessionsFolder;
  session.reset();

  for (const char* page : {"Tastenfelder", "Diagramme", "Positionen", "Ereignisprotokoll",
                           "Bluetooth-Geräte in der Nähe", "Aktuelle WLAN-Verbindung"}) {
    EXPECT_TRUE(pages.contains(page)) << page;
  }
  EXPECT_EQ(tile, "Verbundene Tastenfelder");
  // Translated with its access key: the English key's letter where the German has it.
  EXPECT_EQ(start, "Überwachung &starten");
  for (const char* menu : {"&Datei", "&Hilfe", "W&arnungen"}) EXPECT_TRUE(menus.contains(menu)) << menu;
  const auto shows = [&texts](const std::string& pattern) {
    const std::regex wanted(pattern);
    for (const std::string& text : texts)
      if (std::regex_search(text, wanted)) return true;
    return false;
  };
  // The banner of the scenario's first drop, the footer's radio status, the alert settings'
  // newest field, About and the question Quit asks while the session records.
  for (const char* text : {"^Tastenfeld \\d um \\d\\d:\\d\\d:\\d\\d getrennt$", "^Bluetooth an$",
                           "^Signal &?f&?ällt um$", "Proprietär: alle Rechte vorbehalten",
                           "Ein Problem melden:", "^&Anhalten und beenden$",
                           "^&Weiter aufzeichnen$", "Kanal \\d"}) {
    EXPECT_TRUE(shows(text)) << text;
  }

  std::string csv;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.path().extension() != ".csv") continue;
    std::ifstream in(entry.path());
    csv.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_FALSE(csv.empty());
  EXPECT_NE(csv.find("Session started"), std::string::npos);
  EXPECT_NE(csv.find("Keypad 1"), std::string::npos);
  EXPECT_EQ(csv.find("Sitzung"), std::string::npos);
  EXPECT_EQ(csv.find("Tastenfeld"), std::string::npos);
}

// A translated text keeps an access key: the English key's letter where the translation has it
// at a word's start or anywhere, else the translation's first letter; an unknown text is left
// as it is.
TEST(GermanWindow, TranslatedTextsKeepAnAccessKey) {
  ::setenv("LANGUAGE", "de", 1);
  int argc = 1;
  char name[] = "veltrow";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  ASSERT_EQ(installTranslations(), "de_DE");
  EXPECT_EQ(withAccessKey("Mark position", u'm'), QStringLiteral("Position &markieren"));
  EXPECT_EQ(withAccessKey("Show CSV log", u'l'), QStringLiteral("CSV-Protoko&ll zeigen"));
  EXPECT_EQ(withAccessKey("Acknowledge alerts", u'c'), QStringLiteral("&Warnungen best\u00E4tigen"));
  EXPECT_EQ(withAccessKey("Hall 7", u'x'), QStringLiteral("Hall 7"));
}

}  // namespace
}  // namespace veltrow::gui
