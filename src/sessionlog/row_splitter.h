#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sessionlog/quote_mask.h"

namespace veltrow {

// The longest row read, line end included, so that any input is read in bounded memory; a
// recorded row is a few hundred bytes. A longer header refuses the input; a longer row after it
// is skipped (see RowSplitter).
inline constexpr std::size_t kLongestRow = 1024 * 1024;

// Splits the bytes of a CSV file into rows of fields in one pass and hands each row to a sink.
// Fields are located in place, as views into the input; only a field whose bytes are not one
// contiguous stretch (doubled quotes, quoted and unquoted parts) is assembled in a scratch
// buffer that is reused from row to row, so no row costs an allocation. The first row is the
// header; its fields go to the sink one at a time, and the sink says how many leading fields of
// each later row it wants kept (the rest are counted, not stored).
//
// The input may come in pieces: `feed` splits the complete rows of a window and says how many
// bytes they took; the unfinished row is handed in again with the bytes that follow it.
//
// A row after the header that is not complete within kLongestRow bytes of its start is junk (a
// power cut can leave a file's tail, or a stretch inside it, full of NUL bytes): it is skipped
// up to the first CR or LF at or after its kLongestRow-th byte, quotes or not, and the split
// goes on after that line end, where rows resume. The rule looks at the bytes alone, so the
// pieces they come in change nothing.
class RowSplitter {
 public:
  // A stretch skipped: its first byte's offset in the input and its length, line end excluded.
  struct Skipped {
    std::uint64_t at = 0;
    std::uint64_t length = 0;
    bool operator==(const Skipped&) const = default;
  };
  // The stretches named one by one; later ones are only counted.
  static constexpr std::size_t kSkippedNamed = 3;

  // One row after the header, valid for the call it is given to.
  class Row {
   public:
    // The field at `index`; "" for one past the row's last field or past those kept.
    std::string_view field(std::size_t index) const {
      return index < splitter_.fieldCount_ && index < splitter_.fields_.size()
                 ? splitter_.fields_[index]
                 : std::string_view();
    }
    // The row's fields, kept or not.
    std::size_t fields() const { return splitter_.fieldCount_; }
    // The offset of the row's first byte in the window being fed.
    std::size_t start() const { return start_; }
    // The offset of the row's first byte in the input.
    std::uint64_t offset() const { return splitter_.base_ + start_; }

   private:
    friend class RowSplitter;
    Row(const RowSplitter& splitter, std::size_t start) : splitter_(splitter), start_(start) {}
    const RowSplitter& splitter_;
    std::size_t start_;
  };

  class Sink {
   public:
    virtual ~Sink() = default;
    // The header's field `index` (0 begins the header: a header cut off at the end of a window
    // is split again from its start).
    virtual void headerField(std::size_t index, std::string_view bytes) = 0;
    // The header has ended: the number of leading fields of every later row to keep, or none to
    // refuse the input, which makes `failed()` true.
    virtual std::optional<std::size_t> headerEnd() = 0;
    // A row after the header. False stops the split before this row: `feed` then returns the
    // row's start and `stopped()` is true.
    virtual bool row(const Row& row) = 0;
  };

  explicit RowSplitter(Sink* sink) : sink_(sink) { scratch_.reserve(256); }
  // A copy splits on from the same place (after the same header) into another sink.
  RowSplitter(const RowSplitter& other, Sink* sink) : RowSplitter(other) { sink_ = sink; }

  // Splits the rows of `window`; `final` when no bytes follow it. Returns the number of bytes of
  // the complete rows. After a content problem `failed()` is true and nothing more is read.
  // `at` is the offset of the window's first byte in the input, for the skipped stretches.
  std::size_t feed(std::string_view window, bool final, std::uint64_t at = 0);

  // Rows as the writer makes them are read on an index of their quotes built by `indexer`;
  // none reads every row field by field. The default is the fastest this CPU runs; tests hold
  // each one to the field-by-field reading.
  void useQuoteIndexer(QuoteIndexer indexer) { index_.indexer = indexer; }

