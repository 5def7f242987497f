/*
 * Checks that a single identifier, kDesktopId, ties the running window to its desktop files. One
 * test starts a QApplication, calls applyDesktopIdentity() and compares what Qt then reports. The
 * other needs no Qt and looks in the resource folder for the entry, metainfo and icons named after
 * the identifier.
 */
#include "app/gui/desktop_identity.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace veltrow::gui {
namespace {

std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DesktopIdentity, WindowsBelongToTheDesktopEntryAndHaveItsIcon) {
  int argc = 1;
  char name[] = "veltrow";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  // With no icon set beforehand, the checks below can pass only through applyDesktopIdentity().
  ASSERT_TRUE(QGuiApplication::windowIcon().isNull());
  applyDesktopIdentity();
  EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), kDesktopId);
  const QIcon icon = QGuiApplication::windowIcon();
  ASSERT_FALSE(icon.isNull());
  // An icon can be non-null although its image does not load, so one is drawn too.
  EXPECT_FALSE(icon.pixmap(48, 48).isNull());
}

TEST(DesktopIdentity, OneIdentifierForEntryComponentAndIcon) {
  const std::filesystem::path desktop = std::filesystem::path(VELTROW_RESOURCES) / "desktop";
  const std::string id(kDesktopId);
  const std::string entry = fileText(desktop / (id + ".desktop"));
  EXPECT_NE(entry.find("\nIcon=" + id + "\n"), std::string::npos);
  const std::string metainfo = fileText(desktop / (id + ".metainfo.xml"));
  EXPECT_NE(metainfo.find("<id>" + id + "</id>"), std::string::npos);
  EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">" + id + ".desktop</launchable>"),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(desktop / (id + ".svg")));
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    EXPECT_TRUE(std::filesystem::exists(desktop / "icons" / folder / (id + ".png"))) << folder;
  }
}

}  // namespace
}  // namespace veltrow::gui
