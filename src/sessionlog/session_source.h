#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veltrow {

class RowSplitter;

// Where the bytes of a session come from: a file, read at offsets so that several threads can
// share it, or bytes in memory.
class Source {
 public:
  virtual ~Source() = default;
  // Up to `n` bytes at `offset` into `to`: the number read, 0 at the end, or -1 with errno set.
  virtual long long read(std::uint64_t offset, char* to, std::size_t n) const = 0;
  // The first offset at or after `offset` that may hold anything but NUL bytes: past a hole of a
  // sparse file, which holds no line end, so a stretch being skipped need not read it.
  virtual std::uint64_t dataFrom(std::uint64_t offset) const { return offset; }
};

class FileSource final : public Source {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  long long read(std::uint64_t offset, char* to, std::size_t n) const override;
  std::uint64_t dataFrom(std::uint64_t offset) const override;

 private:
  int fd_;
};

class MemorySource final : public Source {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  long long read(std::uint64_t offset, char* to, std::size_t n) const override;

 private:
  std::string_view bytes_;
};

inline constexpr std::uint64_t kToTheEnd = static_cast<std::uint64_t>(-1);

// Sees the bytes of a range as they are read, before they are split.
class ReadObserver {
 public:
  virtual ~ReadObserver() = default;
  virtual void bytes(const char* data, std::size_t n, std::uint64_t offset) = 0;
};

// Feeds the rows of [begin, end) (to the end of the data for kToTheEnd) to `splitter`, `piece`
// bytes at a time into one reused buffer. The buffer grows only for a row longer than itself,
// and the splitter skips a row past kLongestRow, so memory stays bounded whatever the input.
// Stops early when `stop` is set. Gives the error number of a failed read.
std::optional<int> splitRange(const Source& source, RowSplitter& splitter, std::uint64_t begin,
                              std::uint64_t end, std::size_t piece, const std::atomic<bool>* stop,
                              ReadObserver* observer);

// The bytes of [at, at + n) or fewer at the end of the data; none when a read fails.
std::optional<std::string> readWindow(const Source& source, std::uint64_t at, std::size_t n);

}  // namespace veltrow
