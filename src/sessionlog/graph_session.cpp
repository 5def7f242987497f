#include "sessionlog/graph_session.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>

#include "model/valid_rssi.h"
#include "model/wifi_reading.h"
#include "sessionlog/internet_time.h"
#include "sessionlog/utf8.h"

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
  kColumnCount
};
constexpr int kRequiredColumns = kWiFiNoise + 1;

constexpr std::array<std::string_view, kColumnCount> kColumnNames = {
    "Time",          "Position",   "Record",       "Keypad",
    "Signal dBm",    "Wi-Fi signal dBm", "Wi-Fi noise dBm", "Detail",
    "Device",        "Signal source",    "Signal observed at", "Wi-Fi band",
    "Wi-Fi channel", "Wi-Fi BSSID",      "Nearby BLE advertisers (15 s)"};

// Bytes that end an unquoted run: comma, CR, LF and the double quote.
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> table{};
  table[static_cast<unsigned char>(',')] = true;
  table[static_cast<unsigned char>('\r')] = true;
  table[static_cast<unsigned char>('\n')] = true;
  table[static_cast<unsigned char>('"')] = true;
  return table;
}();

// An optional sign and decimal digits only, within the 64-bit range; none for anything else.
std::optional<long long> plainInteger(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (*first == '+') {
    ++first;
    if (first == last || *first == '-') return std::nullopt;
  }
  long long value = 0;
  const auto result = std::from_chars(first, last, value);
  if (result.ec != std::errc() || result.ptr != last) return std::nullopt;
  return value;
}

std::optional<int> plainInt(std::string_view text) {
  const auto value = plainInteger(text);
  if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(*value);
}

void appendDecoded(std::string& out, std::string_view bytes) {
  if (isValidUTF8(bytes)) {
    out.append(bytes);
  } else {
    out.append(decodeUTF8(bytes));
  }
}

// One pass over the bytes: fields are located in place and only the columns a row needs are
// turned into text. A field whose bytes are not one contiguous stretch of the input (doubled
// quotes, quoted and unquoted parts) is assembled in `scratch_`.
class Parser {
 public:
  explicit Parser(std::string_view bytes)
      : data_(bytes.data()), size_(bytes.size()) {
    fields_.reserve(32);
    scratch_.reserve(256);
    columns_.fill(-1);
    session_.frames.reserve(bytes.size() / 2048 + 16);
  }

  GraphReadResult run() {
    while (true) {
      if (pos_ == size_) {
        // A row cut off by the end of the data after a comma still has its last, empty field.
        if (fieldCount_ > 0) {
          addField(Span{0, 0, false});
          if (!finishRow()) return GraphSession::formatError();
        }
        break;
      }
      const End end = field();
      if (end == End::unclosedQuote) return GraphSession::formatError();
      if (end == End::comma) continue;
      if (end == End::line) {
        if (!finishRow()) return GraphSession::formatError();
        continue;
      }
      // The data ended inside a field: the row counts when it has an earlier field or this
      // field has bytes (a lone "" at the very end is no row).
      if (fieldCount_ > 1 || lastFieldLength_ > 0) {
        if (!finishRow()) return GraphSession::formatError();
      }
      break;
    }
    if (session_.frames.empty()) return GraphSession::formatError();
    auto byDate = [](const RadioFrame& a, const RadioFrame& b) { return a.date < b.date; };
    if (!std::is_sorted(session_.frames.begin(), session_.frames.end(), byDate)) {
      std::stable_sort(session_.frames.begin(), session_.frames.end(), byDate);
    }
    return std::move(session_);
  }

 private:
  struct Span {
    std::size_t begin;
    std::size_t length;
    bool inScratch;
  };
  enum class End { comma, line, data, unclosedQuote };

  std::string_view view(const Span& s) const {
    return s.inScratch ? std::string_view(scratch_).substr(s.begin, s.length)
                       : std::string_view(data_ + s.begin, s.length);
  }

