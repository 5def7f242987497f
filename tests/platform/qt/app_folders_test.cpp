/*
 * Checks the paths AppFolders derives from its data root for the system and simulated run modes.
 * Without a root each query gives nullopt instead of a path. The standard root is compared with
 * the platform's per-user data folder, and asking for a path must not create it.
 */
#include "platform/qt/app_folders.h"

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>
#include <filesystem>

namespace veltrow {
namespace {

namespace fs = std::filesystem;

TEST(AppFolders, FoldersBelowTheDataRoot) {
  const AppFolders folders{.dataRoot = "/home/judge/.local/share"};
  EXPECT_EQ(folders.sessions(RunMode::system),
            fs::path("/home/judge/.local/share/Veltrow/Sessions"));
  // Simulated runs get a folder beside the real sessions, so the two kinds of recording never mix.
  EXPECT_EQ(folders.sessions(RunMode::simulated),
            fs::path("/home/judge/.local/share/Veltrow/Simulated sessions"));
  EXPECT_EQ(folders.simulatedPreferences(),
            fs::path("/home/judge/.local/share/Veltrow/Simulated preferences.ini"));
}

TEST(AppFolders, NoDataRootMeansNoFolders) {
  // Never a relative path, which would put sessions in whatever the working folder is.
  const AppFolders folders{};
  EXPECT_EQ(folders.sessions(RunMode::system), std::nullopt);
  EXPECT_EQ(folders.sessions(RunMode::simulated), std::nullopt);
  EXPECT_EQ(folders.simulatedPreferences(), std::nullopt);
}

TEST(AppFolders, StandardRootIsTheBarePerUserDataFolder) {
  const AppFolders folders = AppFolders::standard();
  // This has to hold first: with an empty root, sessions() gives nullopt and the dereference at
  // the end would be undefined.
  ASSERT_FALSE(folders.dataRoot.empty());
  EXPECT_TRUE(folders.dataRoot.is_absolute());
#if defined(Q_OS_LINUX)
  // The test main points XDG_DATA_HOME at a folder of its own.
  EXPECT_EQ(folders.dataRoot, fs::path(qEnvironmentVariable("XDG_DATA_HOME").toStdString()));
#elif defined(Q_OS_MACOS)
  EXPECT_EQ(folders.dataRoot.filename(), "Application Support");
#endif
  EXPECT_FALSE(fs::exists(*folders.sessions(RunMode::system))) << "asking creates nothing";
}

}  // namespace
}  // namespace veltrow
