#pragma once

#include <filesystem>
#include <iosfwd>
#include <string_view>

#include "app/cli/arguments.h"

namespace veltrow::cli {

std::string_view sessionReportHelp();

// Where `session-report` writes: options.output, else the file with ".pdf" for its extension.
std::filesystem::path sessionReportOutput(const SessionReportOptions& options);

// `veltrow-cli session-report`: writes the PDF report of options.file and prints nothing on
// success. A file that cannot be read gives the reader's description on `err` and kExitUsage,
// as `summarize` does; a file that is no session CSV, or a report that cannot be written, gives
// the description and kExitFailure. No file is left behind then, and an existing report stays.
// Runs its own QGuiApplication (offscreen) unless the program has one.
int sessionReportCommand(const SessionReportOptions& options, std::ostream& out,
                         std::ostream& err);

}  // namespace veltrow::cli
