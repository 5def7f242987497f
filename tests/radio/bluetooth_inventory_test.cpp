/*
 * Checks the reading of a macOS Bluetooth report in JSON into a BluetoothInventory, and the
 * Accessory values in it. report() takes the first switched-on controller, turns its connected and
 * not-connected groups into accessories keyed by normalised address, and returns nothing when the
 * document's structure is unusable. A device that merely lacks a usable address is skipped
 * instead. Some tests read saved reports, others build small documents in code or damage a saved
 * one. The final tests cover describe() and the accessory helpers on values made by hand.
 */
#include "radio/bluetooth_inventory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace veltrow {
namespace {

using nlohmann::json;

std::string fixture(const std::string& name) {
  // Binary mode keeps the bytes as they are on disk, without line-end conversion, which the
  // truncation and damage tests rely on. An absent file gives an empty string, not an error.
  std::ifstream in(std::string(VELTROW_FIXTURES) + "/bluetooth/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A report with one switched-on controller whose connected group holds `devices` (the inside
// of one group element).
std::string connectedReport(const std::string& devices) {
  // The argument is pasted in unchecked. A caller can therefore close the group element and open a
  // second one inside the argument to get two elements.
  return R"({"SPBluetoothDataType": [{"controller_properties": {"controller_state": "attrib_on"},
             "device_connected": [{)" +
         devices + "}]}]}";
}

std::optional<int> strengthOf(const std::optional<BluetoothInventory>& inventory,
                              const std::string& id) {
  // 12345 lies outside the range of strengths and is not empty either, so an absent report or
  // device can never pass for a device without a strength.
  if (!inventory || !inventory->devices.contains(id)) return 12345;
  return inventory->devices.at(id).strength;
}

// --- The saved two-controller report ---------------------------------------------------------

class SavedReport : public ::testing::Test {
 protected:
  // The fatal check makes GoogleTest skip the test body when the report is refused, so device()
  // and the tests may dereference the inventory freely.
  void SetUp() override {
    inventory = BluetoothInventory::report(fixture("two_controllers.json"));
    ASSERT_TRUE(inventory.has_value());
  }
  // at() throws for an unknown address, which fails the test instead of adding an empty accessory.
  const Accessory& device(const std::string& id) const { return inventory->devices.at(id); }
  std::optional<BluetoothInventory> inventory;
};

TEST_F(SavedReport, TakesTheDevicesOfTheFirstSwitchedOnController) {
  // The map is walked in key order, so the expected addresses are listed sorted, not in report
  // order.
  std::vector<std::string> ids;
  for (const auto& [id, accessory] : inventory->devices) ids.push_back(id);
  // The switched-off controller's "Ghost Pad" is not there; devices without a usable address
  // are skipped; the device listed in both groups is there once.
  EXPECT_EQ(ids, (std::vector<std::string>{"5C:FB:7C:10:20:30", "A0:B1:C2:D3:E4:F5",
                                           "C4:7C:8D:6A:11:01", "C4:7C:8D:6A:11:02",
                                           "C4:7C:8D:6A:11:03", "C4:7C:8D:6A:11:05"}));
  for (const auto& [id, accessory] : inventory->devices) {
    EXPECT_EQ(accessory.id, id);
    EXPECT_EQ(accessory.source, "Mac report");
    // The report brings no time of observation and report() is given none, so this stays empty
    // even for devices with a strength.
    EXPECT_FALSE(accessory.strengthObserved.has_value());
  }
}

// The group decides the link, and a strength is taken for connected devices only. For a device in
// both groups the connected entry wins, so it keeps its link and its -71. Text that is not a
// number, such as "weak", costs the strength but not the device.
TEST_F(SavedReport, FillsEachDeviceFromItsGroup) {
  struct Case {
    std::string id;
    std::string name;
    Link link;
    std::optional<int> strength;
  };
  const Case cases[] = {
      {"C4:7C:8D:6A:11:01", "Judge Pad 1", Link::connected, -54},   // "-54 dBm", padded address
      {"C4:7C:8D:6A:11:02", "Judge Pad 2", Link::connected, -71},   // in both groups
      {"5C:FB:7C:10:20:30", "Desk Speaker", Link::connected, -48},  // a number
      {"C4:7C:8D:6A:11:05", "Spare Keypad", Link::connected, std::nullopt},    // "weak"
      {"C4:7C:8D:6A:11:03", "Judge Pad 3", Link::disconnected, std::nullopt},  // rssi ignored
      {"A0:B1:C2:D3:E4:F5", "Studio Headphones", Link::disconnected, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const Accessory& accessory = device(c.id);
    EXPECT_EQ(accessory.name, c.name);
    EXPECT_EQ(accessory.link, c.link);
    EXPECT_EQ(accessory.strength, c.strength);
  }
}

TEST_F(SavedReport, KeepsEveryReportFieldAsText) {
  EXPECT_EQ(device("5C:FB:7C:10:20:30").properties,
            (std::map<std::string, std::string>{{"device_address", "5C:FB:7C:10:20:30"},
                                                {"device_batteryLevelMain", "80%"},
                                                {"device_minorType", "Speaker"},
                                                {"device_productID", "0x2012"},
                                                {"device_rssi", "-48"},
                                                {"device_services", "0x400000 < BLE >"}}));
  // The connected group's fields win for a device listed in both.
  EXPECT_EQ(device("C4:7C:8D:6A:11:02").properties.at("device_firmwareVersion"), "2.1.0");
  // The property keeps the raw address, while the device's key is its normalised form: trimmed, in
  // upper case and with colons for dashes, so " c4-7c-8d-6a-11-01\n" is found under
  // "C4:7C:8D:6A:11:01".
  EXPECT_EQ(device("C4:7C:8D:6A:11:01").properties.at("device_address"), " c4-7c-8d-6a-11-01\n");
}

TEST_F(SavedReport, DescribesTheChosenController) {
  EXPECT_EQ(inventory->controller.at("controller_address"), "F0:18:98:2A:4C:7E");
  EXPECT_EQ(inventory->controller.at("controller_state"), "attrib_on");
  EXPECT_EQ(inventory->controller.at("controller_supportedServices"),
            "0x392039 < HFP AVRCP A2DP HID Braille LEA AACP GATT SerialPort >");
  // The count guards against fields lost or added beyond the three looked at above.
  EXPECT_EQ(inventory->controller.size(), 9u);
}

// BLE among the services is not enough: the speaker has it but is of the wrong type.
TEST_F(SavedReport, RecognisesBluetoothLEKeypads) {
  EXPECT_TRUE(device("C4:7C:8D:6A:11:01").isBLEKeyboard());  // Keyboard, HID BLE
  EXPECT_TRUE(device("C4:7C:8D:6A:11:03").isBLEKeyboard());
  EXPECT_FALSE(device("5C:FB:7C:10:20:30").isBLEKeyboard());  // Speaker, BLE
  EXPECT_FALSE(device("A0:B1:C2:D3:E4:F5").isBLEKeyboard());
}

TEST(BluetoothReport, SameBytesSameInventory) {
  EXPECT_EQ(BluetoothInventory::report(fixture("two_controllers.json")),
            BluetoothInventory::report(fixture("two_controllers.json")));
}

// --- Reports that give none, or still an inventory -------------------------------------------

TEST(BluetoothReport, RefusesWhatIsNotAUsableReport) {
  // Just the member, without braces around it, so that each case can place it in a valid or broken
  // frame of its own.
  const std::string on = R"("controller_properties": {"controller_state": "attrib_on"})";
  struct Case {
    std::string name;
    std::string document;
  };
  // Groups of cases: bytes that are not one complete JSON document, a top level or data type of
  // the wrong shape, no controller with exactly "attrib_on" inside its properties, and device
  // groups of the wrong shape. A single malformed member refuses the whole report, even next to
  // good devices, as in the case with "Odd". The value 1e400 is valid JSON syntax but does not fit
  // a double. The NUL bytes are appended as characters, since one inside a literal would end the
  // string early.
  const Case cases[] = {
      {"empty bytes", ""},
      {"white space", " \n\t "},
      {"not JSON", "SPBluetoothDataType"},
      {"truncated", R"({"SPBluetoothDataType": [{)" + on},
      {"trailing garbage", R"({"SPBluetoothDataType": [{)" + on + "}]} x"},
      {"comment", "/* c */ {\"SPBluetoothDataType\": [{" + on + "}]}"},
      {"NUL byte after the report",
       std::string("{\"SPBluetoothDataType\": [{") + on + "}]}" + '\0' + "x"},
      {"NUL byte in the report", std::string("{\"SPBluetoothDataType\": [{") + on + '\0' + "}]}"},
      {"number out of range", "{\"SPBluetoothDataType\": [{" + on + ", \"n\": 1e400}]}"},
      {"top level a list", "[{\"SPBluetoothDataType\": []}]"},
      {"top level a text", "\"SPBluetoothDataType\""},
      {"top level a number", "42"},
      {"top level null", "null"},
      {"no data type", R"({"SPUSBDataType": []})"},
      {"data type an object", "{\"SPBluetoothDataType\": {" + on + "}}"},
      {"data type a text", R"({"SPBluetoothDataType": "attrib_on"})"},
      {"data type null", R"({"SPBluetoothDataType": null})"},
      {"empty controller list", R"({"SPBluetoothDataType": []})"},
      {"controller list of texts", R"({"SPBluetoothDataType": ["attrib_on"]})"},
      {"a controller and a text", "{\"SPBluetoothDataType\": [{" + on + "}, \"x\"]}"},
      {"empty controller", R"({"SPBluetoothDataType": [{}]})"},
      {"switched off",
       R"({"SPBluetoothDataType": [{"controller_properties": {"controller_state": "attrib_off"}}]})"},
      {"state in another case",
       R"({"SPBluetoothDataType": [{"controller_properties": {"controller_state": "Attrib_On"}}]})"},
      {"state with a space",
       R"({"SPBluetoothDataType": [{"controller_properties": {"controller_state": "attrib_on "}}]})"},
      {"state a boolean",
       R"({"SPBluetoothDataType": [{"controller_properties": {"controller_state": true}}]})"},
      {"no state",
       R"({"SPBluetoothDataType": [{"controller_properties": {"controller_address": "AA"}}]})"},
      {"properties a text", R"({"SPBluetoothDataType": [{"controller_properties": "attrib_on"}]})"},
      {"state outside properties",
       R"({"SPBluetoothDataType": [{"controller_state": "attrib_on"}]})"},
      {"not-connected group a text",
       "{\"SPBluetoothDataType\": [{" + on + ", \"device_not_connected\": \"none\"}]}"},
      {"not-connected group of texts",
       "{\"SPBluetoothDataType\": [{" + on + ", \"device_not_connected\": [\"Pad\"]}]}"},
      {"connected group an object",
       "{\"SPBluetoothDataType\": [{" + on + ", \"device_connected\": {\"Pad\": {}}}]}"},
      {"connected group null",
       "{\"SPBluetoothDataType\": [{" + on + ", \"device_connected\": null}]}"},
      {"device properties a text",
       "{\"SPBluetoothDataType\": [{" + on + ", \"device_connected\": [{\"Pad\": \"AA:BB\"}]}]}"},
      {"one bad member among good ones",
       "{\"SPBluetoothDataType\": [{" + on +
           R"(, "device_connected": [{"Pad": {"device_address": "AA:BB"}, "Odd": 1}]}]})"},
      {"nested too deep", "{\"SPBluetoothDataType\": [{" + on + ", \"deep\": " +
                              std::string(100000, '[') + std::string(100000, ']') + "}]}"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(BluetoothInventory::report(c.document).has_value()) << c.name;
  }
}

// The counterpart of the refusals: an inventory without devices is a valid answer and differs from
// none. Absent or empty groups, unknown members and a leading byte order mark are accepted, and an
// unusable address drops just its device.
TEST(BluetoothReport, WellFormedOddReportsStillGiveAnInventory) {
  struct Case {
    std::string name;
    std::string document;
    std::size_t devices;
  };
  const std::string on = R"("controller_properties": {"controller_state": "attrib_on"})";
  // The case with 500 nested lists and the refused one with 100000 bracket the depth limit: it
  // must lie somewhere between the two.
  const Case cases[] = {
      {"no groups", "{\"SPBluetoothDataType\": [{" + on + "}]}", 0},
      {"empty groups",
       "{\"SPBluetoothDataType\": [{" + on +
           R"(, "device_connected": [], "device_not_connected": []}]})",
       0},
      {"connected only", connectedReport(R"("Pad": {"device_address": "AA:BB"})"), 1},
      {"empty group element",
       "{\"SPBluetoothDataType\": [{" + on + R"(, "device_connected": [{}]}]})", 0},
      {"address of spaces", connectedReport(R"("Pad": {"device_address": "   "})"), 0},
      {"address a list", connectedReport(R"("Pad": {"device_address": ["AA:BB"]})"), 0},
      {"address null", connectedReport(R"("Pad": {"device_address": null})"), 0},
      {"off controller before on one",
       R"({"SPBluetoothDataType": [{}, {"controller_properties": {"controller_state": "attrib_off"}}, {)" +
           on + "}]}",
       0},
      {"leading byte order mark", "\xEF\xBB\xBF{\"SPBluetoothDataType\": [{" + on + "}]}", 0},
      {"unknown members",
       "{\"Other\": 1, \"SPBluetoothDataType\": [{" + on + ", \"device_paired\": 3}]}", 0},
      {"nested 500 levels in a property",
       "{\"SPBluetoothDataType\": [{" + on + ", \"deep\": " + std::string(500, '[') +
           std::string(500, ']') + "}]}",
       0},
  };
  for (const Case& c : cases) {
    const auto inventory = BluetoothInventory::report(c.document);
    // Fatal, as the next line dereferences the inventory.
    ASSERT_TRUE(inventory.has_value()) << c.name;
    EXPECT_EQ(inventory->devices.size(), c.devices) << c.name;
  }
}

TEST(BluetoothReport, EveryTruncatedReportGivesNone) {
  const std::string saved = fixture("two_controllers.json");
  // The last closing brace ends the document. Cutting by its position rather than by the file's
  // size keeps a trailing line break from turning a cut report into a complete one.
  const std::size_t end = saved.rfind('}');
  for (std::size_t length = 0; length < end; ++length) {
    // Fatal, so that the first wrongly accepted length ends the loop instead of flooding the
    // output with similar failures.
    ASSERT_FALSE(BluetoothInventory::report(std::string_view(saved).substr(0, length)).has_value())
        << length;
  }
  // One byte more includes the final brace. This shows that the refusals above come from the cut
  // and not from the saved report itself.
  EXPECT_TRUE(BluetoothInventory::report(std::string_view(saved).substr(0, end + 1)).has_value());
}

// Damage may leave a report readable, so either outcome is accepted. What is checked is that
// report() comes back normally and that an inventory it does return still obeys its own rules.
TEST(BluetoothReport, DamagedBytesGiveNoneOrAConsistentInventory) {
  const std::string saved = fixture("two_controllers.json");
  std::uint32_t state = 12345;
  // A linear congruential generator whose unsigned arithmetic wraps at 32 bits. With the fixed
  // seed each run makes the same damage, so a failure can be repeated.
  auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  for (int round = 0; round < 3000; ++round) {
    std::string damaged = saved;
    // One to four bytes are overwritten in each round; the bound is drawn once, before the loop
    // starts.
    for (int i = 0, n = 1 + static_cast<int>(next() % 4); i < n; ++i) {
      // The assignment evaluates its right side first, so the new byte is drawn before the
      // position. Swapping the draws would change the sequence of damaged reports. The shift takes
      // the top 8 of the 32 bits.
      damaged[next() % damaged.size()] = static_cast<char>(next() >> 24);
    }
    const auto inventory = BluetoothInventory::report(damaged);
    if (!inventory) continue;
    for (const auto& [id, accessory] : inventory->devices) {
      EXPECT_FALSE(id.empty());
      EXPECT_EQ(accessory.id, id);
      // Keys are already in normalised form, so normalising one again must change nothing.
      EXPECT_EQ(accessory.id, Accessory::normalizedAddress(accessory.id));
      // A strength implies a connected device and a value from -127 to 20, however the bytes
      // around it were damaged.
      if (accessory.strength) {
        EXPECT_EQ(accessory.link, Link::connected);
        EXPECT_GE(*accessory.strength, -127);
        EXPECT_LE(*accessory.strength, 20);
      }
    }
  }
}

// The controllers are not merged: neither the second one's fields nor its devices may show up.
TEST(BluetoothReport, OfTwoSwitchedOnControllersTheFirstCounts) {
  const auto inventory = BluetoothInventory::report(R"({"SPBluetoothDataType": [
      {"controller_properties": {"controller_state": "attrib_on", "controller_address": "first"},
       "device_connected": [{"Pad A": {"device_address": "AA:AA"}}]},
      {"controller_properties": {"controller_state": "attrib_on", "controller_address": "second"},
       "device_connected": [{"Pad B": {"device_address": "BB:BB"}}]}]})");
  ASSERT_TRUE(inventory.has_value());
  EXPECT_EQ(inventory->controller,
            (std::map<std::string, std::string>{{"controller_address", "first"},
                                                {"controller_state", "attrib_on"}}));
  ASSERT_EQ(inventory->devices.size(), 1u);
  EXPECT_EQ(inventory->devices.at("AA:AA").name, "Pad A");
}

// A device name in bytes that are not UTF-8 keeps its device, with U+FFFD in the name, so the
// name can be shown and saved.
TEST(BluetoothReport, NamesThatAreNotUtf8ReadWithReplacementCharacters) {
  // FF and FE can never occur in UTF-8, and each of them becomes one replacement character. The
  // surrounding JSON stays readable, so the address still identifies the device.
  const auto inventory = BluetoothInventory::report(
      "{\"SPBluetoothDataType\": [{\"controller_properties\": {\"controller_state\": "
      "\"attrib_on\"}, \"device_connected\": [{\"Pad \xFF\xFE\": {\"device_address\": "
      "\"AA:AA\"}}]}]}");
  ASSERT_TRUE(inventory.has_value());
  ASSERT_EQ(inventory->devices.size(), 1u);
  EXPECT_EQ(inventory->devices.at("AA:AA").name, "Pad \uFFFD\uFFFD");
  // Once refused whole; now the report reads, the bad bytes replaced.
  const auto odd = BluetoothInventory::report(
      "{\"SPBluetoothDataType\": [{\"controller_properties\": {\"controller_state\": "
      "\"attrib_on\"}, \"x\": \"\xC3\x28\"}]}");
  EXPECT_TRUE(odd.has_value());
}

TEST(BluetoothReport, ASwitchedOffControllerGivesNone) {
  EXPECT_FALSE(BluetoothInventory::report(fixture("bluetooth_off.json")).has_value());
}

// A number counts if it is whole, so -54.0 passes and -54.5 does not. In text the number must come
// first, may carry a sign, and must end at white space or at the end of the text: "-54 dBm" gives
// -54, but "-54dBm", "dBm -54" and "-5.5" give nothing. No-break and thin spaces count as white
// space.
TEST(BluetoothReport, ReadsTheSignalOfConnectedDevices) {
  struct Case {
    std::string rssi;  // the JSON value of "device_rssi"
    std::optional<int> strength;
  };
  // Both limits are tested from each side: -127 and 20 are kept, -128 and 21 are not. Zero is a
  // real strength and must not be taken for a missing one. The very long numbers check that
  // overflow gives no strength instead of a wrapped value.
  const Case cases[] = {
      {"-54", -54},
      {"\"-54\"", -54},
      {"\"-54 dBm\"", -54},
      {"\"  -54\\tdBm \"", -54},
      {"\"+5\"", 5},
      {"\"-54\u00A0dBm\"", -54},
      {"\"-54\u2009dBm\"", -54},
      {"0", 0},
      {"\"0\"", 0},
      {"-127", -127},
      {"20", 20},
      {"-128", std::nullopt},
      {"21", std::nullopt},
      {"127", std::nullopt},
      {"\"-54dBm\"", std::nullopt},
      {"\"weak\"", std::nullopt},
      {"\"\"", std::nullopt},
      {"\"dBm -54\"", std::nullopt},
      {"\"--54\"", std::nullopt},
      {"\"-\"", std::nullopt},
      {"\"-5.5\"", std::nullopt},
      {"-54.0", -54},
      {"-54.5", std::nullopt},
      {"true", std::nullopt},
      {"null", std::nullopt},
      {"[-54]", std::nullopt},
      {"{\"v\": -54}", std::nullopt},
      {"\"\u2212"
       "54\"",
       std::nullopt},  // a typographic minus is not a sign
      {"99999999999999999999999", std::nullopt},
      {"\"-99999999999999999999999\"", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto inventory = BluetoothInventory::report(
        connectedReport(R"("Pad": {"device_address": "AA:BB", "device_rssi": )" + c.rssi + "}"));
    // An absent device would yield 12345 here, so the rows without a strength also prove that a
    // bad signal value does not cost the device or the report.
    EXPECT_EQ(strengthOf(inventory, "AA:BB"), c.strength) << c.rssi;
  }
}

// -60 would be a valid strength for a connected device; the group alone is the reason it is
// ignored.
TEST(BluetoothReport, NotConnectedDevicesNeverHaveAStrength) {
  const auto inventory = BluetoothInventory::report(R"({"SPBluetoothDataType": [{
      "controller_properties": {"controller_state": "attrib_on"},
      "device_not_connected": [{"Pad": {"device_address": "AA:BB", "device_rssi": -60}}]}]})");
  ASSERT_TRUE(inventory.has_value());
  EXPECT_EQ(inventory->devices.at("AA:BB").link, Link::disconnected);
  EXPECT_EQ(inventory->devices.at("AA:BB").strength, std::nullopt);
}

TEST(BluetoothReport, ALaterEntryUnderTheSameAddressReplacesTheEarlier) {
  // The text closes the first group element and opens a second, so the pads arrive as separate
  // list elements in a fixed order. "aa-bb" normalises to "AA:BB", which makes them the same
  // device, and the later entry replaces name and strength together.
  const auto inventory = BluetoothInventory::report(connectedReport(
      R"("Pad A": {"device_address": "aa-bb", "device_rssi": -50}}, {"Pad B": {"device_address": "AA:BB", "device_rssi": -60})"));
  ASSERT_TRUE(inventory.has_value());
  ASSERT_EQ(inventory->devices.size(), 1u);
  EXPECT_EQ(inventory->devices.at("AA:BB").name, "Pad B");
  EXPECT_EQ(inventory->devices.at("AA:BB").strength, -60);
}

// --- describe -------------------------------------------------------------------------------

TEST(BluetoothInventoryDescribe, WritesEachValueAsText) {
  // The unsigned value is the largest 64-bit one and does not fit a signed integer, so it shows
  // whether the sign is handled by kind.
  const json properties = json::parse(R"({
      "text": "0x800000 < HID BLE >", "integer": -54, "unsigned": 18446744073709551615,
      "real": 3.5, "whole real": -54.0, "yes": true, "no": false, "nothing": null,
      "empty text": "", "empty list": [], "empty object": {},
      "object": {"zeta": 1, "alpha": {"inner": [1, "two"]}},
      "list": ["a", {"b": 2, "a": 1}]})");
  // get_ref hands over the object inside the parsed document without copying it, so the document
  // must outlive the call.
  const auto texts = BluetoothInventory::describe(properties.get_ref<const json::object_t&>());
  // Text at the top level is written without quotes, whereas lists and objects become JSON
  // indented by two spaces, in which inner text keeps its quotes. Object keys come out sorted, so
  // "alpha" precedes "zeta" although it was given second. A whole real loses its fraction: -54.0
  // becomes "-54".
  const std::map<std::string, std::string> expected{
      {"text", "0x800000 < HID BLE >"},
      {"integer", "-54"},
      {"unsigned", "18446744073709551615"},
      {"real", "3.5"},
      {"whole real", "-54"},
      {"yes", "true"},
      {"no", "false"},
      {"nothing", "null"},
      {"empty text", ""},
      {"empty list", "[]"},
      {"empty object", "{}"},
      {"object",
       "{\n  \"alpha\": {\n    \"inner\": [\n      1,\n      \"two\"\n    ]\n  },\n  \"zeta\": "
       "1\n}"},
      {"list", "[\n  \"a\",\n  {\n    \"a\": 1,\n    \"b\": 2\n  }\n]"},
  };
  EXPECT_EQ(texts, expected);
}

// C3 opens a two-byte sequence, but 28 is a plain "(" and cannot continue it. The JSON library's
// default is to throw when it writes such text, so lists and objects need the replacing mode,
// which turns C3 alone into U+FFFD. Top-level text is not written as JSON and keeps its bytes
// unchanged.
TEST(BluetoothInventoryDescribe, NeverFailsOnTextThatIsNotUTF8) {
  json::object_t properties;
  properties["list"] = json::array({std::string("\xC3\x28")});
  properties["text"] = std::string("\xC3\x28");
  const auto texts = BluetoothInventory::describe(properties);
  EXPECT_EQ(texts.at("list"), "[\n  \"\xEF\xBF\xBD(\"\n]");
  EXPECT_EQ(texts.at("text"), "\xC3\x28");
}

// --- isBLEKeyboard and identificationFields -----------------------------------------------

TEST(Accessory, IsBLEKeyboard) {
  // Two conditions must hold together. The minor type must equal "Keyboard" or "Keypad" as a
  // whole, ignoring case, so "Keyboard " with a trailing space fails. The services must name both
  // HID and BLE as separate words, again in either case, so "HIDBLE" fails. An absent property
  // makes the answer false.
  struct Case {
    std::map<std::string, std::string> properties;
    bool expected;
  };
  const Case cases[] = {
      {{{"device_minorType", "Keyboard"}, {"device_services", "0x800000 < HID BLE >"}}, true},
      {{{"device_minorType", "KEYPAD"}, {"device_services", "0x800000 < hid ble >"}}, true},
      {{{"device_minorType", "keyboard"}, {"device_services", "HID BLE"}}, true},
      {{{"device_minorType", "Keypad"}, {"device_services", "0x400000 < BLE >"}}, false},
      {{{"device_minorType", "Keypad"}, {"device_services", "0x1 < HID >"}}, false},
      {{{"device_minorType", "Keypad"}, {"device_services", "HIDBLE"}}, false},
      {{{"device_minorType", "Mouse"}, {"device_services", "0x800000 < HID BLE >"}}, false},
      {{{"device_minorType", "Keyboard "}, {"device_services", "0x800000 < HID BLE >"}}, false},
      {{{"device_minorType", "Keypad"}}, false},
      {{{"device_services", "0x800000 < HID BLE >"}}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    const Accessory accessory{.id = "AA:BB", .name = "Pad", .properties = c.properties};
    // The type is printed on failure, with "-" for cases without one, because at() would throw
    // there.
    EXPECT_EQ(accessory.isBLEKeyboard(), c.expected)
        << (c.properties.contains("device_minorType") ? c.properties.at("device_minorType") : "-");
  }
}

// Known report keys get readable labels and their values stay unchanged. Others, such as
// "device_services" and "Custom", pass through under their own names, so no information is lost in
// the renaming.
TEST(Accessory, IdentificationFieldsRenameTheKnownKeys) {
  const Accessory accessory{.id = "AA:BB",
                            .name = "Pad",
                            .properties = {{"device_minorType", "Keypad"},
                                           {"device_majorType", "Peripheral"},
                                           {"device_manufacturer", "Maker"},
                                           {"device_serialNumber", "SN1"},
                                           {"device_firmwareVersion", "1.2"},
                                           {"device_productID", "0x0220"},
                                           {"device_vendorID", "0x05AC"},
                                           {"device_address", "AA:BB"},
                                           {"device_rssi", "-54"},
                                           {"device_services", "0x800000 < HID BLE >"},
                                           {"Custom", "kept"}}};
  EXPECT_EQ(accessory.identificationFields(),
            (std::map<std::string, std::string>{{"Device type", "Keypad"},
                                                {"Device category", "Peripheral"},
                                                {"Manufacturer", "Maker"},
                                                {"Serial number", "SN1"},
                                                {"Firmware version", "1.2"},
                                                {"Product ID", "0x0220"},
                                                {"Vendor ID", "0x05AC"},
                                                {"Device address", "AA:BB"},
                                                {"Reported RSSI", "-54"},
                                                {"device_services", "0x800000 < HID BLE >"},
                                                {"Custom", "kept"}}));
}

// Both keys end up as "Device type". The map holds that label before "device_minorType", as
// upper-case letters sort first, so simply keeping the first value would give "typed by hand"; the
// renamed report key has to overwrite it.
TEST(Accessory, IdentificationFieldsKeepTheReportValueOnACollision) {
  const Accessory accessory{
      .id = "AA:BB",
      .name = "Pad",
      .properties = {{"Device type", "typed by hand"}, {"device_minorType", "Keypad"}}};
  EXPECT_EQ(accessory.identificationFields(),
            (std::map<std::string, std::string>{{"Device type", "Keypad"}}));
}

}  // namespace
}  // namespace veltrow