  bool failed() const { return failed_; }
  bool stopped() const { return stopped_; }
  bool headerKnown() const { return headerKnown_; }
  std::size_t headerFields() const { return headerFields_; }
  // The input ended in a row without its line end that has an unclosed quote or fewer fields
  // than the header. That row was left out.
  bool tornTail() const { return tornTail_; }
  // The first kSkippedNamed stretches skipped, and how many there were.
  const std::vector<Skipped>& skipped() const { return skipped_; }
  // Inside a stretch being skipped: only a line end matters until it ends.
  bool skipping() const { return skipping_; }
  std::uint64_t skippedCount() const { return skippedCount_; }
  // For the read in parts: the state at the end of the part that follows this one's.
  void append(const RowSplitter& next) {
    failed_ = failed_ || next.failed_;
    tornTail_ = next.tornTail_;
    for (const Skipped& s : next.skipped_) {
      if (skipped_.size() < kSkippedNamed) skipped_.push_back(s);
    }
    skippedCount_ += next.skippedCount_;
  }

 private:
  enum class End { comma, line, data, needMore, unclosedQuote };

  RowSplitter(const RowSplitter&) = default;

  bool quotedRow();
  void quotedRowEnd(std::size_t rowStart);
  bool walkQuotedRow(bool& pastIndex);
  void indexQuotesFrom(std::size_t at);
  std::size_t findQuote(std::size_t from) const;
  std::size_t skipOrdinary(std::size_t i) const;
  template <bool anySpecial>
  std::size_t scan(std::size_t i, std::size_t stop) const;
  End terminate(std::size_t begin, std::size_t length, bool inScratch, std::size_t at);
  End field();
  End generalField(std::size_t i);
  void endRow(std::size_t rowStart, std::size_t end);
  void lastRow(std::size_t rowStart);
  void torn(std::size_t rowStart);
  void unfinished(std::size_t rowStart);
  void addField(std::size_t begin, std::size_t length, bool inScratch);
  void startRow();
  void finishRow(std::size_t rowStart);
  void tooLong(std::size_t rowStart);
  bool resume();

  Sink* sink_;
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  bool final_ = false;
  std::size_t pos_ = 0;
  bool failed_ = false;
  // The kept fields of the current row, by position, as the sink reads them: a field
  // assembled in scratch_ gets its view only when the row is complete, since scratch_ may move
  // while the row grows.
  struct ScratchField {
    std::size_t index = 0;
    std::size_t begin = 0;
    std::size_t length = 0;
  };
  std::vector<std::string_view> fields_;
  std::vector<ScratchField> scratchFields_;
  std::string scratch_;         // assembled fields of the current row
  std::size_t fieldCount_ = 0;  // fields of the current row so far, kept or not
  std::size_t lastFieldLength_ = 0;
  bool headerKnown_ = false;
  std::size_t headerFields_ = 0;
  bool atStart_ = false;  // the byte-order mark has been looked for
  bool tornTail_ = false;
  bool stopped_ = false;
  std::size_t stopAt_ = 0;
  std::uint64_t base_ = 0;  // offset of the window in the input
  // Inside a stretch being skipped: where it began, and from where a line end ends it.
  bool skipping_ = false;
  std::uint64_t skipFrom_ = 0;
  std::uint64_t skipUntilLineEndFrom_ = 0;
  std::size_t skipUsed_ = 0;  // what `feed` returns while no line end ends the stretch
  std::vector<Skipped> skipped_;
  std::uint64_t skippedCount_ = 0;
  // The quote index of the window's stretch of `length` bytes from `base`: the quotes' offsets
  // from there, then two entries of kNoQuote; `next` is the first not yet walked. A stretch at a
  // time keeps the index in the first-level cache with the bytes it describes.
  static constexpr std::size_t kIndexed = 16 * 1024;
  static constexpr std::uint32_t kNoQuote = static_cast<std::uint32_t>(-1);
  static constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);
  struct QuoteIndex {
    QuoteIndex() = default;
    // A copy is fed other windows: it indexes them itself.
    QuoteIndex(const QuoteIndex& other) : indexer(other.indexer) {}
    QuoteIndex& operator=(const QuoteIndex& other) {
      indexer = other.indexer;
      base = kNoIndex;
      return *this;
    }
    QuoteIndexer indexer = fastestQuoteIndexer();
    std::unique_ptr<std::uint32_t[]> quotes;  // allocated once, left uninitialized
    std::size_t base = kNoIndex;
    std::size_t length = 0;
    std::size_t next = 0;
  };
  QuoteIndex index_;
};

}  // namespace veltrow
