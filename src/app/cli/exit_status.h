#pragma once

namespace veltrow::cli {

// Exit statuses of every command, so that scripts can tell a bad file from a bad call.
inline constexpr int kExitSuccess = 0;
// The input was read but holds nothing usable (not a session CSV, no usable report), or the
// session could not keep its log.
inline constexpr int kExitFailure = 1;
// The call itself is wrong: an unknown command or option, a bad value, a file that cannot be
// read.
inline constexpr int kExitUsage = 2;

}  // namespace veltrow::cli
