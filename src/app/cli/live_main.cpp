#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/cli/live_commands.h"

// veltrow-cli-live: the commands that need Qt, started by veltrow-cli with the same arguments.
int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return veltrow::cli::runLiveCommand(arguments, std::cout, std::cerr,
                                      ::isatty(STDOUT_FILENO) == 1);
}
