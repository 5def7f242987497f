#include "sessionlog/row_splitter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "sessionlog/quote_mask.h"

namespace veltrow {
namespace {

// Bytes that end an unquoted run: comma, CR, LF and the double quote.
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> table{};
  table[static_cast<unsigned char>(',')] = true;
  table[static_cast<unsigned char>('\r')] = true;
  table[static_cast<unsigned char>('\n')] = true;
  table[static_cast<unsigned char>('"')] = true;
  return table;
}();

constexpr std::uint64_t repeated(char c) {
  return 0x0101010101010101ull * static_cast<unsigned char>(c);
}

// Marks the zero bytes of `x` with their high bit. Bytes above the lowest zero byte may be
// marked falsely; the lowest mark is always exact.
constexpr std::uint64_t zeroBytes(std::uint64_t x) {
  return (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
}

}  // namespace

// Parses the rows of `window`; `final` when no bytes follow it. Returns the number of bytes of
// the complete rows. After a content problem `failed()` is true and nothing more is read.
std::size_t RowSplitter::feed(std::string_view window, bool final, std::uint64_t at) {
  data_ = window.data();
  size_ = window.size();
  final_ = final;
  pos_ = 0;
  base_ = at;
  if (skipping_ && !resume()) return skipUsed_;
  if (!atStart_) {
    // A spreadsheet's "CSV UTF-8" begins with a byte-order mark.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (size_ < kByteOrderMark.size() && !final_) return 0;
    atStart_ = true;
    if (window.starts_with(kByteOrderMark)) pos_ = kByteOrderMark.size();
  }
  std::size_t rowStart = pos_;
  startRow();
  index_.base = kNoIndex;
  // After a row too long: on after the line end that ends the stretch, or done with the window.
#define VELTROW_SKIP_IF_TOO_LONG()   \
  if (skipping_) {                   \
    if (!resume()) return skipUsed_; \
    rowStart = pos_;                 \
    continue;                        \
  }
  while (!failed_ && !stopped_) {
    if (fieldCount_ == 0 && headerKnown_ && pos_ < size_ && data_[pos_] == '"' && quotedRow()) {
      quotedRowEnd(rowStart);
      rowStart = pos_;
      continue;
    }
    if (pos_ == size_) {
      if (!final_) {
        unfinished(rowStart);
        VELTROW_SKIP_IF_TOO_LONG()
        break;
      }
      // A row cut off by the end of the data after a comma still has its last, empty field.
      if (fieldCount_ > 0) {
        addField(0, 0, false);
        lastRow(rowStart);
        VELTROW_SKIP_IF_TOO_LONG()
      }
      rowStart = size_;
      break;
    }
    const End end = field();
    if (end == End::needMore) {
      unfinished(rowStart);
      VELTROW_SKIP_IF_TOO_LONG()
      break;
    }
    if (end == End::unclosedQuote) {
      torn(rowStart);
      VELTROW_SKIP_IF_TOO_LONG()
      rowStart = size_;
      break;
    }
    if (end == End::comma) continue;
    if (end == End::line) {
      endRow(rowStart, pos_);
      VELTROW_SKIP_IF_TOO_LONG()
      rowStart = pos_;
      continue;
    }
    // The data ended inside a field: the row counts when it has an earlier field or this
    // field has bytes (a lone "" at the very end is no row).
    if (fieldCount_ > 1 || lastFieldLength_ > 0) {
      lastRow(rowStart);
      VELTROW_SKIP_IF_TOO_LONG()
    }
    rowStart = size_;
    break;
  }
#undef VELTROW_SKIP_IF_TOO_LONG
  return stopped_ ? stopAt_ : rowStart;
}

// The row at `rowStart` is longer than kLongestRow: the header refuses the input, any later row
// begins a stretch to skip.
void RowSplitter::tooLong(std::size_t rowStart) {
  if (!headerKnown_) {
    failed_ = true;
    return;
  }
  skipping_ = true;
  skipFrom_ = base_ + rowStart;
  skipUntilLineEndFrom_ = skipFrom_ + kLongestRow - 1;
  startRow();
}

// Looks for the line end that ends the stretch being skipped in the window. True with pos_ after
// it and the stretch recorded; false when the window holds none, with skipUsed_ the bytes done
// with (all but a CR that an LF may follow), and the stretch recorded at the end of the input.
bool RowSplitter::resume() {
  const std::uint64_t from = std::max(skipUntilLineEndFrom_, base_) - base_;
  std::size_t i = static_cast<std::size_t>(std::min<std::uint64_t>(from, size_));
  for (; i < size_; ++i) {
    if (data_[i] == '\n' || data_[i] == '\r') break;
  }
  std::size_t next = i;
  if (i < size_) {
    if (data_[i] == '\r' && i + 1 == size_ && !final_) {
      skipUsed_ = i;
      return false;
    }
    next = i + (data_[i] == '\r' && i + 1 < size_ && data_[i + 1] == '\n' ? 2 : 1);
  } else if (!final_) {
    skipUsed_ = size_;
    return false;
  }
  ++skippedCount_;
  if (skipped_.size() < kSkippedNamed) skipped_.push_back(Skipped{skipFrom_, base_ + i - skipFrom_});
  skipping_ = false;
  pos_ = next;
  skipUsed_ = size_;
  startRow();
  return i < size_;
}

// The common row, as the writer makes it: every field in quotes with no quote inside, joined
// by commas, ending in a line end. Reads it on the quote index and returns true with the row's
// fields added and pos_ after its line end. Anything else — an unquoted field, a doubled quote,
// the end of the window — returns false with nothing changed, and the row is read field by
// field.
bool RowSplitter::quotedRow() {
  if (index_.indexer == nullptr) return false;
  if (index_.base == kNoIndex || pos_ < index_.base || pos_ - index_.base >= index_.length) {
    indexQuotesFrom(pos_);
  }
  while (true) {
    bool pastIndex = false;
    if (walkQuotedRow(pastIndex)) return true;
    // The row goes on past the indexed stretch: once more on a stretch that starts with it.
    if (!pastIndex || index_.base == pos_ || index_.base + index_.length == size_) return false;
    indexQuotesFrom(pos_);
  }
}

void RowSplitter::indexQuotesFrom(std::size_t at) {
  // Once per splitter, not per window or row.
  if (!index_.quotes) {
    index_.quotes = std::make_unique_for_overwrite<std::uint32_t[]>(kIndexed + kQuoteIndexSlack);
  }
  index_.length = std::min(kIndexed, size_ - at);
  const std::size_t count = index_.indexer(data_ + at, index_.length, index_.quotes.get());
  index_.quotes[count] = kNoQuote;
  index_.quotes[count + 1] = kNoQuote;
  index_.base = at;
  index_.next = 0;
}

// The walk itself; `pastIndex` tells that it needed a quote beyond the indexed stretch. Inlined
// in its one caller: a call per row, with its saved registers, was 5 % of the split.
[[gnu::always_inline]] inline bool RowSplitter::walkQuotedRow(bool& pastIndex) {
  // Locals, not members: the stores of the fields could otherwise alias them and force
  // reloads on every field. Offsets are from the indexed stretch's start.
  const std::size_t base = index_.base;
  const char* const data = data_ + base;
  const std::size_t size = size_ - base;
  const std::uint32_t* const quotes = index_.quotes.get();
  const std::size_t from = pos_ - base;
  // A closing quote needs a byte after it in the window. Every entry of the index is below the
  // stretch's length, so the one comparison with this also turns kNoQuote away.
  const std::size_t closeLimit = std::min(size, index_.length + 1);
  // The next stretch on its way to the cache while this one is walked, a row's worth of lines
  // per row: the index is built from it in one pass, which would otherwise wait on memory.
  for (std::size_t line = 0; line < 320; line += 64) {
    __builtin_prefetch(data + from + kIndexed + line);
  }
  std::size_t next = index_.next;
  while (quotes[next] < from) ++next;  // past rows read field by field; kNoQuote stops it
  index_.next = next;

  // The next field's opening quote must be the very next quote, so each field is two entries
  // of the index, and only the row's end is a branch that is not always taken the same way.
  // The fields are counted from the entries taken, and stored through a pointer: a counter
  // and an index besides spilled a register on every field.
  const std::size_t first = next;
  std::string_view* field = fields_.data();
  std::string_view* const keptEnd = field + fields_.size();
  std::size_t expected = from;
  std::size_t open = 0;
  std::size_t close = 0;
  while (true) {
    open = quotes[next];
    close = quotes[next + 1];
    if (open != expected) {  // text between the fields, or no quote at all
      pastIndex = open == kNoQuote;
      return false;
    }
    if (close + 2 > closeLimit) {  // no closing quote, or it ends the window
      pastIndex = close == kNoQuote;
      return false;
    }
    next += 2;
    if (field != keptEnd) *field++ = std::string_view(data + open + 1, close - open - 1);
    expected = close + 2;
    if (data[close + 1] != ',') break;
  }
  std::size_t end = close + 2;
  if (data[close + 1] == '\r') {
    if (end == size) return false;  // a line feed may follow
    if (data[end] == '\n') ++end;
  } else if (data[close + 1] != '\n') {
    return false;
  }
  index_.next = next;
  fieldCount_ = (next - first) / 2;
  lastFieldLength_ = close - open - 1;
  pos_ = base + end;
  return true;
}

// endRow for a row read on the index, inlined in the loop: such a row comes after the header
// and assembled nothing in scratch_, so only the sink's call and the field count are left. It
// lies within one indexed stretch, so it is never too long.
[[gnu::always_inline]] inline void RowSplitter::quotedRowEnd(std::size_t rowStart) {
  static_assert(kIndexed < kLongestRow);
  if (!sink_->row(Row(*this, rowStart))) {
    stopped_ = true;
    stopAt_ = rowStart;
  }
  fieldCount_ = 0;
  lastFieldLength_ = 0;
}

// Offset of the first double quote at or after `from`, or size_.
std::size_t RowSplitter::findQuote(std::size_t from) const {
  // Cells are short: a few words at a time first, then memchr for long quoted texts.
  const std::size_t stop = std::min(size_, from + 32);
  if (const std::size_t at = scan<false>(from, stop); at < stop || stop == size_) return at;
  const void* found = std::memchr(data_ + stop, '"', size_ - stop);
  return found ? static_cast<std::size_t>(static_cast<const char*>(found) - data_) : size_;
}

// Offset of the first comma, CR, LF or double quote at or after `i`, or size_.
std::size_t RowSplitter::skipOrdinary(std::size_t i) const { return scan<true>(i, size_); }


// The first byte in [i, stop) that is a double quote, or with `anySpecial` also a comma, CR
// or LF; `stop` when there is none. Eight bytes at a time where the byte order allows it.
template <bool anySpecial>
std::size_t RowSplitter::scan(std::size_t i, std::size_t stop) const {
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= stop; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, data_ + i, 8);
      std::uint64_t hits = zeroBytes(word ^ repeated('"'));
      if constexpr (anySpecial) {
        hits |= zeroBytes(word ^ repeated(',')) | zeroBytes(word ^ repeated('\r')) |
                zeroBytes(word ^ repeated('\n'));
      }
      // Only the lowest marked byte is certain; that is the one wanted.
      if (hits) return i + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
    }
  }
  for (; i < stop; ++i) {
    const auto c = static_cast<unsigned char>(data_[i]);
    if (anySpecial ? kSpecial[c] : c == '"') return i;
  }
  return stop;
}

