/*
 * Finds the live program relative to the running executable and puts it in this process's place,
 * so its exit status is the one the shell sees.
 */
#include "app/cli/live_part.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <system_error>

#include "app/cli/exit_status.h"
#include "app/cli/in_quotes.h"

namespace veltrow::cli {

std::optional<std::filesystem::path> livePartPath() {
  std::error_code ec;
  // The kernel's link names the real file even when the program was started through PATH or a
  // symbolic link.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return std::nullopt;
  const std::filesystem::path folder = exe.parent_path();
  for (const std::filesystem::path& candidate :
       {folder / VELTROW_LIVE_FROM_BIN / "veltrow-cli-live", folder / "veltrow-cli-live"}) {
    // The first candidate this user may execute wins; a file without that permission is passed
    // over.
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.lexically_normal();
  }
  return std::nullopt;
}

int startLivePart(const std::vector<std::string>& arguments, std::ostream& out,
                  std::ostream& err, bool) {
  // execv discards this process's memory, and with it any text still buffered in the streams.
  out.flush();
  err.flush();
  const std::optional<std::filesystem::path> path = livePartPath();
  if (!path) {
    err << "veltrow-cli: the command " << inQuotes(arguments.empty() ? "" : arguments.front())
        << " needs the program \u201Cveltrow-cli-live\u201D, which is not installed with "
           "this one.\n";
    return kExitFailure;
  }
  // Its messages should name the command the user typed.
  std::vector<char*> argv;
  std::string name = "veltrow-cli";
  argv.push_back(name.data());
  // execv takes pointers to non-const char, hence the copy; it must not grow once `argv` points
  // into its strings.
  std::vector<std::string> words = arguments;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::execv(path->c_str(), argv.data());
  // Saved first, because writing the message may change errno.
  const int error = errno;
  err << "veltrow-cli: Could not start " << inQuotes(path->string()) << ": "
      << std::strerror(error) << ".\n";
  return kExitFailure;
}

}  // namespace veltrow::cli
