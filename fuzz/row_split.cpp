// The row splitter on each quote index this CPU runs against the field-by-field reading, on
// arbitrary bytes: the same header fields, rows, fields, returns of `feed` and end state, in
// windows that grow by a piece of 1 to 256 bytes or more (the first byte chooses) and in one
// window.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "sessionlog/quote_mask.h"
#include "sessionlog/row_splitter.h"

namespace {

// Everything the splitter says, as one text.
struct Recorder final : veltrow::RowSplitter::Sink {
  std::string log;
  std::size_t keep = 0;
  void headerField(std::size_t index, std::string_view bytes) override {
    log += "h" + std::to_string(index) + ":" + std::string(bytes) + "\n";
  }
  std::optional<std::size_t> headerEnd() override {
    log += "H\n";
    return keep;
  }
  bool row(const veltrow::RowSplitter::Row& row) override {
    log += "r" + std::to_string(row.offset()) + "/" + std::to_string(row.fields());
    for (std::size_t i = 0; i <= row.fields(); ++i) log += "|" + std::string(row.field(i));
    log += "\n";
    return log.size() < (1u << 20);  // and a stop, on long inputs
  }
};

std::string split(std::string_view bytes, std::size_t piece, std::size_t keep,
                  veltrow::QuoteIndexer indexer) {
  Recorder sink;
  sink.keep = keep;
  veltrow::RowSplitter splitter(&sink);
  splitter.useQuoteIndexer(indexer);
  std::size_t done = 0;
  std::size_t have = 0;
  while (true) {
    have = std::min(bytes.size(), have + piece);
    const bool final = have == bytes.size();
    const std::size_t used = splitter.feed(bytes.substr(done, have - done), final, done);
    sink.log += "f" + std::to_string(used) + "\n";
    done += used;
    if (final || splitter.failed() || splitter.stopped()) break;
  }
  sink.log += std::to_string(splitter.failed()) + std::to_string(splitter.stopped()) +
              std::to_string(splitter.tornTail()) + " " + std::to_string(splitter.skippedCount());
  for (const auto& s : splitter.skipped()) {
    sink.log += " " + std::to_string(s.at) + "+" + std::to_string(s.length);
  }
  return sink.log;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  // Windows of a byte on short inputs; on long ones no more than a few hundred windows, since
  // each splits the unfinished row again.
  const std::size_t piece = (1 + data[0]) * (1 + bytes.size() / 256);
  const std::size_t keep = data[0] % 5;
  for (const std::size_t window : {bytes.size() + 1, piece}) {
    const std::string expected = split(bytes, window, keep, nullptr);
    for (const veltrow::NamedQuoteIndexer& indexer : veltrow::quoteIndexers()) {
      if (split(bytes, window, keep, indexer.index) != expected) std::abort();
    }
  }
  return 0;
}