// Ends the field of `length` bytes at `begin` (in the input, or in scratch_) at the terminator
// `at` (size_ for the end of the data). Scalars rather than a struct: building one in memory
// for the call stalled the store-to-load forwarding on every field.
RowSplitter::End RowSplitter::terminate(std::size_t begin, std::size_t length, bool inScratch, std::size_t at) {
  if (at == size_) {
    addField(begin, length, inScratch);
    pos_ = size_;
    return End::data;
  }
  const char c = data_[at];
  if (c == '\r' && at + 1 == size_ && !final_) return End::needMore;  // LF may follow
  addField(begin, length, inScratch);
  pos_ = at + 1;
  if (c == ',') return End::comma;
  if (c == '\r' && pos_ < size_ && data_[pos_] == '\n') ++pos_;
  return End::line;
}

RowSplitter::End RowSplitter::field() {
  const std::size_t start = pos_;
  if (data_[start] == '"') {
    const std::size_t close = findQuote(start + 1);
    if (close == size_) return final_ ? End::unclosedQuote : End::needMore;
    const std::size_t after = close + 1;
    if (after == size_) {
      // A quote may follow and make this one a doubled quote.
      if (!final_) return End::needMore;
      return terminate(start + 1, close - start - 1, false, after);
    }
    const char c = data_[after];
    if (c == ',' || c == '\r' || c == '\n') {
      return terminate(start + 1, close - start - 1, false, after);
    }
  } else {
    const std::size_t stop = skipOrdinary(start);
    if (stop == size_ && !final_) return End::needMore;
    if (stop == size_ || data_[stop] != '"') return terminate(start, stop - start, false, stop);
  }
  return generalField(start);
}

