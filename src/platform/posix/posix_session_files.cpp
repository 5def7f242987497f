#include "platform/posix/posix_session_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/posix/posix_descriptor.h"

namespace veltrow {
namespace {

std::string describe(int error) {
  return std::system_category().message(error);
}

std::string quoted(std::string_view path) {
  return "\u201C" + std::string(path) + "\u201D";
}

std::string folderError(std::string_view path, int error) {
  return "Could not create the folder " + quoted(path) + ": " + describe(error) + ".";
}

std::string writeError(std::string_view path, int error) {
  return "Could not write to the file " + quoted(path) + ": " + describe(error) + ".";
}

// Writes every byte, resuming after interruptions and short writes. 0 or the errno value.
int writeAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

// Closes a descriptor; 0 or the errno value. The descriptor is gone either way (EINTR included:
// retrying could close a descriptor another thread has just been given).
int closeDescriptor(int fd) {
  return ::close(fd) == 0 ? 0 : errno;
}

// Makes a file's appends durable on a thread of its own: fdatasync can take tens of
// milliseconds on slow storage, which the main thread must not wait for every sample. A sync
// asked for while one runs is done once that one ends; a failure is reported at the next call.
// The first sync also makes the file's entry in its folder durable (`folder`, taken over), so
// a new session file survives a power cut with its name.
class Syncer {
 public:
  Syncer(int fd, int folder)
      : fd_(fd), folder_(folder), wanted_(folder >= 0), thread_([this] { run(); }) {}
  ~Syncer() { finish(); }
  Syncer(const Syncer&) = delete;
  Syncer& operator=(const Syncer&) = delete;

  // Asks for a sync; the errno value of an earlier one that failed, else 0.
  int request() {
    std::lock_guard lock(mutex_);
    if (error_ != 0) return error_;
    wanted_ = true;
    wake_.notify_one();
    return 0;
  }

  // Does what was asked, stops the thread, and gives the errno value of any failed sync.
  int finish() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      wake_.notify_one();
    }
    if (thread_.joinable()) thread_.join();
    return error_;
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return wanted_ || stopping_; });
      if (!wanted_) return;
      wanted_ = false;
      lock.unlock();
      int result = 0;
      int error = 0;
      if (folder_ >= 0) {
        do {
          result = ::fsync(folder_);
        } while (result != 0 && errno == EINTR);
        // Some file systems cannot sync a folder; the file itself still can be.
        if (result != 0 && errno != EINVAL && errno != EROFS) error = errno;
        closeDescriptor(folder_);
        folder_ = -1;
      }
      do {
        result = ::fdatasync(fd_);
      } while (result != 0 && errno == EINTR);
      if (result != 0 && error == 0) error = errno;
      lock.lock();
      if (error != 0 && error_ == 0) error_ = error;
    }
  }

  const int fd_;
  int folder_;  // the folder to sync once; -1 when done
  std::mutex mutex_;
  std::condition_variable wake_;
  bool wanted_;
  bool stopping_ = false;
  int error_ = 0;
  std::thread thread_;
};

class PosixSessionFile final : public SessionFile {
 public:
  PosixSessionFile(int fd, std::string path, int folder)
      : fd_(fd), path_(std::move(path)), syncer_(std::make_unique<Syncer>(fd, folder)) {}
  ~PosixSessionFile() override {
    syncer_.reset();
    if (fd_ >= 0) closeDescriptor(fd_);
  }
  PosixSessionFile(const PosixSessionFile&) = delete;
  PosixSessionFile& operator=(const PosixSessionFile&) = delete;

  std::optional<std::string> append(std::string_view bytes) override {
    if (fd_ < 0) return writeError(path_, EBADF);
    struct stat status {};
    const bool known = ::fstat(fd_, &status) == 0;
    // Rows written to a file that has been removed could never be read again.
    if (known && status.st_nlink == 0) return writeError(path_, ENOENT);
    if (const int error = writeAll(fd_, bytes); error != 0) {
      // Cut off what part of the rows got in (a full disk takes a piece of them): a torn last
      // row would make the whole file unreadable. Appends go to the end, so the size before
      // the write is where the complete rows end. Should the cut fail too, the write's error is
      // still the one to report.
      if (known) {
        [[maybe_unused]] const int cut = ::ftruncate(fd_, status.st_size);
      }
      return writeError(path_, error);
    }
    return std::nullopt;
  }

  std::optional<std::string> sync() override {
    if (fd_ < 0) return writeError(path_, EBADF);
    if (const int error = syncer_->request(); error != 0) return writeError(path_, error);
    return std::nullopt;
  }

  // Waits for the last sync asked for, so that what was appended is durable when this returns.
  std::optional<std::string> close() override {
    if (fd_ < 0) return std::nullopt;
    const int syncError = syncer_->finish();
    const int error = closeDescriptor(fd_);
    fd_ = -1;
    if (syncError != 0) return writeError(path_, syncError);
    if (error != 0)
      return "Could not close the file " + quoted(path_) + ": " + describe(error) + ".";
    return std::nullopt;
  }

 private:
  int fd_;
  std::string path_;
  std::unique_ptr<Syncer> syncer_;
};

std::vector<std::string> components(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < path.size()) {
    const std::size_t slash = path.find('/', i);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    const std::string_view part = path.substr(i, end - i);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    i = end + 1;
  }
  return parts;
}

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

}  // namespace

PosixSessionFiles::PosixSessionFiles(std::string sessionsFolder)
    : folder_(std::move(sessionsFolder)) {}

NewSessionFile PosixSessionFiles::create(std::string_view name, std::string_view header) {
  NewSessionFile result;
  if (folder_.empty()) {
    result.error = folderError(folder_, ENOENT);
    return result;
  }
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    result.error = "Could not create the file " + quoted(name) + ": " + describe(EINVAL) + ".";
    return result;
  }

  // Walk down from the root (or the working directory), creating what is missing.
  ScopedDescriptor dir(::open(folder_.front() == '/' ? "/" : ".", kDirectoryFlags));
  if (dir.get() < 0) {
    result.error = folderError(folder_, errno);
    return result;
  }
  for (const std::string& part : components(folder_)) {
    bool created = false;
    if (::mkdirat(dir.get(), part.c_str(), 0755) == 0) {
      created = true;
    } else if (errno != EEXIST) {
      result.error = folderError(folder_, errno);
      return result;
    }
    // Existing folders may be links the user set up; a folder made just now must be the one
    // entered.
    const int next =
        ::openat(dir.get(), part.c_str(), kDirectoryFlags | (created ? O_NOFOLLOW : 0));
    if (next < 0) {
      result.error = folderError(folder_, errno);
      return result;
    }
    dir.reset(next);
  }

  std::string path = folder_;
  if (path.back() != '/') path.push_back('/');
  path.append(name);

  const std::string fileName(name);
  const int fd = ::openat(dir.get(), fileName.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    result.error = "Could not create the file " + quoted(path) + ": " + describe(errno) + ".";
    return result;
  }
  if (const int error = writeAll(fd, header); error != 0) {
    closeDescriptor(fd);
    // The file is ours and holds no complete header; leave nothing half-made behind.
    ::unlinkat(dir.get(), fileName.c_str(), 0);
    result.error = writeError(path, error);
    return result;
  }
  result.file = std::make_unique<PosixSessionFile>(
      fd, path, ::fcntl(dir.get(), F_DUPFD_CLOEXEC, 0));
  result.path = std::move(path);
  return result;
}

}  // namespace veltrow
