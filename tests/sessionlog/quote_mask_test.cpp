#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "sessionlog/quote_mask.h"
#include "model/utf8.h"

namespace veltrow {
namespace {

// Both block builders against the byte loop, at every offset of blocks that end inside the data
// and past it, over bytes that include the quote's neighbours and bytes with the high bit set.
TEST(QuoteMask, EveryBuilderFindsExactlyTheQuotes) {
  std::mt19937 random(7);
  const std::string alphabet = "\"!#,\r\n a\xA2\xE2\x80\x9C\xFF";
  for (int round = 0; round < 200; ++round) {
    std::string data(static_cast<std::size_t>(random() % 200), '\0');
    for (char& c : data) {
      c = random() % 5 == 0 ? static_cast<char>(random() % 256)
                            : alphabet[random() % alphabet.size()];
    }
    for (std::size_t base = 0; base < data.size(); ++base) {
      const std::uint64_t expected = quoteMaskBytewise(data.data(), data.size(), base);
      ASSERT_EQ(quoteMaskWords(data.data(), data.size(), base), expected) << round << " " << base;
      ASSERT_EQ(quoteMask(data.data(), data.size(), base), expected) << round << " " << base;
    }
  }
}

// Every indexer this CPU runs, each called directly, against the byte loop: at every length up
// to a few blocks, with quotes from none to every byte (more than 16 and 48 in a block), and
// with the output's slack filled with garbage first.
TEST(QuoteMask, EveryIndexerListsExactlyTheQuotesInOrder) {
  std::mt19937 random(13);
  ASSERT_FALSE(quoteIndexers().empty());
  EXPECT_STREQ(quoteIndexers().back().name, "portable");
  for (const int share : {0, 10, 30, 80, 100}) {
    for (std::size_t size = 0; size <= 300; ++size) {
      std::string data(size, '\0');
      std::vector<std::uint32_t> expected;
      for (std::size_t i = 0; i < size; ++i) {
        data[i] =
            static_cast<int>(random() % 100) < share ? '"' : static_cast<char>(random() % 256);
        if (data[i] == '"') expected.push_back(static_cast<std::uint32_t>(i));
      }
      for (const NamedQuoteIndexer& indexer : quoteIndexers()) {
        std::vector<std::uint32_t> out(size + kQuoteIndexSlack, 0xDEADBEEF);
        out.resize(indexer.index(data.data(), size, out.data()));
        ASSERT_EQ(out, expected) << indexer.name << ", " << size << " bytes, " << share
                                 << " % quotes";
      }
    }
  }
}

// Counting at every length, with runs of quotes long enough to fill a byte lane past 255.
TEST(QuoteMask, CountQuotesCountsEveryQuote) {
  std::mt19937 random(11);
  for (const std::size_t length : {0, 1, 15, 16, 17, 63, 64, 4095, 4096, 4097, 20000}) {
    for (const int share : {0, 3, 100}) {
      std::string data(length, 'x');
      std::uint64_t expected = 0;
      for (char& c : data) {
        if (static_cast<int>(random() % 100) < share) {
          c = '"';
          ++expected;
        } else if (random() % 3 == 0) {
          c = static_cast<char>(random() % 256 == '"' ? 'y' : random() % 256);
          expected += c == '"';
        }
      }
      EXPECT_EQ(countQuotes(data.data(), data.size()), expected) << length << " " << share;
    }
  }
}

TEST(QuoteMask, BitsFollowBytePositions) {
  std::string data(70, 'x');
  data[0] = '"';
  data[9] = '"';
  data[63] = '"';
  data[64] = '"';  // the next block's
  EXPECT_EQ(quoteMask(data.data(), data.size(), 0), (1ull << 0) | (1ull << 9) | (1ull << 63));
  EXPECT_EQ(quoteMask(data.data(), data.size(), 9), (1ull << 0) | (1ull << 54) | (1ull << 55));
  EXPECT_EQ(quoteMask(data.data(), data.size(), 65), 0u);
}

TEST(DecodeUTF8, RepairsEachBadSequenceWithOneReplacement) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  const std::string r = "\uFFFD";
  const Case cases[] = {
      {"ASCII", "Keypad 1", "Keypad 1"},
      {"two, three and four bytes", "\u00B7 \u2014 \U0001F50B", "\u00B7 \u2014 \U0001F50B"},
      {"lone continuation byte", "a\x80z", "a" + r + "z"},
      {"overlong slash", "\xC0\xAF", r + r},
      {"overlong three bytes", "\xE0\x80\xAF", r + r + r},
      {"surrogate", "\xED\xA0\x80", r + r + r},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
      {"truncated three-byte sequence", "\xE2\x80", r},
      {"truncated before ASCII", "\xE2\x80z", r + "z"},
      {"invalid lead bytes", "\xF8\xFF", r + r},
      {"long ASCII run then a bad byte", "0123456789abcdef\xFF", "0123456789abcdef" + r},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decodeUTF8(c.bytes), c.text) << c.name;
    EXPECT_EQ(isValidUTF8(c.bytes), c.bytes == c.text) << c.name;
  }
}

}  // namespace
}  // namespace veltrow
