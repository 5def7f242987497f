// Runs the built program in screenshot mode, as a user would, and checks the pictures.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A fresh folder of its own under the temporary folder, so that two runs never meet.
std::filesystem::path freshFolder(const std::string& name) {
  // mkdtemp writes the chosen name over the six X's in place, so the pattern must be a writable
  // string; the same string is then the path. An empty path tells the caller that no folder was
  // made.
  std::string pattern =
      (std::filesystem::temp_directory_path() / ("veltrow-" + name + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

TEST(Screenshots, OnePicturePerPageAndSheet) {
  const auto folder = freshFolder("screenshot-test");
  ASSERT_FALSE(folder.empty());
  // The variables in front of the program hold for this one command only: Qt draws without a
  // display, and data and settings land under the fresh folder instead of the user's own.
  const std::string command = std::string("QT_QPA_PLATFORM=offscreen XDG_DATA_HOME=") +
                              (folder / "data").string() + " XDG_CONFIG_HOME=" +
                              (folder / "config").string() + " '" + VELTROW_GUI +
                              "' --simulate --screenshot '" + (folder / "shots").string() +
                              "' > /dev/null 2>&1";
  // The value is a raw wait status, which is zero only when the shell itself ended normally with
  // exit status 0.
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const char* name :
       {"keypads", "graphs", "positions", "log", "nearby", "known", "adapter", "wifi", "survey",
        "position", "assign", "missed-press", "banner", "device"}) {
    const auto file = folder / "shots" / (std::string(name) + ".png");
    ASSERT_TRUE(std::filesystem::exists(file)) << name;
    std::ifstream in(file, std::ios::binary);
    // The zeroed buffer makes a file shorter than eight bytes fail the comparison below. A PNG
    // starts with a non-ASCII byte, so the letters are taken from bytes 1 to 3.
    char signature[8] = {};
    in.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG") << name;
    EXPECT_GT(std::filesystem::file_size(file), 5000u) << name;
  }
  // The simulated session wrote its log beside the real sessions folder, never into it.
  EXPECT_TRUE(std::filesystem::exists(folder / "data" / "Veltrow" / "Simulated sessions"));
  EXPECT_FALSE(std::filesystem::exists(folder / "data" / "Veltrow" / "Sessions"));
  // A failed ASSERT returns before this line, so the folder then stays behind with its pictures.
  std::filesystem::remove_all(folder);
}

TEST(Screenshots, HelpNeedsNoDisplay) {
  const auto folder = freshFolder("help-test");
  ASSERT_FALSE(folder.empty());
  const auto out = folder / "help.txt";
  // Unsetting all three variables keeps the caller's desktop from helping the program start. Both
  // output streams go into one file, so a failed check below prints whatever the program said.
  const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '") +
                              VELTROW_GUI + "' --help > '" + out.string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(out);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("--simulate"), std::string::npos) << text;
  std::filesystem::remove_all(folder);
}

}  // namespace
