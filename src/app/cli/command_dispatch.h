#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/cli/arguments.h"
#include "app/cli/exit_status.h"

namespace veltrow::cli {

// "veltrow-cli COMMAND: MESSAGE" and where to find help, on `err`; returns kExitUsage.
int usageError(std::string_view command, const UsageError& error, std::ostream& err);

// Flushes `out` and returns `status`, or, when what was written could not be (a full disk, a
// closed pipe), says so on `err` and returns at least kExitFailure. Every command's output goes
// through here at its end.
int finishOutput(int status, std::ostream& out, std::ostream& err);

// Parses with `parse`, prints the help or the usage error, or runs `command`.
template <typename Parse, typename Command>
int dispatch(std::string_view name, std::string_view help, const std::vector<std::string>& rest,
             Parse parse, Command command, std::ostream& out, std::ostream& err) {
  auto parsed = parse(rest);
  if (const auto* error = std::get_if<UsageError>(&parsed)) return usageError(name, *error, err);
  auto& options = std::get<0>(parsed);
  if (options.help) {
    out << help;
    return kExitSuccess;
  }
  return command(options);
}

}  // namespace veltrow::cli