// The full quoting rule: a quote opens a quoted stretch anywhere, a doubled quote inside one
// stands for one quote character, and the quotes themselves are not part of the field.
RowSplitter::End RowSplitter::generalField(std::size_t i) {
  const std::size_t begin = scratch_.size();
  bool inQuotes = false;
  while (true) {
    if (inQuotes) {
      const std::size_t at = findQuote(i);
      if (at == size_) return final_ ? End::unclosedQuote : End::needMore;
      scratch_.append(data_ + i, at - i);
      i = at + 1;
      if (i == size_ && !final_) return End::needMore;
      if (i < size_ && data_[i] == '"') {
        scratch_.push_back('"');
        ++i;
      } else {
        inQuotes = false;
      }
      continue;
    }
    const std::size_t stop = skipOrdinary(i);
    if (stop == size_ && !final_) return End::needMore;
    scratch_.append(data_ + i, stop - i);
    if (stop < size_ && data_[stop] == '"') {
      inQuotes = true;
      i = stop + 1;
      continue;
    }
    return terminate(begin, scratch_.size() - begin, true, stop);
  }
}

// A row that ended in a line end at `end`.
void RowSplitter::endRow(std::size_t rowStart, std::size_t end) {
  if (end - rowStart > kLongestRow) {
    tooLong(rowStart);
    return;
  }
  finishRow(rowStart);
}

