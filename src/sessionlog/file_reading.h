#pragma once

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>

namespace veltrow {

// Closes a stream from std::fopen when its owner goes.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The error number of a failed open or read. The C library need not set errno for every
// failure, so none stands for EIO rather than for success.
inline int readErrorNumber(int error) {
  return error != 0 ? error : EIO;
}

// What the user sees when reading `file` failed: “Could not read the file “X”: reason.”
inline std::string readErrorMessage(std::string_view file, int error) {
  return "Could not read the file \u201C" + std::string(file) +
         "\u201D: " + std::generic_category().message(readErrorNumber(error)) + ".";
}

}  // namespace veltrow
