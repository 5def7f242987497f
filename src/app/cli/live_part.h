#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace veltrow::cli {

// The live program for this veltrow-cli: "../libexec/veltrow-cli-live" from the running
// program's folder when installed, else "veltrow-cli-live" beside it (the build tree). None
// when neither exists.
std::optional<std::filesystem::path> livePartPath();

// Replaces this process with the live program, handing it `arguments` (the command's name
// first) and the process's own streams, which `out` and `err` stand for and which are flushed
// first. Returns only when that fails: the message is on `err`, the status kExitFailure.
int startLivePart(const std::vector<std::string>& arguments, std::ostream& out,
                  std::ostream& err, bool terminal);

}  // namespace veltrow::cli