  // First double quote at or after `from`, or null. Cells are short, so look at a few bytes
  // before handing over to memchr.
  const char* findQuote(std::size_t from) const {
    const std::size_t stop = std::min(size_, from + 16);
    for (std::size_t i = from; i < stop; ++i) {
      if (data_[i] == '"') return data_ + i;
    }
    if (stop == size_) return nullptr;
    return static_cast<const char*>(std::memchr(data_ + stop, '"', size_ - stop));
  }

  std::size_t skipOrdinary(std::size_t i) const {
    while (i < size_ && !kSpecial[static_cast<unsigned char>(data_[i])]) ++i;
    return i;
  }

  // Ends the field [begin, begin+length) at the terminator `at` (size_ for the end of data).
  End terminate(Span span, std::size_t at) {
    addField(span);
    if (at == size_) {
      pos_ = size_;
      return End::data;
    }
    const char c = data_[at];
    pos_ = at + 1;
    if (c == ',') return End::comma;
    if (c == '\r' && pos_ < size_ && data_[pos_] == '\n') ++pos_;
    return End::line;
  }

  End field() {
    const std::size_t start = pos_;
    if (data_[start] == '"') {
      const char* quote = findQuote(start + 1);
      if (!quote) return End::unclosedQuote;
      const auto close = static_cast<std::size_t>(quote - data_);
      const std::size_t after = close + 1;
      if (after == size_ || data_[after] == ',' || data_[after] == '\r' || data_[after] == '\n') {
        return terminate(Span{start + 1, close - start - 1, false}, after);
      }
    } else {
      const std::size_t stop = skipOrdinary(start);
      if (stop == size_ || data_[stop] != '"') {
        return terminate(Span{start, stop - start, false}, stop);
      }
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
        const char* quote = findQuote(i);
        if (!quote) return End::unclosedQuote;
        const auto at = static_cast<std::size_t>(quote - data_);
        scratch_.append(data_ + i, at - i);
        i = at + 1;
        if (i < size_ && data_[i] == '"') {
          scratch_.push_back('"');
          ++i;
        } else {
          inQuotes = false;
        }
        continue;
      }
      const std::size_t stop = skipOrdinary(i);
      scratch_.append(data_ + i, stop - i);
      if (stop < size_ && data_[stop] == '"') {
        inQuotes = true;
        i = stop + 1;
        continue;
      }
      return terminate(Span{begin, scratch_.size() - begin, true}, stop);
    }
  }

  void addField(Span span) {
    lastFieldLength_ = span.length;
    const std::size_t index = fieldCount_++;
    if (!headerKnown_) {
      matchHeaderName(view(span), index);
      if (span.inScratch) scratch_.resize(span.begin);
      return;
    }
    if (index < storedFields_) {
      fields_.push_back(span);
    } else if (span.inScratch) {
      scratch_.resize(span.begin);
    }
  }

  void matchHeaderName(std::string_view bytes, std::size_t index) {
    const std::string name = decodeUTF8(bytes);
    for (int c = 0; c < kColumnCount; ++c) {
      if (name == kColumnNames[static_cast<std::size_t>(c)]) {
        // The later of two equal names wins.
        columns_[static_cast<std::size_t>(c)] = static_cast<long long>(index);
      }
    }
  }

  std::string_view value(Column column) const {
    const long long index = columns_[column];
    if (index < 0 || static_cast<std::size_t>(index) >= fields_.size()) return {};
    return view(fields_[static_cast<std::size_t>(index)]);
  }

  std::string text(Column column) const {
    std::string out;
    appendDecoded(out, value(column));
    return out;
  }

  bool finishRow() {
    bool ok = true;
    if (!headerKnown_) {
      ok = finishHeader();
    } else {
      readRow();
    }
    fields_.clear();
    scratch_.clear();
    fieldCount_ = 0;
    lastFieldLength_ = 0;
    return ok;
  }

  bool finishHeader() {
    for (int c = 0; c < kRequiredColumns; ++c) {
      if (columns_[static_cast<std::size_t>(c)] < 0) return false;
    }
    headerKnown_ = true;
    long long last = -1;
    for (long long index : columns_) last = std::max(last, index);
    storedFields_ = static_cast<std::size_t>(last + 1);
    return true;
  }

  void readRow() {
    const auto date = parseInternetTime(value(kTime));
    if (!date) return;
    const std::string_view kind = value(kRecord);
    const bool sample = kind == "Sample";
    if (!sample && kind != "Environment sample") {
      if (kind == "Disconnected") ++session_.disconnects;
      session_.events.emplace_back(*date, text(kRecord), text(kDetail), text(kPosition));
      return;
    }
    auto& frames = session_.frames;
    if (frames.empty() || frames.back().date != *date) {
      // All rows of one sample share its time; the first of them gives the Wi-Fi values.
      WiFiReading wifi;
      wifi.band = text(kWiFiBand);
      wifi.channel = plainInt(value(kWiFiChannel));
      wifi.signal = plainInt(value(kWiFiSignal));
      wifi.noise = plainInt(value(kWiFiNoise));
      wifi.bssid = text(kWiFiBSSID);
      RadioFrame& frame = frames.emplace_back(*date, text(kPosition), wifi);
      frame.nearby = plainInt(value(kNearby));
    }
    if (!sample) return;
    const auto strength = validRSSI(plainInteger(value(kSignal)));
    if (!strength) return;
    const auto observed = parseInternetTime(value(kSignalObserved));
    if (!observed) return;
    const std::string_view device = value(kDevice);
    const std::string_view source = value(kSignalSource);
    std::string origin;
    origin.reserve(device.size() + 1 + source.size());
    appendDecoded(origin, device);
    origin.push_back('/');
    appendDecoded(origin, source);
    frames.back().traces.insert_or_assign(text(kKeypad),
                                          TraceReading{*observed, *strength, std::move(origin)});
  }

  const char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  std::vector<Span> fields_;      // the stored fields of the current row
  std::string scratch_;           // assembled fields of the current row
  std::size_t fieldCount_ = 0;    // fields of the current row so far, stored or not
  std::size_t lastFieldLength_ = 0;
  bool headerKnown_ = false;
  std::array<long long, kColumnCount> columns_{};
  std::size_t storedFields_ = 0;  // fields past the last used column are not kept
  GraphSession session_;
};

