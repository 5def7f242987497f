#include "sessionlog/session_stream.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sessionlog/file_reading.h"
#include "sessionlog/quote_mask.h"
#include "sessionlog/row_splitter.h"
#include "sessionlog/session_builder.h"
#include "sessionlog/session_source.h"
#include "sessionlog/usable_cores.h"

// The read of a session in parts on several threads, and the streaming reader's entry points.

namespace veltrow {
namespace {

// Reads of 256 KiB: fewer calls than 64 KiB, and still in the cache while they are split.
constexpr std::size_t kFilePiece = 256 * 1024;

GraphReadError fileError(const std::string& file, int error) {
  error = error == kNotRegularFile ? error : readErrorNumber(error);
  return GraphReadError{std::string(kFileDomain), error, readErrorMessage(file, error)};
}

// The double quotes of the bytes a part reads, and of those before `split`: whether a part
// began inside quotes is only known once the parts before it are counted.
struct QuoteCount final : ReadObserver {
  std::uint64_t split = 0;
  std::uint64_t all = 0;
  std::uint64_t beforeSplit = 0;

  void bytes(const char* data, std::size_t n, std::uint64_t offset) override {
    const std::size_t before =
        offset >= split ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(n, split - offset));
    const std::uint64_t head = countQuotes(data, before);
    beforeSplit += head;
    all += head + countQuotes(data + before, n - before);
  }
};

// "3.0 MiB without a line end at byte 1048576 were skipped." for each stretch named, then how
// many more there were; "" when none.
std::string skippedNotice(const RowSplitter& splitter) {
  std::string notice;
  for (const RowSplitter::Skipped& s : splitter.skipped()) {
    if (!notice.empty()) notice += ' ';
    notice += fmt::format("{:.1f} MiB without a line end at byte {} were skipped.",
                          static_cast<double>(s.length) / (1024.0 * 1024.0), s.at);
  }
  if (const std::uint64_t more = splitter.skippedCount() - splitter.skipped().size(); more > 0) {
    notice += fmt::format(" {} more such {} skipped.", more,
                          more == 1 ? "stretch was" : "stretches were");
  }
  return notice;
}

// A consumer for the header, which gives no frame.
class NoConsumer final : public SessionConsumer {
 public:
  void frame(RadioFrame&) override {}
  void event(Incident&&) override {}
  void join(std::span<SessionConsumer* const>) override {}
};

// One reader of the rows of a range: its consumer, the builder feeding it, and the splitter
// feeding the builder.
struct Reader {
  std::unique_ptr<SessionConsumer> consumer;
  SessionBuilder builder;
  RowSplitter splitter;

