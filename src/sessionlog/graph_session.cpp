#include "sessionlog/graph_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "model/valid_rssi.h"
#include "sessionlog/file_reading.h"
#include "sessionlog/internet_time.h"
#include "sessionlog/plain_integer.h"
#include "sessionlog/quote_mask.h"
#include "sessionlog/session_csv.h"
#include "model/utf8.h"

namespace veltrow {
namespace {

// The columns the reader uses. The first seven must be in the header.
enum Column : int {
  kTime,
  kPosition,
  kRecord,
  kKeypad,
  kSignal,
  kWiFiSignal,
  kWiFiNoise,
  kDetail,
  kDevice,
  kSignalSource,
  kSignalObserved,
  kWiFiBand,
  kWiFiChannel,
  kWiFiBSSID,
  kNearby,
  kBattery,
  kConnection,
  kColumnCount
};
constexpr int kRequiredColumns = kWiFiNoise + 1;

// Looked up by name in the header, from the writer's list of columns.
constexpr std::array<std::string_view, kColumnCount> kColumnNames = [] {
  using SessionCSV::Column;
  using SessionCSV::columnName;
  return std::array<std::string_view, kColumnCount>{
      columnName(Column::time),         columnName(Column::position),
      columnName(Column::record),       columnName(Column::keypad),
      columnName(Column::signal),       columnName(Column::wifiSignal),
      columnName(Column::wifiNoise),    columnName(Column::detail),
      columnName(Column::device),       columnName(Column::signalSource),
      columnName(Column::signalObserved), columnName(Column::wifiBand),
      columnName(Column::wifiChannel),  columnName(Column::wifiBSSID),
      columnName(Column::nearby),       columnName(Column::battery),
      columnName(Column::connection)};
}();

// Bytes that end an unquoted run: comma, CR, LF and the double quote.
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> table{};
  table[static_cast<unsigned char>(',')] = true;
  table[static_cast<unsigned char>('\r')] = true;
  table[static_cast<unsigned char>('\n')] = true;
  table[static_cast<unsigned char>('"')] = true;
  return table;
}();

// Bytes read from a file per step; small enough to stay in cache while it is parsed.
constexpr std::size_t kChunk = 64 * 1024;

std::uint64_t load64(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

std::uint32_t load32(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Equality of two byte ranges of the same, usually short, length: labels such as a device name
// are compared a word at a time with overlapping loads, without a loop or a library call.
bool sameBytes(const char* a, const char* b, std::size_t n) {
  if (n >= 8) {
    if (n <= 16) return load64(a) == load64(b) && load64(a + n - 8) == load64(b + n - 8);
    if (n <= 32) {
      return load64(a) == load64(b) && load64(a + 8) == load64(b + 8) &&
             load64(a + n - 16) == load64(b + n - 16) && load64(a + n - 8) == load64(b + n - 8);
    }
    return std::memcmp(a, b, n) == 0;
  }
  if (n >= 4) return load32(a) == load32(b) && load32(a + n - 4) == load32(b + n - 4);
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

bool same(std::string_view a, std::string_view b) {
  return a.size() == b.size() && sameBytes(a.data(), b.data(), a.size());
}

std::optional<int> plainInt(std::string_view text) {
  const auto value = plainInteger(text);
  if (!value || *value < std::numeric_limits<int>::min() ||
      *value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(*value);
}

// `bytes` as text: itself when it is valid UTF-8, otherwise its repaired copy in `holder`.
std::string_view asText(std::string_view bytes, std::string& holder) {
  if (isValidUTF8(bytes)) return bytes;
  holder = decodeUTF8(bytes);
  return holder;
}

// Splits bytes into rows and fields in one pass and builds the session from the rows. Fields are
// located in place; only the columns a row needs are turned into text. A field whose bytes are
// not one contiguous stretch of the input (doubled quotes, quoted and unquoted parts) is
// assembled in `scratch_`.
//
// The input may come in pieces: `feed` parses the complete rows of a window and says how many
// bytes they took; the unfinished row is handed in again with the bytes that follow it.
class Parser {
 public:
  Parser() {
    scratch_.reserve(256);
    columns_.fill(-1);
  }

  // Parses the rows of `window`; `final` when no bytes follow it. Returns the number of bytes of
  // the complete rows. After a content problem `failed()` is true and nothing more is read.
  std::size_t feed(std::string_view window, bool final) {
    data_ = window.data();
    size_ = window.size();
    final_ = final;
    pos_ = 0;
    if (!atStart_) {
      // A spreadsheet's "CSV UTF-8" begins with a byte-order mark.
      constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
      if (size_ < kByteOrderMark.size() && !final_) return 0;
      atStart_ = true;
      if (window.starts_with(kByteOrderMark)) pos_ = kByteOrderMark.size();
    }
    std::size_t rowStart = pos_;
    startRow();
    blockBase_ = kNoBlock;
    while (!failed_ && !stopped_) {
      if (fieldCount_ == 0 && headerKnown_ && pos_ < size_ && data_[pos_] == '"' && quotedRow()) {
        endRow(rowStart, pos_);
        rowStart = pos_;
        continue;
      }
      if (pos_ == size_) {
        if (!final_) {
          unfinished(rowStart);
          break;
        }
        // A row cut off by the end of the data after a comma still has its last, empty field.
        if (fieldCount_ > 0) {
          addField(0, 0, false);
          lastRow(rowStart);
        }
        rowStart = size_;
        break;
      }
      const End end = field();
      if (end == End::needMore) {
        unfinished(rowStart);
        break;
      }
      if (end == End::unclosedQuote) {
        torn(rowStart);
        rowStart = size_;
        break;
      }
      if (end == End::comma) continue;
      if (end == End::line) {
        endRow(rowStart, pos_);
        rowStart = pos_;
        continue;
      }
      // The data ended inside a field: the row counts when it has an earlier field or this
      // field has bytes (a lone "" at the very end is no row).
      if (fieldCount_ > 1 || lastFieldLength_ > 0) lastRow(rowStart);
      rowStart = size_;
      break;
    }
    return stopped_ ? frameStart_ : rowStart;
  }

  // The offset in `window` of the first row that begins a frame of its own: a sample row whose
  // time differs from that of the sample row before it in the window. Rows from there on parse
  // to the same frames whatever came before them, so a file may be split there. None when the
  // window has no such row. Leaves the parser as it was. `wellFormed` counts the rows up to
  // there with as many fields as the header: every row the writer wrote, and few when the
  // window was read from inside quotes as if outside.
  std::optional<std::size_t> frameStart(std::string_view window, std::size_t& wellFormed) {
    Parser probe(*this);
    probe.probing_ = true;
    const std::size_t at = probe.feed(window, false);
    wellFormed = probe.wellFormed_;
    if (!probe.stopped_ || probe.failed_) return std::nullopt;
    return at;
  }

  bool headerKnown() const { return headerKnown_; }
  bool tornTail() const { return tornTail_; }

  // Room for the frames and events of `parsers` (this one among them), so that joining them
  // moves each frame once and leaves no spare room behind.
  void reserveFor(const std::vector<Parser>& parsers) {
    std::size_t frames = 0;
    std::size_t events = 0;
    for (const Parser& p : parsers) {
      frames += p.session_.frames.size();
      events += p.session_.events.size();
    }
    session_.frames.reserve(frames);
    session_.events.reserve(events);
  }

  // The rows another parser read after this one's, which must have begun at a frameStart.
  void append(Parser&& next) {
    completeFrame();
    next.completeFrame();
    auto move = [](auto& to, auto& from) {
      to.insert(to.end(), std::make_move_iterator(from.begin()),
                std::make_move_iterator(from.end()));
    };
    move(session_.frames, next.session_.frames);
    move(session_.events, next.session_.events);
    move(session_.keypadRuns, next.session_.keypadRuns);
    session_.disconnects += next.session_.disconnects;
    for (auto& [keypad, level] : next.session_.lowestBattery) {
      const auto [it, added] = session_.lowestBattery.try_emplace(keypad, level);
      if (!added && level < it->second) it->second = level;
    }
    failed_ = failed_ || next.failed_;
    tornTail_ = next.tornTail_;
  }

  bool failed() const { return failed_; }

  GraphReadResult finish() {
    if (failed_ || session_.frames.empty()) return GraphSession::formatError();
    completeFrame();
    if (tornTail_) session_.notice = std::string(kIncompleteLastRowNotice);
    joinRuns();
    auto& frames = session_.frames;
    auto byDate = [](const RadioFrame& a, const RadioFrame& b) { return a.date < b.date; };
    if (!std::is_sorted(frames.begin(), frames.end(), byDate)) {
      std::stable_sort(frames.begin(), frames.end(), byDate);
    }
    // Growth by doubling leaves up to half the room unused; a session is kept for long.
    if (frames.capacity() - frames.size() > frames.size() / 8) frames.shrink_to_fit();
    return std::move(session_);
  }

 private:
  struct Span {
    std::size_t begin = 0;
    std::size_t length = 0;
    bool inScratch = false;
  };
  enum class End { comma, line, data, needMore, unclosedQuote };

  std::string_view view(const Span& s) const {
    return s.inScratch ? std::string_view(scratch_).substr(s.begin, s.length)
                       : std::string_view(data_ + s.begin, s.length);
  }

  // The common row, as the writer makes it: every field in quotes with no quote inside, joined
  // by commas, ending in a line end. Reads it with a bit mask of the quotes, 64 bytes at a time,
  // and returns true with the row's fields added and pos_ after its line end. Anything else —
  // an unquoted field, a doubled quote, the end of the window — returns false with nothing
  // changed, and the row is read field by field.
  bool quotedRow() {
    // Locals, not members: the stores of the fields could otherwise alias them and force
    // reloads on every field.
    const char* const data = data_;
    const std::size_t size = size_;
    Span* const out = fields_.data();
    const std::size_t kept = fields_.size();
    // The quotes at or after pos_, from the block left by the previous row when it covers pos_.
    std::size_t base = blockBase_;
    std::uint64_t mask = blockMask_;
    if (base == kNoBlock || pos_ < base || pos_ - base >= 64) {
      base = pos_;
      mask = quoteMask(data, size, base);
    } else {
      mask &= ~0ull << (pos_ - base);
    }
    // Quotes are taken from the mask in order. The next field's opening quote must be the very
    // next quote, so the loop runs on the mask alone and the checks of each field's bytes stay
    // off its critical path.
    auto take = [&]() {
      while (mask == 0) {
        base += 64;
        if (base >= size) return size;
        mask = quoteMask(data, size, base);
      }
      const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(mask));
      mask &= mask - 1;
      return at;
    };

    std::size_t expected = pos_;
    std::size_t count = 0;
    bool done = false;
    std::size_t end = 0;
    std::size_t lastLength = 0;
    while (true) {
      const std::size_t open = take();
      if (open != expected) break;  // text between the fields, or no quote at all
      const std::size_t close = take();
      if (close + 2 > size) break;  // no closing quote, or it ends the window
      lastLength = close - open - 1;
      if (count < kept) out[count] = Span{open + 1, lastLength, false};
      ++count;
      const char c = data[close + 1];
      if (c == ',') {
        expected = close + 2;
        continue;
      }
      end = close + 2;
      if (c == '\r') {
        if (end == size) break;  // a line feed may follow
        if (data[end] == '\n') ++end;
      } else if (c != '\n') {
        break;
      }
      done = true;
      break;
    }
    if (!done) {
      blockBase_ = kNoBlock;
      return false;
    }
    blockBase_ = base;
    blockMask_ = mask;
    fieldCount_ = count;
    lastFieldLength_ = lastLength;
    pos_ = end;
    return true;
  }

  // Offset of the first double quote at or after `from`, or size_.
  std::size_t findQuote(std::size_t from) const {
    // Cells are short: a few words at a time first, then memchr for long quoted texts.
    const std::size_t stop = std::min(size_, from + 32);
    if (const std::size_t at = scan<false>(from, stop); at < stop || stop == size_) return at;
    const void* found = std::memchr(data_ + stop, '"', size_ - stop);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - data_) : size_;
  }

  // Offset of the first comma, CR, LF or double quote at or after `i`, or size_.
  std::size_t skipOrdinary(std::size_t i) const { return scan<true>(i, size_); }

  // The first byte in [i, stop) that is a double quote, or with `anySpecial` also a comma, CR
  // or LF; `stop` when there is none. Eight bytes at a time where the byte order allows it.
  template <bool anySpecial>
  std::size_t scan(std::size_t i, std::size_t stop) const {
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

  static constexpr std::uint64_t repeated(char c) {
    return 0x0101010101010101ull * static_cast<unsigned char>(c);
  }
  // Marks the zero bytes of `x` with their high bit. Bytes above the lowest zero byte may be
  // marked falsely; the lowest mark is always exact.
  static constexpr std::uint64_t zeroBytes(std::uint64_t x) {
    return (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
  }

  // Ends the field of `length` bytes at `begin` (in the input, or in scratch_) at the terminator
  // `at` (size_ for the end of the data). Scalars rather than a Span: building one in memory
  // for the call stalled the store-to-load forwarding on every field.
  End terminate(std::size_t begin, std::size_t length, bool inScratch, std::size_t at) {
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

  End field() {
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
  End generalField(std::size_t i) {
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
  void endRow(std::size_t rowStart, std::size_t end) {
    if (end - rowStart > kLongestRow) {
      failed_ = true;
      return;
    }
    failed_ = !finishRow(rowStart);
  }

  // The last row, ended by the end of the data rather than a line end. With fewer fields than
  // the header it was cut off while being written.
  void lastRow(std::size_t rowStart) {
    if (headerKnown_ && fieldCount_ < headerFields_) {
      torn(rowStart);
      return;
    }
    endRow(rowStart, size_);
  }

  // The rest of the data, from `rowStart` on, is an unfinished last row.
  void torn(std::size_t rowStart) {
    if (size_ - rowStart > kLongestRow) {
      failed_ = true;
      return;
    }
    tornTail_ = true;
    startRow();
  }

  // The window ended inside the row at `rowStart`; its bytes come again with the next window.
  void unfinished(std::size_t rowStart) {
    if (size_ - rowStart > kLongestRow) failed_ = true;
  }

  void addField(std::size_t begin, std::size_t length, bool inScratch) {
    lastFieldLength_ = length;
    const std::size_t index = fieldCount_++;
    if (!headerKnown_) {
      matchHeaderName(view(Span{begin, length, inScratch}), index);
      if (inScratch) scratch_.resize(begin);
    } else if (index < fields_.size()) {
      fields_[index] = Span{begin, length, inScratch};
    } else if (inScratch) {
      scratch_.resize(begin);  // a column nobody reads
    }
  }

  void matchHeaderName(std::string_view bytes, std::size_t index) {
    const std::string name = decodeUTF8(bytes);
    for (std::size_t c = 0; c < kColumnNames.size(); ++c) {
      // The later of two equal names wins.
      if (name == kColumnNames[c]) columns_[c] = static_cast<long long>(index);
    }
  }

  std::string_view value(Column column) const {
    const long long index = columns_[column];
    if (index < 0 || static_cast<std::size_t>(index) >= fieldCount_) return {};
    return view(fields_[static_cast<std::size_t>(index)]);
  }

  std::string text(Column column) const { return decodeUTF8(value(column)); }

  void startRow() {
    scratch_.clear();
    fieldCount_ = 0;
    lastFieldLength_ = 0;
    // A header cut off at the end of a window is read again from its start.
    if (!headerKnown_) columns_.fill(-1);
  }

  bool finishRow(std::size_t rowStart) {
    bool ok = true;
    if (!headerKnown_) {
      ok = finishHeader();
    } else if (probing_) {
      probeRow(rowStart);
    } else {
      readRow();
    }
    startRow();
    return ok;
  }

  bool finishHeader() {
    for (int c = 0; c < kRequiredColumns; ++c) {
      if (columns_[static_cast<std::size_t>(c)] < 0) return false;
    }
    headerKnown_ = true;
    headerFields_ = fieldCount_;
    long long last = -1;
    for (long long index : columns_) last = std::max(last, index);
    // Fields past the last column read are not kept.
    fields_.assign(static_cast<std::size_t>(last + 1), Span{});
    return true;
  }

  struct WiFiOrigin {
    bool valid = false;
    std::string band;
    std::string channel;
    std::string bssid;
    SharedText origin;
  };
  struct Series {
    std::string keypad;  // the Keypad column's bytes
    SharedText name;
    bool known = false;  // device, source and origin are set
    std::string device;
    std::string source;
    SharedText origin;
  };
  struct PadOrigin {
    std::string device;
    std::string source;
    SharedText origin;
  };
  static constexpr std::size_t kCacheSize = 32;

  // The rows of one sample share its time, and a value is often observed at the sample time:
  // the last text parsed is kept with its result.
  struct TimeCache {
    char text[25] = {};
    std::size_t length = 0;
    std::optional<TimePoint> time;

    std::optional<TimePoint> parse(std::string_view bytes) {
      if (bytes.size() == length && length > 0 && sameBytes(bytes.data(), text, length)) {
        return time;
      }
      // Returned from the local: reading back the member just stored stalls the forwarding.
      const std::optional<TimePoint> parsed = parseInternetTime(bytes);
      time = parsed;
      length = bytes.size() <= sizeof text ? bytes.size() : 0;
      if (length > 0) std::memcpy(text, bytes.data(), length);
      return parsed;
    }
  };

  // Where readRow would begin a new frame, found without building any.
  void probeRow(std::size_t rowStart) {
    if (fieldCount_ == headerFields_) ++wellFormed_;
    const auto date = sampleTimes_.parse(value(kTime));
    if (!date) return;
    const std::string_view kind = value(kRecord);
    if (kind != "Sample" && kind != "Environment sample") return;
    if (probeDate_ && *probeDate_ != *date) {
      frameStart_ = rowStart;
      stopped_ = true;
    }
    probeDate_ = date;
  }

  void readRow() {
    const auto date = sampleTimes_.parse(value(kTime));
    if (!date) return;
    const std::string_view kind = value(kRecord);
    const bool sample = kind == "Sample";
    if (!sample && kind != "Environment sample") {
      const Incident& event =
          session_.events.emplace_back(*date, text(kRecord), text(kDetail), text(kPosition));
      if (event.info().disconnect) ++session_.disconnects;
      return;
    }
    auto& frames = session_.frames;
    if (frames.empty() || frames.back().date != *date) {
      // All rows of one sample share its time; the first of them gives the Wi-Fi values. The
      // frame is built as RadioFrame(date, position, wifi) builds it, without the detour
      // through a whole WiFiReading.
      completeFrame();
      const std::size_t previousTraces = frames.empty() ? 0 : frames.back().traces.size();
      RadioFrame& frame = frames.emplace_back();
      frame.date = *date;
      frame.position = text(kPosition);
      frame.nearby = plainInt(value(kNearby));
      frame.traces.reserve(std::max<std::size_t>(previousTraces, 2));
      pendingSignal_ = plainInt(value(kWiFiSignal));
      pendingNoise_ = plainInt(value(kWiFiNoise));
      if (pendingSignal_ || pendingNoise_) pendingOrigin_ = wifiOrigin();
    }
    if (!sample) return;
    const auto battery = plainInt(value(kBattery));
    const bool batteryValid = battery && *battery >= 0 && *battery <= 100;
    addToRun(*date, batteryValid ? battery : std::nullopt);
    if (batteryValid) {
      // Looked up by the raw bytes first: one text per keypad, not per row.
      if (auto it = session_.lowestBattery.find(value(kKeypad));
          it != session_.lowestBattery.end()) {
        it->second = std::min(it->second, *battery);
      } else {
        const auto [added, fresh] = session_.lowestBattery.emplace(text(kKeypad), *battery);
        if (!fresh) added->second = std::min(added->second, *battery);
      }
    }
    const auto strength = validRSSI(plainInteger(value(kSignal)));
    if (!strength) return;
    const std::string_view observedText = value(kSignalObserved);
    const auto observed =
        same(observedText, value(kTime)) ? date : observedTimes_.parse(observedText);
    if (!observed) return;
    const Series& series = seriesTexts();
    frames.back().traces.insert_or_assign(series.name,
                                          TraceReading{*observed, *strength, series.origin});
  }

  // Counts a keypad sample row into its keypad's open run, or starts the next run. The open runs
  // are found by the Keypad column's bytes, the one looked at last first.
  void addToRun(TimePoint date, std::optional<int> battery) {
    const std::string_view keypad = value(kKeypad);
    const std::string_view device = value(kDevice);
    const std::string_view connection = value(kConnection);
    auto& runs = session_.keypadRuns;
    std::size_t at = runHint_ < openRuns_.size() ? runHint_ : 0;
    std::size_t k = 0;
    for (; k < openRuns_.size(); ++k) {
      if (same(runs[openRuns_[at]].keypad, keypad)) break;
      if (++at == openRuns_.size()) at = 0;
    }
    KeypadRun* run = k < openRuns_.size() ? &runs[openRuns_[at]] : nullptr;
    if (run && same(run->device, device) &&
        same(run->connection, connection)) {
      run->last = std::max(run->last, date);
      ++run->samples;
      if (battery) run->battery = battery;
      runHint_ = at + 1;
      return;
    }
    // Texts that are not UTF-8 are repaired, so such a row never matches its run: `joinRuns`
    // joins those.
    std::string holder;
    KeypadRun& fresh = runs.emplace_back();
    fresh.keypad = asText(keypad, holder);
    fresh.device = asText(device, holder);
    fresh.connection = asText(connection, holder);
    fresh.first = date;
    fresh.last = date;
    fresh.samples = 1;
    fresh.battery = battery;
    if (run) {
      openRuns_[at] = runs.size() - 1;
    } else {
      if (openRuns_.size() == kCacheSize) openRuns_.erase(openRuns_.begin());
      openRuns_.push_back(runs.size() - 1);
      at = openRuns_.size() - 1;
    }
    runHint_ = at + 1;
  }

  // Joins the runs of one keypad that follow each other with the same device and Connection:
  // those a part ended and the next one began, and those a file of many keypads split.
  void joinRuns() {
    auto& runs = session_.keypadRuns;
    std::map<std::string, std::size_t, std::less<>> last;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      KeypadRun& run = runs[i];
      const auto it = last.find(run.keypad);
      if (it != last.end()) {
        KeypadRun& before = runs[it->second];
        if (before.device == run.device && before.connection == run.connection) {
          before.last = std::max(before.last, run.last);
          before.samples += run.samples;
          if (run.battery) before.battery = run.battery;
          continue;
        }
      }
      if (kept != i) runs[kept] = std::move(run);
      last[runs[kept].keypad] = kept;
      ++kept;
    }
    runs.resize(kept);
    openRuns_.clear();
  }

  // Adds the Wi-Fi traces of the last frame. They wait until its keypad rows are in: their
  // names sort after the slot titles, so every trace is appended rather than inserted. A
  // keypad value stored under one of their names wins, as it would have replaced them.
  void completeFrame() {
    if (session_.frames.empty() || (!pendingSignal_ && !pendingNoise_)) return;
    RadioFrame& frame = session_.frames.back();
    if (pendingSignal_) {
      frame.traces.emplace(wifiSignalName_.text,
                           TraceReading{frame.date, *pendingSignal_, pendingOrigin_});
    }
    if (pendingNoise_) {
      frame.traces.emplace(wifiNoiseName_.text,
                           TraceReading{frame.date, *pendingNoise_, pendingOrigin_});
    }
    pendingSignal_.reset();
    pendingNoise_.reset();
  }

  // The origin texts of a file repeat from frame to frame: each distinct one is made once and
  // shared. The caches are keyed by the raw bytes, which decide the decoded text.
  const SharedText& wifiOrigin() {
    const std::string_view band = value(kWiFiBand);
    const std::string_view channel = value(kWiFiChannel);
    const std::string_view bssid = value(kWiFiBSSID);
    if (!wifiCache_.valid || !same(wifiCache_.band, band) || !same(wifiCache_.channel, channel) ||
        !same(wifiCache_.bssid, bssid)) {
      std::string bandHolder;
      std::string bssidHolder;
      wifiCache_.origin = RadioFrame::wifiOrigin(asText(band, bandHolder), plainInt(channel),
                                                 asText(bssid, bssidHolder));
      wifiCache_.band.assign(band);
      wifiCache_.channel.assign(channel);
      wifiCache_.bssid.assign(bssid);
      wifiCache_.valid = true;
    }
    return wifiCache_.origin;
  }

  // The series name and origin of a keypad row. Rows come in slot order sample after sample,
  // so the series after the one used last is usually the one wanted; and a slot keeps its
  // device and source for long stretches.
  const Series& seriesTexts() {
    const std::string_view keypad = value(kKeypad);
    const std::string_view device = value(kDevice);
    const std::string_view source = value(kSignalSource);
    const std::size_t known = series_.size();
    std::size_t at = seriesHint_ < known ? seriesHint_ : 0;
    std::size_t k = 0;
    for (; k < known; ++k) {
      if (same(series_[at].keypad, keypad)) break;
      if (++at == known) at = 0;
    }
    if (k == known) {
      // A file with ever new names must not grow the table without bound.
      if (series_.size() == kCacheSize) series_.erase(series_.begin());
      series_.push_back(Series{std::string(keypad), SharedText(text(kKeypad))});
      at = series_.size() - 1;
    }
    seriesHint_ = at + 1;
    Series& series = series_[at];
    if (!series.known || !same(series.device, device) || !same(series.source, source)) {
      series.origin = originOf(device, source);
      series.device.assign(device);
      series.source.assign(source);
      series.known = true;
    }
    return series;
  }

  SharedText originOf(std::string_view device, std::string_view source) {
    for (const PadOrigin& known : origins_) {
      if (same(known.device, device) && same(known.source, source)) return known.origin;
    }
    if (origins_.size() == kCacheSize) origins_.erase(origins_.begin());
    std::string deviceHolder;
    std::string sourceHolder;
    origins_.push_back(PadOrigin{
        std::string(device), std::string(source),
        RadioFrame::padOrigin(asText(device, deviceHolder), asText(source, sourceHolder))});
    return origins_.back().origin;
  }

  const char* data_ = nullptr;
  std::size_t size_ = 0;
  bool final_ = false;
  std::size_t pos_ = 0;
  bool failed_ = false;
  std::vector<Span> fields_;    // the read columns of the current row, by position
  std::string scratch_;         // assembled fields of the current row
  std::size_t fieldCount_ = 0;  // fields of the current row so far, kept or not
  std::size_t lastFieldLength_ = 0;
  bool headerKnown_ = false;
  std::size_t headerFields_ = 0;
  bool atStart_ = false;  // the byte-order mark has been looked for
  bool tornTail_ = false;
  bool probing_ = false;  // rows only looked at by probeRow
  bool stopped_ = false;  // the probe found frameStart_
  std::size_t frameStart_ = 0;
  std::optional<TimePoint> probeDate_;
  std::size_t wellFormed_ = 0;  // rows the probe saw with as many fields as the header
  std::array<long long, kColumnCount> columns_{};
  static constexpr std::size_t kNoBlock = static_cast<std::size_t>(-1);
  std::size_t blockBase_ = kNoBlock;  // start of the block `blockMask_` describes
  std::uint64_t blockMask_ = 0;
  std::vector<std::size_t> openRuns_;  // each keypad's last run, see addToRun
  std::size_t runHint_ = 0;
  std::optional<int> pendingSignal_;  // Wi-Fi values of the last frame, see completeFrame
  std::optional<int> pendingNoise_;
  SharedText pendingOrigin_;
  // A copy of a parser, which reads its part on another thread, makes the names anew: counting
  // the references to one buffer from every thread, a frame at a time, stalled them all.
  struct OwnText {
    explicit OwnText(std::string_view text) : text(text) {}
    OwnText(const OwnText& other) : text(other.text.view()) {}
    OwnText& operator=(const OwnText&) = delete;
    const SharedText text;
  };
  const OwnText wifiSignalName_{kWiFiSignalSeries};
  const OwnText wifiNoiseName_{kWiFiNoiseSeries};
  TimeCache sampleTimes_;
  TimeCache observedTimes_;
  WiFiOrigin wifiCache_;
  std::vector<Series> series_;
  std::size_t seriesHint_ = 0;
  std::vector<PadOrigin> origins_;
  GraphSession session_;
};

GraphReadError fileError(const std::string& file, int error) {
  error = error == kNotRegularFile ? error : readErrorNumber(error);
  return GraphReadError{std::string(kFileDomain), error, readErrorMessage(file, error)};
}

// Where the bytes come from: a file, read at offsets so that several threads can share it, or
// bytes in memory.
class Source {
 public:
  virtual ~Source() = default;
  // Up to `n` bytes at `offset` into `to`: the number read, 0 at the end, or -1 with errno set.
  virtual long long read(std::uint64_t offset, char* to, std::size_t n) const = 0;
};

class FileSource final : public Source {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  long long read(std::uint64_t offset, char* to, std::size_t n) const override {
    while (true) {
      const ssize_t got = ::pread(fd_, to, n, static_cast<off_t>(offset));
      if (got >= 0 || errno != EINTR) return got;
    }
  }

 private:
  int fd_;
};

class MemorySource final : public Source {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  long long read(std::uint64_t offset, char* to, std::size_t n) const override {
    if (offset >= bytes_.size()) return 0;
    n = std::min<std::size_t>(n, bytes_.size() - offset);
    std::memcpy(to, bytes_.data() + offset, n);
    return static_cast<long long>(n);
  }

 private:
  std::string_view bytes_;
};

// The double quotes of the bytes a part reads, and of those before `split`: whether a part
// began inside quotes is only known once the parts before it are counted.
struct QuoteCount {
  std::uint64_t split = 0;
  std::uint64_t all = 0;
  std::uint64_t beforeSplit = 0;

  void add(const char* bytes, std::size_t n, std::uint64_t offset) {
    const std::size_t before =
        offset >= split ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(n, split - offset));
    const std::uint64_t head = count(bytes, before);
    beforeSplit += head;
    all += head + count(bytes + before, n - before);
  }

  static std::uint64_t count(const char* bytes, std::size_t n) { return countQuotes(bytes, n); }
};

constexpr std::uint64_t kToTheEnd = static_cast<std::uint64_t>(-1);

// Feeds the rows of [begin, end) (to the end of the data for kToTheEnd) to `parser`,
// `piece` bytes at a time into one reused buffer. The buffer grows only for a row longer than
// itself, and the parser refuses a row past kLongestRow, so memory stays bounded whatever the
// input. Stops early when `stop` is set. Gives the error number of a failed read.
std::optional<int> parseRange(const Source& source, Parser& parser, std::uint64_t begin,
                              std::uint64_t end, std::size_t piece,
                              const std::atomic<bool>* stop, QuoteCount* quotes) {
  std::size_t capacity = std::max<std::size_t>(piece, 1);
  std::unique_ptr<char[]> buffer(new char[capacity]);
  std::size_t held = 0;
  std::uint64_t offset = begin;
  while (true) {
    std::size_t want = capacity - held;
    want = static_cast<std::size_t>(std::min<std::uint64_t>(want, end - offset));
    errno = 0;
    const long long n = want == 0 ? 0 : source.read(offset, buffer.get() + held, want);
    if (n < 0) return readErrorNumber(errno);
    if (quotes) quotes->add(buffer.get() + held, static_cast<std::size_t>(n), offset);
    held += static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
    const bool final = n == 0 || offset == end;
    const std::size_t used = parser.feed(std::string_view(buffer.get(), held), final);
    if (final || parser.failed()) break;
    if (stop && stop->load(std::memory_order_relaxed)) break;
    std::memmove(buffer.get(), buffer.get() + used, held - used);
    held -= used;
    if (held == capacity) {
      std::unique_ptr<char[]> larger(new char[capacity * 2]);
      std::memcpy(larger.get(), buffer.get(), held);
      buffer = std::move(larger);
      capacity *= 2;
    }
  }
  return std::nullopt;
}

// Runs job(0) … job(n - 1), each on a thread of its own but the last on the caller's, and
// waits for all. An exception of a job (running out of memory) is thrown again here.
template <typename Job>
void onThreads(std::size_t n, const Job& job) {
  std::vector<std::exception_ptr> failures(n);
  auto run = [&](std::size_t k) {
    try {
      job(k);
    } catch (...) {
      failures[k] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> threads;
    threads.reserve(n);
    for (std::size_t k = 0; k + 1 < n; ++k) threads.emplace_back(run, k);
    if (n > 0) run(n - 1);
  }
  for (const auto& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

// Where the first row after `from` in `window` begins, were `from` outside quotes (`inside`
// false) or inside them: the offset after the first line end an even, or odd, number of quotes
// on; CR LF is one line end. None when the window shows no such line end.
std::optional<std::size_t> rowAfter(std::string_view window, std::size_t from, bool inside) {
  bool quoted = inside;
  for (std::size_t i = from; i < window.size(); ++i) {
    const char c = window[i];
    if (c == '"') {
      quoted = !quoted;
    } else if ((c == '\r' || c == '\n') && !quoted) {
      if (c == '\r' && i + 1 == window.size()) return std::nullopt;  // an LF may follow
      return i + (c == '\r' && window[i + 1] == '\n' ? 2 : 1);
    }
  }
  return std::nullopt;
}

// The bytes of [at, at + n) or fewer at the end of the data; none when a read fails.
std::optional<std::string> readWindow(const Source& source, std::uint64_t at, std::size_t n) {
  std::string bytes(n, '\0');
  std::size_t held = 0;
  while (held < n) {
    errno = 0;
    const long long got = source.read(at + held, bytes.data() + held, n - held);
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    held += static_cast<std::size_t>(got);
  }
  bytes.resize(held);
  return bytes;
}

// Reads the data in up to `parts` parts on as many threads, with the result of one parser
// reading it all. A part begins at a row that begins a frame, so that no frame is split; the
// parts are parsed at once and joined in order. Whether a part's first bytes are inside quotes
// is guessed from the rows that follow (read as if outside, and as if inside), and checked
// afterwards with the quotes every part counted as it read: the row a part's search began at
// must have an even number of quotes before it. None when the guess was wrong, a part
// failed (its failure may come from the wrong guess), or the data gives no split (too small,
// one row, a header past the first window); the caller then reads it in one.
std::optional<GraphReadResult> readInParts(const Source& source, std::uint64_t size,
                                           std::size_t parts, std::size_t piece,
                                           const std::string& name, std::size_t& partsRead) {
  if (parts < 2 || size < parts) return std::nullopt;
  // The header and each split are looked for in a small window first, which holds them in the
  // files the writer makes, and then in a large one: reading large windows cost more than the
  // threads saved on a half-hour session.
  constexpr std::array<std::size_t, 2> kWindows = {8 * 1024, 64 * 1024};

  // The header, read by the parser every part starts from.
  std::optional<std::string> first;
  std::optional<std::size_t> headerEnd;
  for (const std::size_t window : kWindows) {
    first = readWindow(source, 0, window);
    if (!first) return std::nullopt;
    headerEnd = rowAfter(*first, 0, false);
    if (headerEnd || first->size() < window) break;
  }
  if (!headerEnd) return std::nullopt;
  Parser start;
  start.feed(std::string_view(*first).substr(0, *headerEnd), true);
  if (start.failed() || !start.headerKnown() || start.tornTail()) return std::nullopt;
  const std::uint64_t headerQuotes = QuoteCount::count(first->data(), *headerEnd);

  // Where the part that follows offset `at` begins: the first row after `at`, were `at`
  // outside quotes and were it inside (the one whose rows look as the writer writes them wins,
  // outside on a tie), and the first frame from there. False when a read failed.
  struct Split {
    std::size_t row = 0;    // from `at`
    std::size_t frame = 0;  // from the row
  };
  auto findSplit = [&](std::uint64_t at, std::size_t window,
                       std::optional<Split>& split) -> bool {
    const auto bytes = readWindow(source, at, 2 * window);
    if (!bytes) return false;
    const std::string_view w(*bytes);
    std::size_t best = 0;
    for (const bool inside : {false, true}) {
      const auto candidate = rowAfter(w, 0, inside);
      if (!candidate) continue;
      std::size_t wellFormed = 0;
      const auto found = start.frameStart(w.substr(*candidate, window), wellFormed);
      if (found && (!split || wellFormed > best)) {
        split = Split{*candidate, *found};
        best = wellFormed;
      }
    }
    return true;
  };

  // starts[k]: where part k begins; probes[k]: the row the search for it began at (k ≥ 1),
  // which must be outside quotes.
  std::vector<std::uint64_t> starts{*headerEnd};
  std::vector<std::uint64_t> probes{*headerEnd};
  for (std::size_t k = 1; k < parts; ++k) {
    const std::uint64_t at = size / parts * k;
    if (at <= starts.back()) continue;
    std::optional<Split> split;
    for (const std::size_t window : kWindows) {
      if (!findSplit(at, window, split)) return std::nullopt;
      if (split) break;
    }
    if (!split) continue;
    probes.push_back(at + split->row);
    starts.push_back(at + split->row + split->frame);
  }
  const std::size_t count = starts.size();
  if (count < 2) return std::nullopt;

  std::vector<Parser> parsers(count, start);
  std::vector<std::optional<int>> errors(count);
  std::vector<QuoteCount> quotes(count);
  std::atomic<bool> stop = false;
  onThreads(count, [&](std::size_t k) {
    const std::uint64_t end = k + 1 < count ? starts[k + 1] : kToTheEnd;
    quotes[k].split = k + 1 < count ? probes[k + 1] : kToTheEnd;
    errors[k] = parseRange(source, parsers[k], starts[k], end, piece, &stop, &quotes[k]);
    if (errors[k] || parsers[k].failed()) stop = true;
  });
  for (const auto& error : errors) {
    if (error) return fileError(name, *error);
  }
  if (stop) return std::nullopt;
  std::uint64_t before = headerQuotes;  // quotes before starts[k]
  for (std::size_t k = 0; k + 1 < count; ++k) {
    if ((before + quotes[k].beforeSplit) % 2 != 0) return std::nullopt;
    before += quotes[k].all;
  }
  parsers[0].reserveFor(parsers);
  for (std::size_t k = 1; k < count; ++k) parsers[0].append(std::move(parsers[k]));
  partsRead = count;
  return parsers[0].finish();
}

GraphReadResult readAll(const Source& source, std::uint64_t size, std::size_t parts,
                        std::size_t piece, const std::string& name, std::size_t& partsRead) {
  partsRead = 1;
  if (auto result = readInParts(source, size, parts, piece, name, partsRead)) {
    return std::move(*result);
  }
  Parser parser;
  if (const auto error = parseRange(source, parser, 0, kToTheEnd, piece, nullptr, nullptr)) {
    return fileError(name, *error);
  }
  return parser.finish();
}

// Parts a file of `size` bytes is read in: one per core up to eight, each of 256 KiB at least
// (a half-hour session is read in three); below that a thread costs more than it saves.
std::size_t partsFor(std::uint64_t size) {
  constexpr std::uint64_t kSmallestPart = 256 * 1024;
  const std::uint64_t cores = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<std::size_t>(std::min<std::uint64_t>({cores, 8, size / kSmallestPart}));
}

}  // namespace

GraphReadError GraphSession::formatError() {
  return GraphReadError{std::string(kGraphLogDomain), 1, std::string(kGraphFormatDescription)};
}

GraphReadResult GraphSession::readBytes(std::string_view bytes) {
  Parser parser;
  parser.feed(bytes, true);
  return parser.finish();
}

GraphReadResult GraphSession::readBytesInParts(std::string_view bytes, std::size_t parts,
                                               std::size_t piece, std::size_t* partsRead) {
  std::size_t read = 1;
  GraphReadResult result = readAll(MemorySource(bytes), bytes.size(), parts, piece, "", read);
  if (partsRead) *partsRead = read;
  return result;
}

GraphReadResult GraphSession::read(const std::filesystem::path& file) {
  const std::string name = file.string();
  auto opened = openRegularFile(name);
  if (const int* error = std::get_if<int>(&opened)) return fileError(name, *error);
  const int fd = ::fileno(std::get<FileStream>(opened).get());
  struct stat status {};
  if (::fstat(fd, &status) != 0) return fileError(name, errno);
  // The size only chooses the parts; nothing is sized from it, since the file may be sparse,
  // or grow or shrink while it is read.
  const auto size = static_cast<std::uint64_t>(status.st_size);
  std::size_t partsRead = 1;
  return readAll(FileSource(fd), size, partsFor(size), kChunk, name, partsRead);
}

}  // namespace veltrow
