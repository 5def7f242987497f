#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "model/json_screen.h"
#include "model/link.h"
#include "model/text.h"
#include "model/utf8.h"
#include "model/uuid.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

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
      {"a1", "a:", 1},             {"a1", "a/", 1},             {"x", "x0", -1},
      {"x0", "x00", 0},            {"Tag 2b", "tag 02a", 1},
      // Accented letters sort beside their base letters, case folded beyond ASCII.
      {"\u00E9cran", "\u00C9cran", 0},  {"\u00C9cran", "Z", -1},    {"\u00E9cran", "ecran", 1},
      {"\u00E9cran", "ecrans", -1},     {"\u00D6l", "Ol 2", -1},
      {"Stra\u00DFe 3", "strasse 10", -1},
  };
  for (const auto& c : cases) {
    const int r = naturalCompare(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

// Pairs that differ only in one number are ordered without the collator; in every locale the
// order must be the collator's own, as the sort keys (always made by the collator) give it.
TEST(NaturalCompare, NumbersAloneOrderAsTheCollatorDoes) {
  std::vector<std::string> texts = {
      "Keypad 10a", "Keypad 10 b", "Keypad 10b", "Pad 100x",  "Pad 101x",   "Pad 100 ",
      "Pad 101 ",   "pad 100",     "Pad 99",     "T2",        "T10",        "a1b2",
      "a1b10",      "a2b1",        "Keypad 1.5", "Keypad 1.10", "x-1",      "x-2",
      "x_10",       "x_9",         "Keypad 07",  "Keypad 7",  "aa 2",       "aa 10",
      "ch 3",       "ch 12",       "h 3",        "0",         "00",         "9",
      "Keypad 1234567890123456789", "Keypad 1234567890123456788", "Keypad 999999999999999999",
      "\u00E9 2",   "\u00E9 10",   "Keypad 2\u0301", "Keypad 10\u0301"};
  for (int n = 0; n <= 120; n += 7) texts.push_back("Keypad " + std::to_string(n));
  const icu::Locale before = icu::Locale::getDefault();
  for (const char* locale : {"en_US", "da", "hu", "cs", "sv", "fr_CA", "ja", "ar", "root"}) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(locale), status);
    ASSERT_TRUE(U_SUCCESS(status)) << locale;
    // The collator is made once per thread, for the locale of the moment.
    std::thread([&] {
      for (const std::string& a : texts) {
        for (const std::string& b : texts) {
          const int r = naturalCompare(a, b);
          const int k = naturalSortKey(a).compare(naturalSortKey(b));
          EXPECT_EQ((r > 0) - (r < 0), (k > 0) - (k < 0)) << locale << ": " << a << " vs " << b;
        }
      }
    }).join();
  }
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(before, status);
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

// Every code point with the Unicode White_Space property, and no other, is white space.
TEST(Text, WhiteSpaceIsTheUnicodeProperty) {
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string encoded;
    icu::UnicodeString(c).toUTF8String(encoded);
    const std::string text = encoded + "x";
    const bool space = u_isUWhiteSpace(c) != 0;
    ASSERT_EQ(whiteSpaceAt(text, 0), space ? encoded.size() : 0u) << std::hex << c;
    ASSERT_EQ(trimmed(encoded + "Pad" + encoded), space ? "Pad" : encoded + "Pad" + encoded)
        << std::hex << c;
  }
  EXPECT_EQ(trimmed("\u2003aa-00-00-00-00-03\u202F"), "aa-00-00-00-00-03");
  EXPECT_EQ(trimmed("\u2009\u202F\u205F\u1680"), "");
  // A character cut short at the end is not white space.
  EXPECT_EQ(whiteSpaceAt("\xE2\x80", 0), 0u);
  EXPECT_EQ(trimmed("Pad\xE2\x80"), "Pad\xE2\x80");
}

TEST(Utf8, DecodeReplacesEachIllFormedPart) {
  struct Case {
    std::string text;
    std::string valid;
  };
  const Case cases[] = {
      {"Pad 1", "Pad 1"},
      {"\u00C9cran \U0001F600", "\u00C9cran \U0001F600"},
      {"A\xFF" "B", "A\uFFFD" "B"},
      {"A\xC3", "A\uFFFD"},                         // cut short at the end
      {"\xC0\xAF", "\uFFFD\uFFFD"},                 // overlong "/"
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},       // an encoded surrogate
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xE2\x80" "x", "\uFFFD" "x"},                // one replacement for the maximal part
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeUTF8(c.text), c.valid) << c.text;
    EXPECT_EQ(isValidUTF8(c.text), c.text == c.valid) << c.text;
    EXPECT_TRUE(isValidUTF8(decodeUTF8(c.text))) << c.text;
  }
}

TEST(Text, OneLine) {
  const struct {
    const char* name;
    std::string text;
    std::string expected;
  } cases[] = {
      {"plain", "judge 3, routine 12", "judge 3, routine 12"},
      {"line breaks", "judge 3\r\nrow 2\nend", "judge 3 row 2 end"},
      {"a terminal command", "a\x1b[2Jb", "a [2Jb"},
      {"a run of controls is one space", std::string("a\t\0\x7f b", 7), "a b"},
      {"beside a space", "a \n b", "a b"},
      {"C1", "a\u009bb", "a b"},
      {"line and paragraph separators", "a\u2028b\u2029c", "a b c"},
      {"trimmed", " \n a \n ", "a"},
      {"invalid UTF-8 repaired", "a\xff" "b", "a\uFFFDb"},
      {"other text stays", "\u00E9cran\u00A0\u202Eb", "\u00E9cran\u00A0\u202Eb"},
  };
  for (const auto& c : cases) EXPECT_EQ(oneLine(c.text), c.expected) << c.name;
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
