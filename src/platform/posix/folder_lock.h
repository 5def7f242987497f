#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/posix/posix_descriptor.h"

namespace veltrow {

// An advisory lock (flock) on a folder, held by one process for as long as the lock lives, so
// that two monitors never record into the same session folder. The lock file names its holder
// (process id and program), so that the one refused can say who holds it. The kernel drops
// the lock when the holder ends, however it ends; a stale file locks nothing.
class FolderLock {
 public:
  static constexpr std::string_view kFileName = ".veltrow-monitor.lock";

  // Who holds the lock another process asked for.
  struct Held {
    long pid = 0;          // 0 when the file names none
    std::string program;   // e.g. "veltrow-cli monitor"; may be empty
  };

  // Takes the lock of `folder` (created when missing) for `program`, or says who holds it. A
  // folder that cannot be created or a file system without locks yields a lock that holds
  // nothing: the session log reports its own trouble with the folder.
  static std::variant<std::unique_ptr<FolderLock>, Held> take(const std::filesystem::path& folder,
                                                              std::string_view program);

  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  // Releases the lock; the file stays, as the next holder rewrites it.
  ~FolderLock() = default;

  bool holds() const { return fd_.get() >= 0; }

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  ScopedDescriptor fd_;
};

}  // namespace veltrow