// The last row, ended by the end of the data rather than a line end. With fewer fields than
// the header it was cut off while being written.
void RowSplitter::lastRow(std::size_t rowStart) {
  if (headerKnown_ && fieldCount_ < headerFields_) {
    torn(rowStart);
    return;
  }
  endRow(rowStart, size_);
}

// The rest of the data, from `rowStart` on, is an unfinished last row.
void RowSplitter::torn(std::size_t rowStart) {
  if (size_ - rowStart > kLongestRow) {
    tooLong(rowStart);
    return;
  }
  tornTail_ = true;
  startRow();
}

// The window ended inside the row at `rowStart`; its bytes come again with the next window.
void RowSplitter::unfinished(std::size_t rowStart) {
  if (size_ - rowStart > kLongestRow) tooLong(rowStart);
}

void RowSplitter::addField(std::size_t begin, std::size_t length, bool inScratch) {
  lastFieldLength_ = length;
  const std::size_t index = fieldCount_++;
  if (!headerKnown_) {
    sink_->headerField(index, inScratch ? std::string_view(scratch_).substr(begin, length)
                                        : std::string_view(data_ + begin, length));
    if (inScratch) scratch_.resize(begin);
  } else if (index < fields_.size()) {
    if (inScratch) {
      scratchFields_.push_back(ScratchField{index, begin, length});
    } else {
      fields_[index] = std::string_view(data_ + begin, length);
    }
  } else if (inScratch) {
    scratch_.resize(begin);  // a column nobody reads
  }
}

void RowSplitter::startRow() {
  scratch_.clear();
  scratchFields_.clear();
  fieldCount_ = 0;
  lastFieldLength_ = 0;
}

void RowSplitter::finishRow(std::size_t rowStart) {
  if (!headerKnown_) {
    const std::optional<std::size_t> keep = sink_->headerEnd();
    if (!keep) {
      failed_ = true;
    } else {
      headerKnown_ = true;
      headerFields_ = fieldCount_;
      fields_.assign(*keep, std::string_view());
    }
  } else {
    for (const ScratchField& f : scratchFields_) {
      fields_[f.index] = std::string_view(scratch_).substr(f.begin, f.length);
    }
    if (!sink_->row(Row(*this, rowStart))) {
      stopped_ = true;
      stopAt_ = rowStart;
    }
  }
  startRow();
}

}  // namespace veltrow
