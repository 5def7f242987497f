#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "model/json_screen.h"
#include "model/link.h"
#include "model/text.h"
#include "model/uuid.h"

namespace veltrow {
namespace {

TEST(NaturalCompare, Table) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  const Case cases[] = {
      {"Table 2", "Table 10", -1}, {"table 10", "Table 2", 1}, {"abc", "ABC", 0},
      {"a", "b", -1},              {"", "a", -1},              {"pad 007", "pad 7", 0},
      {"x9", "x10", -1},           {"B", "a", 1},              {"10", "9", 1},
      {"pad 123456789", "pad 99999999", 1},   {"pad 1234567890", "pad 1234567891", -1},
      {"a1", "a:", -1},            {"a1", "a/", 1},             {"x", "x0", -1},
      {"x0", "x00", 0},            {"Tag 2b", "tag 02a", 1},
  };
  for (const auto& c : cases) {
    const int r = naturalCompare(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST(Text, TrimAndLast) {
  EXPECT_EQ(trimmed("  \tPad\r\n"), "Pad");
  EXPECT_EQ(trimmed("\u00A0Pad\u00A0"), "Pad");
  EXPECT_EQ(trimmed(" \n "), "");
  EXPECT_EQ(lastCharacters("ABCDEFGH", 6), "CDEFGH");
  EXPECT_EQ(lastCharacters("AB", 6), "AB");
  EXPECT_EQ(lastCharacters("x\u00B7y", 2), "\u00B7y");
}

TEST(Text, CaseFoldingIsAsciiOnly) {
  EXPECT_EQ(upper("Pad d4-3a é"), "PAD D4-3A é");
  EXPECT_EQ(lower("BluetoothLowEnergy ÉZ"), "bluetoothlowenergy Éz");
}

TEST(Text, WhiteSpaceAt) {
  struct Case {
    const char* text;
    std::size_t at;
    std::size_t length;
  };
  const Case cases[] = {{" a", 0, 1},          {"	a", 0, 1},  {"a b", 1, 1},   {"a", 0, 0},
                        {" a", 0, 2},     {"　", 0, 3}, {" ", 0, 3}, {"x", 5, 0},
                        {"Â ", 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(whiteSpaceAt(c.text, c.at), c.length) << c.text;
}

TEST(Text, DbmText) {
  struct Case {
    std::optional<int> value;
    const char* text;
  };
  const Case cases[] = {{-60, "-60 dBm"}, {0, "0 dBm"}, {7, "7 dBm"}, {std::nullopt, "\u2014"}};
  for (const Case& c : cases) EXPECT_EQ(dbmText(c.value), c.text) << c.text;
}

TEST(Text, TrimmedViewPointsIntoItsText) {
  const std::string text = "\u00A0 Pad 1\r\n";
  const std::string_view core = trimmedView(text);
  EXPECT_EQ(core, "Pad 1");
  EXPECT_EQ(core.data(), text.data() + 3);
  EXPECT_EQ(trimmedView(" \u3000 "), "");
}

TEST(Link, Texts) {
  for (Link l : {Link::connected, Link::disconnected, Link::unknown, Link::signalOnly,
                 Link::unassigned}) {
    EXPECT_EQ(linkFromText(text(l)), l);
  }
  EXPECT_EQ(text(Link::unknown), "Unconfirmed");
  EXPECT_EQ(text(Link::signalOnly), "Signal only");
  EXPECT_EQ(linkFromText("connected"), std::nullopt);
}

TEST(Uuid, ParseTextAndNames) {
  const auto u = Uuid::parse("e2c56db5-dffb-48d2-b060-d0f5a71096e0");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->text(), "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0");
  EXPECT_FALSE(Uuid::parse("E2C56DB5DFFB-48D2-B060-D0F5A71096E0X"));
  EXPECT_FALSE(Uuid::parse("G2C56DB5-DFFB-48D2-B060-D0F5A71096E0"));
  EXPECT_NE(Uuid::random(), Uuid::random());
  // RFC 4122 appendix example: DNS namespace, "www.example.com".
  const auto dns = Uuid::parse("6ba7b810-9dad-11d1-80b4-00c04fd430c8");
  EXPECT_EQ(Uuid::fromName(*dns, "www.example.com").text(), "2ED6657D-E927-568B-95E1-2665A8AEA6A2");
}

}  // namespace
}  // namespace veltrow

namespace veltrow {
namespace {

TEST(JsonScreen, FindsNulBytesAndDeepNestingOutsideStrings) {
  struct Case {
    std::string text;
    int deepest;
    JsonScreen::Problem problem;
    std::size_t offset;
  };
  const Case cases[] = {
      {"{\"a\":[1,2]}", 2, JsonScreen::Problem::none, 0},
      {"[[1]]", 1, JsonScreen::Problem::tooDeep, 1},
      {"[\"[[[[\"]", 1, JsonScreen::Problem::none, 0},
      {"[\"\\\"[[\"]", 1, JsonScreen::Problem::none, 0},
      {std::string("{}\0x", 4), 8, JsonScreen::Problem::nulByte, 2},
      {"]]]][", 1, JsonScreen::Problem::none, 0},
  };
  for (const auto& c : cases) {
    const JsonScreen screen = screenJson(c.text, c.deepest);
    EXPECT_EQ(screen.problem, c.problem) << c.text;
    EXPECT_EQ(screen.offset, c.offset) << c.text;
  }
}

}  // namespace
}  // namespace veltrow
