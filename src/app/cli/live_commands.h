#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace veltrow::cli {

// Runs one of the live commands of cli.cpp's table in this process: `arguments` start with
// the command's name. The same exit statuses as runCli; the output is checked at the end.
int runLiveCommand(const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& err, bool terminal);

}  // namespace veltrow::cli
