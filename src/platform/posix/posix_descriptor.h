#pragma once

#include <unistd.h>

namespace veltrow {

// Owns a file descriptor for the length of a scope and closes it at the end; -1 holds none.
class ScopedDescriptor {
 public:
  explicit ScopedDescriptor(int fd = -1) : fd_(fd) {}
  ScopedDescriptor(const ScopedDescriptor&) = delete;
  ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;
  ~ScopedDescriptor() { reset(); }

  int get() const { return fd_; }
  // Closes the one held and takes `fd` instead.
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

}  // namespace veltrow