  explicit Reader(const MakeConsumer& make)
      : consumer(make()), builder(*consumer), splitter(&builder) {}
  // A reader for a part of the file after the header `start` read into `header`.
  Reader(const MakeConsumer& make, const SessionBuilder& header, const RowSplitter& start)
      : consumer(make()), builder(header, *consumer), splitter(start, &builder) {}
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // The rows read, or the format error.
  StreamResult finish() {
    builder.finish();
    if (splitter.failed() || builder.totals().frames == 0) return RecordedSession::formatError();
    SessionTotals totals = std::move(builder.totals());
    totals.notice = skippedNotice(splitter);
    if (splitter.tornTail()) {
      if (!totals.notice.empty()) totals.notice += ' ';
      totals.notice += kIncompleteLastRowNotice;
    }
    return StreamedSession{std::move(consumer), std::move(totals)};
  }
};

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

// Reads the data in up to `parts` parts on as many threads, with the result of one reader
// reading it all. A part begins at a row that begins a frame, so that no frame is split; the
// parts are parsed at once and joined in order. Whether a part's first bytes are inside quotes
// is guessed from the rows that follow (read as if outside, and as if inside), and checked
// afterwards with the quotes every part counted as it read: the row a part's search began at
// must have an even number of quotes before it. None when the guess was wrong, a part
// failed (its failure may come from the wrong guess), or the data gives no split (too small,
// one row, a header past the first window); the caller then reads it in one.
std::optional<StreamResult> readInParts(const Source& source, std::uint64_t size,
                                        std::size_t parts, std::size_t piece,
                                        const std::string& name, const MakeConsumer& make,
                                        std::size_t& partsRead) {
  if (parts < 2 || size < parts) return std::nullopt;
  // The header and each split are looked for in a small window first, which holds them in the
  // files the writer makes, and then in a large one: reading large windows cost more than the
  // threads saved on a half-hour session.
  constexpr std::array<std::size_t, 2> kWindows = {8 * 1024, 64 * 1024};

  // The header, read by the splitter every part starts from.
  std::optional<std::string> first;
  std::optional<std::size_t> headerEnd;
  for (const std::size_t window : kWindows) {
    first = readWindow(source, 0, window);
    if (!first) return std::nullopt;
    headerEnd = rowAfter(*first, 0, false);
    if (headerEnd || first->size() < window) break;
  }
  if (!headerEnd) return std::nullopt;
  NoConsumer none;
  SessionBuilder header(none);
  RowSplitter start(&header);
  start.feed(std::string_view(*first).substr(0, *headerEnd), true);
  if (start.failed() || !start.headerKnown() || start.tornTail()) return std::nullopt;
  const std::uint64_t headerQuotes = countQuotes(first->data(), *headerEnd);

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
      FrameStartProbe probe(header.columns(), start.headerFields());
      RowSplitter probing(start, &probe);
      const std::size_t found = probing.feed(w.substr(*candidate, window), false);
      if (!probing.stopped() || probing.failed()) continue;
      if (!split || probe.wellFormed() > best) {
        split = Split{*candidate, found};
        best = probe.wellFormed();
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

  std::vector<std::unique_ptr<Reader>> readers;
  readers.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    readers.push_back(std::make_unique<Reader>(make, header, start));
  }
  std::vector<std::optional<int>> errors(count);
  std::vector<QuoteCount> quotes(count);
  std::atomic<bool> stop = false;
  onThreads(count, [&](std::size_t k) {
    const std::uint64_t end = k + 1 < count ? starts[k + 1] : kToTheEnd;
    quotes[k].split = k + 1 < count ? probes[k + 1] : kToTheEnd;
    Reader& reader = *readers[k];
    errors[k] = splitRange(source, reader.splitter, starts[k], end, piece, &stop, &quotes[k]);
    reader.builder.finish();
    // A skipped stretch ignores quotes, so the quote count no longer says where rows begin:
    // such a file is read in one.
    if (errors[k] || reader.splitter.failed() || reader.splitter.skippedCount() > 0) stop = true;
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
  Reader& joined = *readers[0];
  std::vector<SessionConsumer*> later;
  for (std::size_t k = 1; k < count; ++k) {
    joined.builder.append(readers[k]->builder.totals());
    joined.splitter.append(readers[k]->splitter);
    later.push_back(readers[k]->consumer.get());
  }
  joined.consumer->join(later);
  partsRead = count;
  return joined.finish();
}

StreamResult readAll(const Source& source, std::uint64_t size, std::size_t parts,
                     std::size_t piece, const std::string& name, const MakeConsumer& make,
                     std::size_t& partsRead) {
  partsRead = 1;
  if (auto result = readInParts(source, size, parts, piece, name, make, partsRead)) {
    return std::move(*result);
  }
  Reader reader(make);
  if (const auto error =
          splitRange(source, reader.splitter, 0, kToTheEnd, piece, nullptr, nullptr)) {
    return fileError(name, *error);
  }
  return reader.finish();
}

// Parts a file of `size` bytes is read in: one per core this process may use, up to eight,
// each of 1 MiB at least. A half-hour session (0.86 MB) is read in one: its split costs more than
// the threads save, and on a busy machine they only wait for a core. A file too small for two
// parts does not ask for the cores, whose count takes four files from /proc and /sys.
std::size_t partsFor(std::uint64_t size) {
  constexpr std::uint64_t kSmallestPart = 1024 * 1024;
  const std::uint64_t largest = size / kSmallestPart;
  if (largest < 2) return 1;
  static const std::uint64_t cores = usableCores();
  return static_cast<std::size_t>(std::min<std::uint64_t>({cores, 8, largest}));
}

// The header of `source`, then the rows of [begin, end), in one part.
StreamResult readRange(const Source& source, const std::string& name, std::uint64_t begin,
                       std::uint64_t end, const MakeConsumer& make) {
  // The header, in a small window first: the writer's is a few hundred bytes.
  std::optional<std::string> first;
  std::optional<std::size_t> headerEnd;
  for (const std::size_t window : {std::size_t{8 * 1024}, kLongestRow}) {
    first = readWindow(source, 0, window);
    if (!first) return fileError(name, errno);
    headerEnd = rowAfter(*first, 0, false);
    if (headerEnd || first->size() < window) break;
  }
  if (!headerEnd) return RecordedSession::formatError();
  NoConsumer none;
  SessionBuilder header(none);
  RowSplitter start(&header);
  start.feed(std::string_view(*first).substr(0, *headerEnd), true);
  if (start.failed() || !start.headerKnown()) return RecordedSession::formatError();
  Reader reader(make, header, start);
  if (const auto error =
          splitRange(source, reader.splitter, std::max<std::uint64_t>(begin, *headerEnd), end,
                     kFilePiece, nullptr, nullptr)) {
    return fileError(name, *error);
  }
  return reader.finish();
}

}  // namespace

StreamResult streamRange(const std::filesystem::path& file, std::uint64_t begin,
                         std::uint64_t end, const MakeConsumer& make) {
  const std::string name = file.string();
  auto opened = openRegularFile(name);
  if (const int* error = std::get_if<int>(&opened)) return fileError(name, *error);
  return readRange(FileSource(::fileno(std::get<FileStream>(opened).get())), name, begin, end,
                   make);
}

StreamResult streamRange(std::string_view bytes, std::uint64_t begin, std::uint64_t end,
                         const MakeConsumer& make) {
  return readRange(MemorySource(bytes), "", begin, end, make);
}

StreamResult streamBytes(std::string_view bytes, const MakeConsumer& make, std::size_t parts,
                         std::size_t piece, std::size_t* partsRead) {
  std::size_t read = 1;
  StreamResult result = [&]() -> StreamResult {
    if (parts <= 1) {
      Reader reader(make);
      reader.splitter.feed(bytes, true);
      return reader.finish();
    }
    return readAll(MemorySource(bytes), bytes.size(), parts, piece, "", make, read);
  }();
  if (partsRead) *partsRead = read;
  return result;
}

StreamResult streamSessionInOne(const std::filesystem::path& file, const MakeConsumer& make,
                                ReadObserver& observer) {
  constexpr std::size_t kPiece = 256 * 1024;
  const std::string name = file.string();
  auto opened = openRegularFile(name);
  if (const int* error = std::get_if<int>(&opened)) return fileError(name, *error);
  const int fd = ::fileno(std::get<FileStream>(opened).get());
  Reader reader(make);
  if (const auto error =
          splitRange(FileSource(fd), reader.splitter, 0, kToTheEnd, kPiece, nullptr, &observer)) {
    return fileError(name, *error);
  }
  return reader.finish();
}

StreamResult streamSession(const std::filesystem::path& file, const MakeConsumer& make) {
  // Reads of kFilePiece: fewer calls than 64 KiB, and still in the cache while they are split.
  // A file below 1 MiB is read 64 KiB at a time: a 256 KiB buffer is mapped afresh and costs
  // 64 page faults, more than the calls it saves on a half-hour session.
  constexpr std::size_t kPiece = kFilePiece;
  constexpr std::size_t kSmallPiece = 64 * 1024;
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
  const std::size_t piece = size < 1024 * 1024 ? kSmallPiece : kPiece;
  return readAll(FileSource(fd), size, partsFor(size), piece, name, make, partsRead);
}

}  // namespace veltrow
