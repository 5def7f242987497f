/*
 * Stores byte strings through QtPreferences and reads them back, mostly from an INI file in a
 * temporary folder that is new for each test. Values are often read through a second instance, so
 * they must have reached shared storage and not just the writer's memory. Other cases cover
 * missing keys, values of a foreign type and the default-constructed store, which is the user's
 * own. Where an empty value and a missing one differ, the optional result tells them apart.
 */
#include "platform/qt/qt_preferences.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <QtGlobal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace veltrow {
namespace {

namespace fs = std::filesystem;

class QtPreferencesTest : public ::testing::Test {
 protected:
  // The nested folder does not exist at first, so a write has to create it. The spaces check that
  // the path is passed on unaltered.
  fs::path file() const {
    return fs::path(dir_.path().toStdString()) / "Nested folder" / "Simulated preferences.ini";
  }

 private:
  QTemporaryDir dir_;
};

Bytes bytesOf(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

struct RoundTrip {
  const char* name;
  std::string key;
  Bytes value;
};

TEST_F(QtPreferencesTest, ValuesSurviveANewInstanceByteForByte) {
  Bytes everyByte;
  // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would never
  // end.
  for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<std::uint8_t>(b));
  Bytes large(200'000, 0x5A);
  // The keys include characters that have a meaning in an INI file, such as ';', '=' and '[', and
  // the slash that QSettings uses to separate groups.
  const RoundTrip cases[] = {
      {"assignments JSON", "keypadAssignments.v1",
       bytesOf(R"([{"id":1,"name":"Keypad 1","address":"AA:BB:CC:DD:EE:01"}])")},
      {"empty value", "empty", {}},
      {"every byte value", "binary", everyByte},
      {"UTF-8 text", "text", bytesOf("Keypad 1 \u00B7 \u2014 \u2019")},
      {"key with spaces and punctuation", "a key; with = odd [chars]", bytesOf("x")},
      {"key with a slash", "group/inner", bytesOf("nested")},
      {"large value", "large", large},
  };
  {
    // The writer's scope ends before the reader is created, so the two never exist together.
    QtPreferences writer(file());
    for (const auto& c : cases) writer.setData(c.key, c.value);
  }
  QtPreferences reader(file());
  for (const auto& c : cases) {
    // Comparing with a filled optional makes the empty value count as present: an empty Bytes is
    // not equal to nullopt.
    EXPECT_EQ(reader.data(c.key), std::optional<Bytes>(c.value)) << c.name;
  }
}

TEST_F(QtPreferencesTest, WritesReachTheFileAtOnce) {
  QtPreferences writer(file());
  writer.setData("keypadAssignments.v1", bytesOf("[1]"));
  // On disk while the writer is still alive: nothing waits for its destruction.
  std::ifstream in(file());
  const std::string contents{std::istreambuf_iterator<char>(in), {}};
  // QSettings marks a QByteArray in an INI file with @ByteArray(...), so this also pins down the
  // stored format.
  EXPECT_NE(contents.find("keypadAssignments.v1=@ByteArray([1])"), std::string::npos) << contents;
  EXPECT_EQ(writer.location(), file());
}

TEST_F(QtPreferencesTest, LaterValueReplacesEarlier) {
  QtPreferences prefs(file());
  prefs.setData("k", bytesOf("first"));
  prefs.setData("k", bytesOf("second"));
  EXPECT_EQ(prefs.data("k"), std::optional<Bytes>(bytesOf("second")));
  // A second instance sees the new value while the first is still open.
  EXPECT_EQ(QtPreferences(file()).data("k"), std::optional<Bytes>(bytesOf("second")));
}

TEST_F(QtPreferencesTest, MissingKeyAndMissingFileGiveNothing) {
  QtPreferences prefs(file());
  EXPECT_EQ(prefs.data("keypadAssignments.v1"), std::nullopt);
  EXPECT_FALSE(fs::exists(file())) << "reading creates no file";
  // Now the file exists, and a key it does not hold must still give nothing.
  prefs.setData("other", bytesOf("x"));
  EXPECT_EQ(prefs.data("keypadAssignments.v1"), std::nullopt);
}

TEST_F(QtPreferencesTest, ValuesThatAreNotBinaryDataGiveNothing) {
  fs::create_directories(file().parent_path());
  {
    // The inner scope matters: the QSettings destructor writes pending changes to the file before
    // QtPreferences opens it.
    QSettings foreign(QString::fromStdString(file().string()), QSettings::IniFormat);
    // The same characters are stored again below as a QByteArray, and only that one is accepted.
    // The stored type decides, not the content.
    foreign.setValue("text", QStringLiteral("[1,2]"));
    foreign.setValue("number", 7);
    foreign.setValue("binary", QByteArray("[1,2]"));
  }
  QtPreferences prefs(file());
  EXPECT_EQ(prefs.data("text"), std::nullopt);
  EXPECT_EQ(prefs.data("number"), std::nullopt);
  EXPECT_EQ(prefs.data("binary"), std::optional<Bytes>(bytesOf("[1,2]")));
}

TEST_F(QtPreferencesTest, SeparateStoresStayApart) {
  QtPreferences simulated(file());
  simulated.setData("separation.check", bytesOf("simulated"));
  // Without a path the instance opens the user's store, which must not see a key written to the
  // simulated file.
  QtPreferences user;
  EXPECT_EQ(user.data("separation.check"), std::nullopt);
  EXPECT_NE(user.location(), simulated.location());
}

#if defined(Q_OS_LINUX)
TEST_F(QtPreferencesTest, UserStoreIsTheApplicationsOwnFile) {
  // The test main points XDG_CONFIG_HOME at a folder of its own.
  const fs::path config = qEnvironmentVariable("XDG_CONFIG_HOME").toStdString();
  // An empty variable would turn the expected location into a relative path.
  ASSERT_FALSE(config.empty());
  {
    QtPreferences user;
    EXPECT_EQ(user.location(), config / "Veltrow" / "Veltrow.conf");
    user.setData("keypadAssignments.v1", bytesOf("[]"));
  }
  // The earlier instance is gone by now, so a new one has to find the value in the store.
  EXPECT_EQ(QtPreferences().data("keypadAssignments.v1"), std::optional<Bytes>(bytesOf("[]")));
  EXPECT_TRUE(fs::exists(config / "Veltrow" / "Veltrow.conf"));
}
#endif

}  // namespace
}  // namespace veltrow
