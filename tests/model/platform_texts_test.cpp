/*
 * Checks the tables of words that Linux and the Mac put on the screen, and the functions that look
 * texts up in them. Stored values use the Mac's wording on both platforms, and shownValue turns
 * them into the platform's own words only for display. The Linux table is therefore searched for
 * leftover Mac words and for the commands a user needs, while the Mac table must hand stored
 * values back unchanged. The stored half of a row may name the Mac; only the shown half may not.
 */
#include "model/platform_texts.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace veltrow {
namespace {

// Every text of a table that reaches the screen.
std::vector<std::string_view> shownTexts(const PlatformTexts& t) {
  std::vector<std::string_view> texts = {
      t.wifiTileLabel,       t.keypadsGapNote, t.assignWaitingForReport, t.assignAdvertNote,
      t.detailsSystemRecord, t.detailsAbsent,  t.detailsSystemFields,    t.detailsAdvertIdentifier,
      t.knownEmpty,          t.knownStopped,   t.nameReportedBySystem,   t.inputPermission,
      t.bluetoothUnavailable};
  // Only the shown half is collected. The stored half, such as "Mac report", names the Mac by
  // design and would fail the search on Linux.
  for (const auto& [stored, shown] : t.shownValues) texts.push_back(shown);
  for (const RadioGuidance& g : t.radioGuidance) {
    texts.push_back(g.hint);
    texts.push_back(g.help);
  }
  return texts;
}

// Words that belong to the Mac and its system only.
const std::regex kMacWords(
    R"(\bMac\b|macOS|System Settings|System Information|Core ?Bluetooth|IOKit|Input Monitoring)");

TEST(PlatformTexts, LinuxNamesNeitherTheMacNorItsSettings) {
  for (std::string_view text : shownTexts(kLinuxTexts)) {
    // The word boundaries in the pattern make "Mac report" a hit and leave "Macintosh" alone.
    EXPECT_FALSE(std::regex_search(text.begin(), text.end(), kMacWords)) << text;
    EXPECT_FALSE(text.empty());
  }
  // This build is not for a Mac, so it speaks of this computer.
  EXPECT_EQ(&kPlatformTexts, &kLinuxTexts);
}

// Most checks look for a fragment, so the sentence around a command can be reworded freely, but
// the command itself must stay exact enough to paste into a shell.
TEST(PlatformTexts, LinuxSaysHowToGrantEachPermission) {
  EXPECT_NE(kLinuxTexts.inputPermission.find("udev rule"), std::string_view::npos);
  EXPECT_NE(kLinuxTexts.inputPermission.find(
                "sudo udevadm control --reload && sudo udevadm trigger --subsystem-match=input"),
            std::string_view::npos);
  EXPECT_NE(kLinuxTexts.bluetoothUnavailable.find("bluetooth service"), std::string_view::npos);
  EXPECT_NE(kLinuxTexts.bluetoothUnavailable.find("rfkill"), std::string_view::npos);
  // The stored value for denied access is swapped for a whole instruction, so this one is compared
  // in full, curly quotes included.
  EXPECT_EQ(
      shownValue(kStoredBluetoothDenied, kLinuxTexts),
      "Allow Bluetooth: start the bluetooth service (\u201Csudo systemctl start bluetooth\u201D) "
      "and unblock the adapter (\u201Crfkill unblock bluetooth\u201D).");
}

// Each reason Bluetooth is not on comes with its fix, in the footer's short form and the
// adapter page's long one.
TEST(PlatformTexts, LinuxSaysHowToFixEachReasonBluetoothIsNotOn) {
  // Each stored status is paired with the fragments its long help text must contain. A status with
  // two fragments needs both.
  const std::pair<std::string_view, std::vector<std::string_view>> cases[] = {
      {kStoredBluetoothOff, {"bluetoothctl power on"}},
      {kStoredBluetoothBlocked, {"rfkill unblock bluetooth", "rfkill list bluetooth"}},
      {kStoredNoAdapter, {"adapter", "bluetoothctl list"}},
      {kStoredServiceUnreachable, {"sudo systemctl start bluetooth", "systemctl status bluetooth"}},
      {kStoredScanningUnavailable, {"rfkill unblock bluetooth", "systemctl status bluetooth"}},
  };
  for (const auto& [status, fixes] : cases) {
    const RadioGuidance* guidance = radioGuidance(status, kLinuxTexts);
    // ASSERT rather than EXPECT, because the lines below dereference the pointer and must not run
    // on null.
    ASSERT_NE(guidance, nullptr) << status;
    EXPECT_FALSE(guidance->hint.empty()) << status;
    for (std::string_view fix : fixes) {
      EXPECT_NE(guidance->help.find(fix), std::string_view::npos) << status << ": " << fix;
    }
  }
  // The footer's hint names the one command that fixes it where there is one.
  EXPECT_NE(radioGuidance(kStoredBluetoothBlocked, kLinuxTexts)->hint.find("rfkill unblock"),
            std::string_view::npos);
  // Dereferenced without a check: the ASSERT in the loop has already ended the test if this status
  // had no guidance.
  EXPECT_NE(radioGuidance(kStoredServiceUnreachable, kLinuxTexts)->hint.find("systemctl start"),
            std::string_view::npos);
  // A status that needs no fix has no guidance, so callers have to expect null.
  EXPECT_EQ(radioGuidance("Bluetooth on", kLinuxTexts), nullptr);
  // The Mac has words only for powered off; its other states say all there is.
  EXPECT_NE(radioGuidance(kStoredBluetoothOff, kMacTexts), nullptr);
  EXPECT_EQ(radioGuidance(kStoredBluetoothBlocked, kMacTexts), nullptr);
}

TEST(PlatformTexts, ReportFieldsReadByTheirNames) {
  const std::map<std::string, std::string> report = {
      {"controller_state", "attrib_on"},
      {"controller_discoverable", "attrib_off"},
      {"device_batteryLevelMain", "80%"},
      {"device_paired", "Yes"},
      {"someone_elses_key", "attrib_on"}};
  // Names and values are translated independently. The unknown key "someone_elses_key" keeps its
  // name, yet its "attrib_on" still becomes "On", while values without a translation, such as
  // "80%" and "Yes", pass through.
  EXPECT_EQ(shownReportFields(report, kLinuxTexts),
            (std::map<std::string, std::string>{{"State", "On"},
                                                {"Discoverable", "Off"},
                                                {"Battery", "80%"},
                                                {"Paired", "Yes"},
                                                {"someone_elses_key", "On"}}));
  for (const auto& [key, name] : kLinuxTexts.reportFieldNames) {
    EXPECT_TRUE(key.starts_with("controller_") || key.starts_with("device_")) << key;
    // An underscore in a shown name would mean that a raw report key had reached the screen.
    EXPECT_EQ(name.find('_'), std::string_view::npos) << name;
  }
}

TEST(PlatformTexts, TheMacKeepsItsOwnWords) {
  EXPECT_EQ(kMacTexts.wifiTileLabel, "Wi-Fi on this Mac");
  EXPECT_EQ(
      kMacTexts.inputPermission,
      "Allow Veltrow in System Settings \u203A Privacy & Security \u203A Input Monitoring, then "
      "reopen the app and try again.");
  EXPECT_EQ(kMacTexts.knownStopped, "Start monitoring to see devices known to this Mac.");
  // Stored and shown must be equal in each row, which is what lets shownValue return its input
  // unchanged for the Mac.
  for (const auto& [stored, shown] : kMacTexts.shownValues) EXPECT_EQ(stored, shown);
}

TEST(PlatformTexts, StoredValuesAreShownInThePlatformsWords) {
  struct Case {
    std::string stored;
    std::string shown;
  };
  // The cases cover a phrase alone, a phrase inside a longer text whose remainder is kept, and a
  // phrase occurring twice, where both are replaced. "Macintosh HD" holds no stored phrase and
  // stays as it is, and empty text stays empty.
  const Case cases[] = {
      {"Mac report", "Bluetooth report"},
      {"Mac report \u00B7 12 reading(s)", "Bluetooth report \u00B7 12 reading(s)"},
      {"Keypad 1 disappeared from the Mac\u2019s connection report.",
       "Keypad 1 disappeared from this computer\u2019s connection report."},
      {"Mac connection readings available.", "Connection readings of this computer available."},
      {"Mac connection readings unavailable.", "Connection readings of this computer unavailable."},
      {"Mac report, Mac report", "Bluetooth report, Bluetooth report"},
      {"Connected link", "Connected link"},
      {"Bluetooth on", "Bluetooth on"},
      {"Macintosh HD", "Macintosh HD"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shownValue(c.stored, kLinuxTexts), c.shown) << c.stored;
    // The same input must come back untouched with the Mac's table.
    EXPECT_EQ(shownValue(c.stored, kMacTexts), c.stored) << c.stored;
  }
  // Also reaches rows that have no case above. Going through shownValue tests what the table as a
  // whole makes of each stored phrase, not just the row's own shown text.
  for (const auto& [stored, shown] : kLinuxTexts.shownValues) {
    const std::string text = shownValue(stored, kLinuxTexts);
    EXPECT_FALSE(std::regex_search(text, kMacWords)) << stored;
  }
}

}  // namespace
}  // namespace veltrow
