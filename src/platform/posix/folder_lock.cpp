/*
 * Takes a non-blocking exclusive flock on a file inside the folder and, once it is held, writes
 * the process id and program name there. A refused caller reads that line back through the parser
 * to report the holder. Other failures to open or lock give an object with descriptor -1, so
 * callers must check holds().
 */
#include "platform/posix/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <system_error>

namespace veltrow {
namespace {

std::string readAll(int fd) {
  std::string text;
  char buffer[256];
  ::lseek(fd, 0, SEEK_SET);
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // The cap is tested before appending, so the text can reach 4096 + 256 = 4352 bytes at most.
    if (n <= 0 || text.size() > 4096) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// "1234 veltrow-cli monitor\n": the pid, then the program up to the line's end.
FolderLock::Held parseHolder(std::string_view text) {
  FolderLock::Held held;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), held.pid);
  // "-5" parses and leaves -5 in held.pid, so a fresh Held is returned to keep 0 meaning no pid.
  if (error != std::errc() || held.pid <= 0) return {};
  std::string_view rest(end, static_cast<std::size_t>(text.data() + text.size() - end));
  if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  rest = rest.substr(0, rest.find('\n'));
  // Only printable ASCII reaches a terminal or a window from here.
  for (const char c : rest) {
    if (c >= 0x20 && c < 0x7F) held.program.push_back(c);
  }
  return held;
}

}  // namespace

std::variant<std::unique_ptr<FolderLock>, FolderLock::Held> FolderLock::take(
    const std::filesystem::path& folder, std::string_view program) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::filesystem::path file = folder / kFileName;
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return std::unique_ptr<FolderLock>(new FolderLock(-1));
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EWOULDBLOCK) {
      // A holder that has truncated but not yet written its line reads as empty, giving pid 0.
      Held held = parseHolder(readAll(fd));
      ::close(fd);
      return held;
    }
    ::close(fd);
    return std::unique_ptr<FolderLock>(new FolderLock(-1));
  }
  const std::string line = std::to_string(::getpid()) + " " + std::string(program) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, line.data(), line.size(), 0);
  }
  // The descriptor stays open inside the object, because closing it would drop the flock.
  return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

}  // namespace veltrow