GraphReadError fileError(const std::filesystem::path& file, int error) {
  if (error == 0) error = EIO;
  return GraphReadError{std::string(kFileDomain), error,
                        "Could not read the file \u201C" + file.string() + "\u201D: " +
                            std::generic_category().message(error) + "."};
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

GraphReadError GraphSession::formatError() {
  return GraphReadError{std::string(kGraphLogDomain), 1, std::string(kGraphFormatDescription)};
}

GraphReadResult GraphSession::readBytes(std::string_view bytes) { return Parser(bytes).run(); }

GraphReadResult GraphSession::read(const std::filesystem::path& file) {
  errno = 0;
  std::unique_ptr<std::FILE, FileCloser> stream(std::fopen(file.c_str(), "rb"));
  if (!stream) return fileError(file, errno);

  std::error_code ignored;
  const std::uintmax_t expected = std::filesystem::file_size(file, ignored);
  std::size_t capacity = ignored ? 64 * 1024 : static_cast<std::size_t>(expected) + 1;
  // Left uninitialised: every byte used is read from the file first.
  std::unique_ptr<char[]> buffer(new char[capacity]);
  std::size_t size = 0;
  while (true) {
    if (size == capacity) {
      // The file grew while being read, or its size was unknown.
      std::unique_ptr<char[]> larger(new char[capacity * 2]);
      std::memcpy(larger.get(), buffer.get(), size);
      buffer = std::move(larger);
      capacity *= 2;
    }
    errno = 0;
    const std::size_t n = std::fread(buffer.get() + size, 1, capacity - size, stream.get());
    size += n;
    if (n == 0) {
      if (std::ferror(stream.get())) return fileError(file, errno);
      break;
    }
  }
  return readBytes(std::string_view(buffer.get(), size));
}

}  // namespace veltrow
