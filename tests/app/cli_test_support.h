#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "app/cli/cli.h"
#include "app/cli/live_commands.h"

namespace veltrow::cli {

// One in-process run of the command line and everything it printed. Live commands run in this
// process too.
struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline CliRun runCommand(const std::vector<std::string>& arguments, bool terminal = false) {
  std::ostringstream out;
  std::ostringstream err;
  CliRun run;
  run.status = runCli(arguments, out, err, terminal, runLiveCommand);
  run.out = out.str();
  run.err = err.str();
  return run;
}

inline std::string fixture(const std::string& name) {
  return std::string(VELTROW_FIXTURES) + "/cli/" + name;
}

}  // namespace veltrow::cli
