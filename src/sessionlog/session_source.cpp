/*
 * Moves bytes from a file descriptor or from memory into a row splitter, and fetches single
 * windows of bytes. `splitRange` reads into the free end of its buffer, hands everything held to
 * the splitter and keeps what was not used for the next round. While the splitter skips a row,
 * `dataFrom` lets the loop jump over holes.
 */
#include "sessionlog/session_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "sessionlog/file_reading.h"
#include "sessionlog/row_splitter.h"

namespace veltrow {

// `pread` leaves the descriptor's position alone, so concurrent calls do not disturb each other. A
// call interrupted by a signal is repeated.
long long FileSource::read(std::uint64_t offset, char* to, std::size_t n) const {
  while (true) {
    const ssize_t got = ::pread(fd_, to, n, static_cast<off_t>(offset));
    if (got >= 0 || errno != EINTR) return got;
  }
}

std::uint64_t FileSource::dataFrom(std::uint64_t offset) const {
  const off_t data = ::lseek(fd_, static_cast<off_t>(offset), SEEK_DATA);
  if (data >= 0) return std::max(offset, static_cast<std::uint64_t>(data));
  // ENXIO: nothing but a hole up to the end. Elsewhere (no SEEK_DATA) the bytes are read.
  struct stat status {};
  if (errno == ENXIO && ::fstat(fd_, &status) == 0) {
    return std::max(offset, static_cast<std::uint64_t>(status.st_size));
  }
  return offset;
}

long long MemorySource::read(std::uint64_t offset, char* to, std::size_t n) const {
  if (offset >= bytes_.size()) return 0;
  n = std::min<std::size_t>(n, bytes_.size() - offset);
  std::memcpy(to, bytes_.data() + offset, n);
  return static_cast<long long>(n);
}

std::optional<int> splitRange(const Source& source, RowSplitter& splitter, std::uint64_t begin,
                              std::uint64_t end, std::size_t piece,
                              const std::atomic<bool>* stop, ReadObserver* observer) {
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
    if (observer) observer->bytes(buffer.get() + held, static_cast<std::size_t>(n), offset);
    held += static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
    const bool final = n == 0 || offset == end;
    // The last argument is the offset of the buffer's first byte: 10 bytes kept from 100 plus 54
    // read at 110 give 164 - 64 = 100.
    const std::size_t used = splitter.feed(std::string_view(buffer.get(), held), final, offset - held);
    if (final || splitter.failed()) break;
    // A stop gives the same empty result as a finished range, so the caller has to check its flag.
    if (stop && stop->load(std::memory_order_relaxed)) break;
    std::memmove(buffer.get(), buffer.get() + used, held - used);
    held -= used;
    // Jump only with an empty buffer, as held bytes must stay contiguous with the next read. The
    // clamp keeps `end - offset` from wrapping.
    if (held == 0 && splitter.skipping()) {
      offset = std::min(std::max(offset, source.dataFrom(offset)), end);
    }
    // A full buffer would make the next `want` 0, which the loop takes for the end of the data.
    if (held == capacity) {
      std::unique_ptr<char[]> larger(new char[capacity * 2]);
      std::memcpy(larger.get(), buffer.get(), held);
      buffer = std::move(larger);
      capacity *= 2;
    }
  }
  return std::nullopt;
}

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

}  // namespace veltrow
