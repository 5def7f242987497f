/*
 * Checks that a CSV row splitter gives the same result whichever quote indexer it runs with. split
 * drives a RowSplitter over growing windows of the input, with a Recorder as its sink; the sink's
 * calls, the counts feed returns and the splitter's final state all become lines of one log.
 * expectSameAsFieldByField makes that log once with no indexer and once with each listed indexer,
 * then looks for the first difference. The tests therefore prove agreement between readings, not
 * what a given row should split into. Their bytes are hand-made edge cases, long generated rows
 * and random mixtures.
 */
#include "sessionlog/row_splitter.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "sessionlog/quote_mask.h"

namespace veltrow {
namespace {

// Everything a sink sees, and what feed returns, as lines to compare.
struct Recorder final : RowSplitter::Sink {
  std::size_t keep = 0;  // 0 refuses the header
  // How many rows are taken before row answers false: 1 takes the first row and refuses the
  // second. The default is too large to be reached.
  std::size_t stopBefore = std::numeric_limits<std::size_t>::max();
  std::size_t rows = 0;
  std::vector<std::string> log;

  void headerField(std::size_t index, std::string_view bytes) override {
    log.push_back("header " + std::to_string(index) + " " + std::string(bytes));
  }
  std::optional<std::size_t> headerEnd() override {
    log.push_back("header end");
    if (keep == 0) return std::nullopt;
    return keep;
  }
  bool row(const RowSplitter::Row& row) override {
    // A refused row is neither counted nor logged, so the log of a stopped run ends with the rows
    // that were accepted, then the last fed count and the state line.
    if (rows == stopBefore) return false;
    ++rows;
    std::string line =
        "row at " + std::to_string(row.offset()) + ", " + std::to_string(row.fields()) + " fields";
    // Runs to fields() inclusive, so the line also records what field gives for the index just
    // past the count: a row of three fields logs four bracketed values.
    for (std::size_t i = 0; i <= row.fields(); ++i) line += " [" + std::string(row.field(i)) + "]";
    log.push_back(line);
    return true;
  }
};

// The default keep matches the three-column headers of these tests. A test that names one member
// leaves the other at its default.
struct Split {
  std::size_t keep = 3;
  std::size_t stopBefore = std::numeric_limits<std::size_t>::max();
};

// Feeds `bytes` as a file reader does: windows that grow by `piece` bytes, each starting at the
// first byte of the row left unfinished by the one before.
std::vector<std::string> split(std::string_view bytes, std::size_t piece, QuoteIndexer indexer,
                               Split how = {}) {
  Recorder sink;
  sink.keep = how.keep;
  sink.stopBefore = how.stopBefore;
  // The splitter is given the sink's address, so the sink is declared first and outlives it.
  RowSplitter splitter(&sink);
  splitter.useQuoteIndexer(indexer);
  std::size_t done = 0;
  std::size_t have = 0;
  while (true) {
    // have is the end of the window and done its start. With 10 bytes and a piece of 3, the first
    // window is [0, 3); if feed uses none of it, the next is [0, 6), and if it uses 2, the next is
    // [2, 6). Since have grows on each pass, the loop reaches the final window as long as piece is
    // not zero.
    have = std::min(bytes.size(), have + piece);
    const bool final = have == bytes.size();
    const std::size_t used = splitter.feed(bytes.substr(done, have - done), final, done);
    // The count is logged too, so two readings that find the same rows but consume different
    // amounts per window still differ.
    sink.log.push_back("fed " + std::to_string(used));
    done += used;
    if (final || splitter.failed() || splitter.stopped()) break;
  }
  std::string state = "failed " + std::to_string(splitter.failed()) + " stopped " +
                      std::to_string(splitter.stopped()) + " torn " +
                      std::to_string(splitter.tornTail()) + " header fields " +
                      std::to_string(splitter.headerFields()) + " skipped " +
                      std::to_string(splitter.skippedCount());
  for (const auto& s : splitter.skipped()) {
    state += " " + std::to_string(s.at) + "+" + std::to_string(s.length);
  }
  sink.log.push_back(state);
  return sink.log;
}

// Larger than any input here, so the first window is already the final one. Half the maximum
// leaves room for the sum have + piece in split, which would otherwise risk wrapping round.
constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max() / 2;

// Every indexer, and the portable one even where a faster one is chosen, gives exactly what
// the field-by-field reading gives, in every split into windows.
void expectSameAsFieldByField(std::string_view bytes, const std::string& name, Split how = {},
                              std::vector<std::size_t> pieces = {kWhole, 1, 3, 64, 1000, 16389}) {
  for (const std::size_t piece : pieces) {
    // The null indexer gives the reference log. It is made anew for each window size, because the
    // fed lines depend on where the windows end.
    const auto expected = split(bytes, piece, nullptr, how);
    for (const NamedQuoteIndexer& indexer : quoteIndexers()) {
      const auto got = split(bytes, piece, indexer.index, how);
      // The first line that differs, rather than thousands of them.
      std::size_t i = 0;
      while (i < got.size() && i < expected.size() && got[i] == expected[i]) ++i;
      // Both lengths are checked, so a log that merely begins like the other fails as well. ASSERT
      // leaves this helper, not the test that called it, so later cases still run.
      ASSERT_TRUE(i == got.size() && i == expected.size())
          << name << ", " << indexer.name << ", windows of "
          << (piece == kWhole ? "the whole input" : std::to_string(piece)) << ", line " << i << ": "
          << (i < got.size() ? got[i] : "(none)") << "\n  instead of "
          << (i < expected.size() ? expected[i] : "(none)");
    }
  }
}

// Quotes each field but does not double quotes inside it, so a field holding a quote would yield a
// different row; such rows are spelled out by hand below. An empty lineEnd leaves the row
// unfinished.
std::string writerRow(const std::vector<std::string>& fields, std::string_view lineEnd = "\r\n") {
  std::string row;
  for (std::size_t i = 0; i < fields.size(); ++i) row += (i ? ",\"" : "\"") + fields[i] + "\"";
  return row + std::string(lineEnd);
}

TEST(RowSplitter, IndexersAgreeWithFieldByFieldReadingOnTrickyRows) {
  const std::string header = "Time,Record,Detail\r\n";
  const std::string plain = writerRow({"2027-03-14T09:00:00Z", "Bluetooth status", "on"});
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Pads a writer row so that its line end is the last byte of a 64-byte block.
  auto endingAt = [&](std::size_t offset) {
    std::string bytes = header + plain;
    const std::size_t fill = (offset + 64 - (bytes.size() + 13) % 64) % 64;
    return bytes + writerRow({"a", std::string(fill, 'x'), "c"}) + plain;
  };
  // Strings with NUL bytes are built with an explicit length, since a plain literal would end at
  // the first NUL. The cases named "at the end" stop in the middle of a row or without a full line
  // end, which exercises the final window.
  const std::vector<Case> cases = {
      {"writer rows", header + plain + plain + plain},
      {"line feeds only",
       header + writerRow({"a", "b", "c"}, "\n") + writerRow({"d", "e", "f"}, "\n")},
      {"carriage returns only",
       header + writerRow({"a", "b", "c"}, "\r") + writerRow({"d", "e", "f"}, "\r")},
      {"comma, CR and LF inside quotes", header + writerRow({"a,b", "c\rd", "e\nf\r\n"}) + plain},
      {"doubled quotes", header + plain + "\"a\"\"b\",\"\"\"\",\"c\"\r\n" + plain},
      {"quotes inside unquoted fields", header + plain + "a\"b\"c,d\"\",\"e\"f\r\n" + plain},
      {"empty and unquoted fields", header + "\"\",,\"\"\r\n\"a\",b,\r\n,\"\",\r\n" + plain},
      {"text after a closing quote", header + "\"a\"x,\"b\",\"c\"\r\n" + plain},
      {"more and fewer fields than the header",
       header + writerRow({"a", "b", "c", "d", "e"}) + writerRow({"a"}) + plain},
      {"NUL bytes", header + writerRow({std::string("a\0b", 3), std::string(70, '\0'), "c"}) +
                        std::string("\0\0\r\n", 4) + plain},
      {"byte-order mark", "\xEF\xBB\xBF" + header + plain},
      {"line end at the end of a block", endingAt(63)},
      {"line end just past a block", endingAt(64)},
      {"line end across a block", endingAt(0)},
      {"unclosed quote at the end", header + plain + "\"a\",\"b"},
      {"no line end at the end", header + plain + writerRow({"a", "b", "c"}, "")},
      {"too few fields at the end", header + plain + writerRow({"a", "b"}, "")},
      {"carriage return at the end", header + plain + writerRow({"a", "b", "c"}, "\r")},
      {"closing quote at the end", header + plain + "\"a\",\"b\",\"c\""},
      {"comma at the end", header + plain + "\"a\",\"b\","},
      {"empty quotes at the end", header + plain + "\"\""},
      {"header only", header},
      {"quoted header", writerRow({"Time", "Record", "Detail"}) + plain},
  };
  for (const Case& c : cases) {
    expectSameAsFieldByField(c.bytes, c.name);
    // Five is more than the header's three columns and as many as the widest writer row above has.
    expectSameAsFieldByField(c.bytes, std::string(c.name) + ", all fields kept", Split{.keep = 5});
    expectSameAsFieldByField(c.bytes, std::string(c.name) + ", stopped",
                             Split{.keep = 2, .stopBefore = 1});
  }
  expectSameAsFieldByField(header + plain, "refused header", Split{.keep = 0});
}

// Rows of every length around the end of the indexed stretch, one longer than it, and a
// stretch of junk longer than the row limit.
TEST(RowSplitter, IndexersAgreeWithFieldByFieldReadingOnLongInputs) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(26);
  std::string bytes = "Time,Record,Detail\r\n";
  for (int i = 0; i < 900; ++i) {
    bytes += writerRow(
        {"2027-03-14T09:00:00Z", std::string(random() % 90, 'k'), std::string(random() % 3, ',')});
  }
  // This row takes 40,017 bytes with its quotes, commas and line end, so none of the limited
  // window steps below can cover it in one go.
  bytes += writerRow({"long", std::string(40000, 'x'), "row"});
  for (int i = 0; i < 300; ++i) bytes += writerRow({"a", std::to_string(i), ""});
  expectSameAsFieldByField(bytes, "long rows", {}, {kWhole, 7, 100, 5000, 16384, 16385});
  // The cut at byte 20,000 falls wherever the generated rows put it, which need not be between two
  // rows.
  std::string junk =
      bytes.substr(0, 20000) + std::string(kLongestRow + 3000, '\0') + "\n" + bytes.substr(20000);
  expectSameAsFieldByField(junk, "junk", {}, {kWhole, 300000});
}

// Random bytes from CSV's special ones, between writer rows, split in random windows.
TEST(RowSplitter, IndexersAgreeWithFieldByFieldReadingOnRandomBytes) {
  std::mt19937 random(4);
  const std::string alphabet = "\"\",,\r\n\nab\0";
  for (int round = 0; round < 300; ++round) {
    std::string bytes = "A,B,C\n";
    while (bytes.size() < 400) {
      if (random() % 2) {
        bytes += writerRow({"x", std::string(random() % 5, 'y'), ""}, random() % 2 ? "\n" : "\r\n");
      } else {
        // Adds 0 to 11 bytes with no closing line end of its own, so the next writer row may begin
        // in the middle of a row or inside a quote left open.
        for (int k = random() % 12; k > 0; --k) bytes += alphabet[random() % alphabet.size()];
      }
    }
    // Adding 1 keeps the step between 1 and 80; a step of 0 would never move the window in split.
    // The round number in the name tells which input failed.
    expectSameAsFieldByField(bytes, "round " + std::to_string(round), {},
                             {kWhole, 1 + random() % 80});
  }
}

}  // namespace
}  // namespace veltrow
