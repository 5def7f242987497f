/*
 * Checks the report command at two levels. Some tests pass a whole command line through
 * `runCommand` and compare exit status, standard output and standard error. The others build a
 * `BluetoothInventory` in memory and call `reportText` and `reportJson` directly, which reaches
 * states the fixtures need not contain. Expected output is mostly compared in full, so a change in
 * spacing, key order or wording fails here.
 */
#include "app/cli/report_command.h"

#include <gtest/gtest.h>

#include "app/cli_test_support.h"

namespace veltrow::cli {
namespace {

// Column widths follow the longest entry: `controller_supportedServices` has 28 characters, so
// after the indent of 2 and a gap of 2 each controller value starts at column 32, and the later
// lines of a multi-line value are indented to that same column. The device without a link and the
// one without a reading both show a dash for strength, aligned right with the numbers.
TEST(Report, PrintsControllerAndDevicesByAddress) {
  const CliRun run = runCommand({"report", fixture("report.json")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "Controller\n"
            "  controller_address            F0:18:98:2A:4C:7E\n"
            "  controller_chipset            BCM_4378\n"
            "  controller_state              attrib_on\n"
            "  controller_supportedServices  [\n"
            "                                  \"HID\",\n"
            "                                  \"GATT\"\n"
            "                                ]\n"
            "  controller_transport          PCIe\n"
            "\n"
            "Devices: 4\n"
            "  Address            Name          Connection    Strength  Source      BLE keyboard "
            "or keypad\n"
            "  5C:FB:7C:10:20:30  Desk Speaker  Connected      -48 dBm  Mac report  no\n"
            "  C4:7C:8D:6A:11:01  Judge Pad 1   Connected      -54 dBm  Mac report  yes\n"
            "  C4:7C:8D:6A:11:02  Judge Pad 2   Disconnected         \u2014  Mac report  yes\n"
            "  C4:7C:8D:6A:11:05  Spare Keypad  Connected            \u2014  Mac report  yes\n");
}

// A missing strength is `null`, not 0 or the dash of the text form, so a reader can tell it from a
// number. The services value stays one string with its line breaks escaped, not a nested array.
TEST(Report, JsonListsDevicesByIdWithNullStrengths) {
  const CliRun run = runCommand({"report", fixture("report.json"), "--json"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "{\"controller\":{\"controller_address\":\"F0:18:98:2A:4C:7E\","
            "\"controller_chipset\":\"BCM_4378\",\"controller_state\":\"attrib_on\","
            "\"controller_supportedServices\":\"[\\n  \\\"HID\\\",\\n  \\\"GATT\\\"\\n]\","
            "\"controller_transport\":\"PCIe\"},\"devices\":["
            "{\"id\":\"5C:FB:7C:10:20:30\",\"name\":\"Desk Speaker\",\"link\":\"Connected\","
            "\"strength\":-48,\"source\":\"Mac report\",\"bleKeyboard\":false},"
            "{\"id\":\"C4:7C:8D:6A:11:01\",\"name\":\"Judge Pad 1\",\"link\":\"Connected\","
            "\"strength\":-54,\"source\":\"Mac report\",\"bleKeyboard\":true},"
            "{\"id\":\"C4:7C:8D:6A:11:02\",\"name\":\"Judge Pad 2\",\"link\":\"Disconnected\","
            "\"strength\":null,\"source\":\"Mac report\",\"bleKeyboard\":true},"
            "{\"id\":\"C4:7C:8D:6A:11:05\",\"name\":\"Spare Keypad\",\"link\":\"Connected\","
            "\"strength\":null,\"source\":\"Mac report\",\"bleKeyboard\":true}]}\n");
}

TEST(Report, AReportWithoutDevicesSaysSo) {
  BluetoothInventory inventory;
  inventory.controller = {{"controller_state", "attrib_on"}};
  // With a single 16-character key the value column moves in to suit it, and a count of 0 drops
  // the table heading too.
  EXPECT_EQ(reportText(inventory), "Controller\n  controller_state  attrib_on\n\nDevices: 0\n");
  EXPECT_EQ(reportJson(inventory),
            "{\"controller\":{\"controller_state\":\"attrib_on\"},\"devices\":[]}\n");
}

TEST(Report, NamesWithLineBreaksStayOnTheirRow) {
  BluetoothInventory inventory;
  Accessory pad{.id = "C4:7C:8D:6A:11:01",
                .name = "Pad\nTwo",
                .link = Link::connected,
                .source = "Mac report"};
  inventory.devices[pad.id] = pad;
  const std::string text = reportText(inventory);
  // The search runs on into the next column, so it fails if the name is split over two rows or if
  // padding ignores the escaped width of 10 characters. JSON uses its own `\n` escape instead.
  EXPECT_NE(text.find("  C4:7C:8D:6A:11:01  Pad\\x0aTwo  Connected"), std::string::npos) << text;
  EXPECT_NE(reportJson(inventory).find("\"name\":\"Pad\\nTwo\""), std::string::npos);
}

struct FailureCase {
  const char* name;
  std::string file;
  int status;
  std::string message;
};

TEST(Report, FailuresPrintOneMessageAndNothingElse) {
  const std::string missing = fixture("missing.json");
  const std::string folder = std::string(VELTROW_FIXTURES) + "/cli";
  // Status 2 means the file could not be read at all; status 1 means it was read but held no
  // usable report.
  const std::vector<FailureCase> cases = {
      {"missing file", missing, 2,
       "Could not read the file \u201C" + missing + "\u201D: No such file or directory.\n"},
      {"a folder", folder, 2,
       "Could not read the file \u201C" + folder + "\u201D: Is a directory.\n"},
      {"Bluetooth off", fixture("report_bluetooth_off.json"), 1,
       "No usable Bluetooth report in " + fixture("report_bluetooth_off.json") + ".\n"},
      {"not JSON", fixture("report_plain_text.txt"), 1,
       "No usable Bluetooth report in " + fixture("report_plain_text.txt") + ".\n"},
      {"a session CSV", fixture("session.csv"), 1,
       "No usable Bluetooth report in " + fixture("session.csv") + ".\n"},
  };
  for (const auto& c : cases) {
    // `--json` must not change a failure: the message stays plain text on standard error, and
    // standard output stays empty rather than holding partial JSON.
    for (const bool json : {false, true}) {
      std::vector<std::string> args = {"report", c.file};
      if (json) args.push_back("--json");
      const CliRun run = runCommand(args);
      EXPECT_EQ(run.status, c.status) << c.name;
      EXPECT_EQ(run.out, "") << c.name;
      EXPECT_EQ(run.err, c.message) << c.name;
    }
  }
}

}  // namespace
}  // namespace veltrow::cli
