/*
 * Checks how raw Device Information values become labelled text, with no Bluetooth connection
 * involved. Two tables, one of text and one of binary values, run through the same parameterised
 * test of DeviceIdentity::fields. The result is a map because one value can yield several fields,
 * and a value that cannot be used gives an empty map, not an error. A third table pins the vendor
 * wording, which also appears inside the decoded PnP fields.
 */
#include "identify/device_identity.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

namespace veltrow {
namespace {

using Fields = std::map<std::string, std::string>;

// Copies the bytes without a terminator. A literal with an embedded NUL would be cut short there,
// so values containing NUL are written as byte lists.
Bytes bytesOf(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

TEST(DeviceIdentity, AsksForTheSixTextCharacteristicsThenSystemAndPnpID) {
  EXPECT_EQ(DeviceIdentity::service, "180A");
  EXPECT_EQ(DeviceIdentity::characteristics(),
            (std::vector<BleUuid>{"2A29", "2A24", "2A25", "2A27", "2A26", "2A28", "2A23", "2A50"}));
}

struct FieldCase {
  // Doubles as the gtest parameter name, so it must be unique within its suite and use letters,
  // digits or underscores.
  const char* name;
  BleUuid characteristic;
  Bytes data;
  Fields expected;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of FieldCase;
// failures then show the case name.
void PrintTo(const FieldCase& c, std::ostream* os) {
  *os << c.name;
}

class DeviceIdentityFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(DeviceIdentityFields, DecodeOneCharacteristic) {
  EXPECT_EQ(DeviceIdentity::fields(GetParam().characteristic, GetParam().data),
            GetParam().expected);
}

// Both ends are trimmed of spaces, line breaks, NULs, U+00A0 and U+200B, so "SN42" with two spaces
// and a NUL gives "SN42", while inner spaces stay. Nothing left after trimming means no field.
// Malformed UTF-8 discards the whole value: 'A', 0xFF, 'B' does not become "A". That covers F4 90
// 80 80, which would decode to U+110000, one past the last code point.
INSTANTIATE_TEST_SUITE_P(
    Texts, DeviceIdentityFields,
    ::testing::Values(
        FieldCase{"Manufacturer", "2A29", bytesOf("Northwind"), {{"Manufacturer", "Northwind"}}},
        FieldCase{"Model", "2A24", bytesOf("K-200"), {{"Model", "K-200"}}},
        FieldCase{"SerialTrailingSpacesAndNul",
                  "2A25",
                  {'S', 'N', '4', '2', ' ', ' ', 0x00},
                  {{"Serial number", "SN42"}}},
        FieldCase{"HardwareWithLineBreaks",
                  "2A27",
                  bytesOf("\r\n rev B\t\n"),
                  {{"Hardware revision", "rev B"}}},
        FieldCase{"FirmwareInnerSpacesKept",
                  "2A26",
                  bytesOf("1.4  beta"),
                  {{"Firmware revision", "1.4  beta"}}},
        FieldCase{"SoftwareUnicode",
                  "2A28",
                  bytesOf("\u00A0v2 \u2014 \u00E9t\u00E9\u200B"),
                  {{"Software revision", "v2 \u2014 \u00E9t\u00E9"}}},
        FieldCase{"FourByteCharacter", "2A24", bytesOf("K\U0001F600"), {{"Model", "K\U0001F600"}}},
        FieldCase{"PastTheLastCodePoint", "2A24", {0xF4, 0x90, 0x80, 0x80}, {}},
        FieldCase{"OnlySpaces", "2A25", bytesOf("    "), {}},
        FieldCase{"OnlyNuls", "2A24", {0x00, 0x00}, {}}, FieldCase{"Empty", "2A29", {}, {}},
        FieldCase{"InvalidUtf8", "2A29", {'A', 0xFF, 'B'}, {}},
        FieldCase{"TruncatedSequence", "2A29", {'A', 0xC3}, {}},
        FieldCase{"OverlongSlash", "2A29", {0xC0, 0xAF}, {}},
        FieldCase{"EncodedSurrogate", "2A29", {0xED, 0xA0, 0x80}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A System ID needs exactly eight bytes and is printed last byte first. A PnP value is a source
// byte followed by three little-endian 16-bit numbers: 02, AC 05, 6C 02, 10 01 gives source 2,
// 0x05AC, 0x026C and 0x0110. One byte short yields no fields at all, not the first two. UUIDs are
// matched by exact spelling, so "2a29" is unknown.
INSTANTIATE_TEST_SUITE_P(
    Binary, DeviceIdentityFields,
    ::testing::Values(FieldCase{"SystemIDReversed",
                                "2A23",
                                {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08},
                                {{"System ID", "08:07:06:05:04:03:02:01"}}},
                      FieldCase{"SystemIDUpperCaseHex",
                                "2A23",
                                {0xAB, 0x0C, 0x00, 0xFF, 0xFE, 0x10, 0x9A, 0xBC},
                                {{"System ID", "BC:9A:10:FE:FF:00:0C:AB"}}},
                      FieldCase{"SystemIDSevenBytes", "2A23", {1, 2, 3, 4, 5, 6, 7}, {}},
                      FieldCase{"SystemIDNineBytes", "2A23", {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}},
                      FieldCase{"PnpBluetoothSig",
                                "2A50",
                                {0x01, 0x4C, 0x00, 0x01, 0x02, 0x03, 0x04},
                                {{"Vendor ID", "Apple, Inc. (0x004C)"},
                                 {"Product ID", "0x0201"},
                                 {"Product version", "0x0403"}}},
                      FieldCase{"PnpUsb",
                                "2A50",
                                {0x02, 0xAC, 0x05, 0x6C, 0x02, 0x10, 0x01},
                                {{"Vendor ID", "USB-IF 0x05AC"},
                                 {"Product ID", "0x026C"},
                                 {"Product version", "0x0110"}}},
                      FieldCase{"PnpSixBytes", "2A50", {0x01, 0x4C, 0x00, 0x01, 0x02, 0x03}, {}},
                      FieldCase{"UnknownCharacteristic", "2A19", {0x64}, {}},
                      FieldCase{"LowerCaseUuidIsNotOurs", "2a29", bytesOf("Northwind"), {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct VendorCase {
  const char* name;
  std::uint16_t identifier;
  std::uint16_t source;
  const char* expected;
};

void PrintTo(const VendorCase& c, std::ostream* os) {
  *os << c.name;
}

class DeviceIdentityVendor : public ::testing::TestWithParam<VendorCase> {};

TEST_P(DeviceIdentityVendor, NamesTheVendorByItsSource) {
  EXPECT_EQ(DeviceIdentity::vendor(GetParam().identifier, GetParam().source), GetParam().expected);
}

// Source 1 looks up a company name and falls back to a generic label; source 2 skips that lookup.
// Other sources, zero included, print the source in decimal, so 0x004C has a name under source 1
// but not under source 0. Identifiers are padded to four hex digits, as in 0x0001.
INSTANTIATE_TEST_SUITE_P(
    Sources, DeviceIdentityVendor,
    ::testing::Values(VendorCase{"SigKnownCompany", 0x004C, 1, "Apple, Inc. (0x004C)"},
                      VendorCase{"SigUnknownCompany", 0xFFFE, 1, "Bluetooth SIG (0xFFFE)"},
                      VendorCase{"Usb", 0x05AC, 2, "USB-IF 0x05AC"},
                      VendorCase{"UsbLowIdentifier", 0x0001, 2, "USB-IF 0x0001"},
                      VendorCase{"OtherSource", 0x1234, 3, "0x1234 (source 3)"},
                      VendorCase{"SourceZero", 0x004C, 0, "0x004C (source 0)"},
                      VendorCase{"LargestSource", 0xABCD, 65535, "0xABCD (source 65535)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veltrow
