#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace veltrow::cli {

// The help texts, as --help prints them.
std::string_view usageText();
std::string_view monitorHelp();
std::string_view summarizeHelp();
std::string_view reportHelp();
std::string_view venueHelp();

// Runs `veltrow-cli` with `arguments` (the words after the program name) and returns its exit
// status: kExitSuccess, kExitFailure or kExitUsage. Results go to `out`, messages to `err`.
// `terminal` says that `out` is an interactive terminal, where the monitor's live view
// redraws its block in place instead of printing one after another.
int runCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
           bool terminal = false);

}  // namespace veltrow::cli
