/*
 * Exercises FolderLock on real folders under the test's temporary directory. Taking a lock gives
 * either an owning pointer or a Held value that carries the holder's pid and program name. The
 * tests check that value as well as the line written in the lock file. The lock lasts as long as
 * its pointer, so the order of take and reset decides each outcome.
 */
#include "platform/posix/folder_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace veltrow {
namespace {

namespace fs = std::filesystem;

// mkdtemp replaces the X's in place, so the string must be writable and holds the real folder name
// when it is returned.
fs::path freshFolder() {
  std::string pattern = (fs::path(testing::TempDir()) / "folder-lock-XXXXXX").string();
  EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
  return pattern;
}

TEST(FolderLock, OneHolderAtATimeAndTheRefusedLearnsWho) {
  // The subfolder does not exist yet, so taking the lock has to create it.
  const fs::path folder = freshFolder() / "Sessions";
  auto first = FolderLock::take(folder, "veltrow-cli monitor");
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<FolderLock>>(first));
  EXPECT_TRUE(std::get<std::unique_ptr<FolderLock>>(first)->holds());
  EXPECT_TRUE(fs::is_directory(folder));

  // A second open of the file is a second lock, as another process's would be.
  const auto second = FolderLock::take(folder, "veltrow");
  ASSERT_TRUE(std::holds_alternative<FolderLock::Held>(second));
  EXPECT_EQ(std::get<FolderLock::Held>(second).pid, ::getpid());
  EXPECT_EQ(std::get<FolderLock::Held>(second).program, "veltrow-cli monitor");

  // Dropping the pointer gives up the lock, which is why the third take succeeds where the second
  // was refused.
  std::get<std::unique_ptr<FolderLock>>(first).reset();
  const auto third = FolderLock::take(folder, "veltrow");
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<FolderLock>>(third));
  std::ifstream file(folder / FolderLock::kFileName);
  std::string line;
  std::getline(file, line);
  EXPECT_EQ(line, std::to_string(::getpid()) + " veltrow");
  fs::remove_all(folder.parent_path());
}

TEST(FolderLock, AFileOfNoHolderLocksNothingAndHostileNamesStayPrintable) {
  const fs::path folder = freshFolder();
  // Left by a holder that ended: the kernel released its lock with it.
  std::ofstream(folder / FolderLock::kFileName) << "4242 old monitor\n";
  auto taken = FolderLock::take(folder, "veltrow\x1b[2J\nnext");
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<FolderLock>>(taken));
  const auto refused = FolderLock::take(folder, "veltrow");
  ASSERT_TRUE(std::holds_alternative<FolderLock::Held>(refused));
  // The escape byte is gone, and so is everything from the newline on.
  EXPECT_EQ(std::get<FolderLock::Held>(refused).program, "veltrow[2J");
  fs::remove_all(folder);
}

}  // namespace
}  // namespace veltrow
