#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/cli/cli.h"
#include "app/cli/live_part.h"

// veltrow-cli links no Qt: the offline commands run here, the live ones in veltrow-cli-live.
int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return veltrow::cli::runCli(arguments, std::cout, std::cerr, ::isatty(STDOUT_FILENO) == 1,
                              veltrow::cli::startLivePart);
}
