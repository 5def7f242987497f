#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

namespace veltrow {

// Closes a stream from std::fopen when its owner goes.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

using FileStream = std::unique_ptr<std::FILE, FileCloser>;

// The error "number" of a path that names something other than a regular file or a folder: a
// FIFO, a device, a socket. No system error number says that.
inline constexpr int kNotRegularFile = -1;

// The error number of a failed open or read. The C library need not set errno for every
// failure, so none stands for EIO rather than for success.
inline int readErrorNumber(int error) {
  return error != 0 ? error : EIO;
}

// Why reading failed, as the system words it ("No such file or directory"), without a stop.
inline std::string readErrorReason(int error) {
  if (error == kNotRegularFile) return "Not a regular file";
  return std::generic_category().message(readErrorNumber(error));
}

// What the user sees when reading `file` failed: “Could not read the file “X”: reason.”
inline std::string readErrorMessage(std::string_view file, int error) {
  return "Could not read the file \u201C" + std::string(file) + "\u201D: " + readErrorReason(error) +
         ".";
}

// Opens `path` for reading when it is a regular file, or gives the error number: EISDIR for a
// folder, kNotRegularFile for a FIFO, a device or a socket. Those are refused before the first
// read: a FIFO would wait for a writer, and /dev/zero never ends. Opening does not block, so a
// FIFO is refused at once too.
inline std::variant<FileStream, int> openRegularFile(const std::string& path) {
  errno = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return readErrorNumber(errno);
  struct stat status {};
  int error = 0;
  if (::fstat(fd, &status) != 0) {
    error = readErrorNumber(errno);
  } else if (S_ISDIR(status.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(status.st_mode)) {
    error = kNotRegularFile;
  } else {
    // Reads of a regular file never wait anyway; the flag goes for the descriptor's later users.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) error = readErrorNumber(errno);
  }
  if (error == 0) {
    if (std::FILE* stream = ::fdopen(fd, "rb")) return FileStream(stream);
    error = readErrorNumber(errno);
  }
  ::close(fd);
  return error;
}

}  // namespace veltrow
