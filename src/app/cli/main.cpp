#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/cli.h"
#include "app/cli/live_part.h"

// veltrow-cli links no Qt: the offline commands run here, the live ones in veltrow-cli-live.
int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // A help text in a language with a catalogue comes from the live part, which has Qt's
  // translation; without the live part it stays English.
  if (veltrow::cli::asksForHelp(arguments) && veltrow::cli::hasCatalogueFor(std::getenv) &&
      veltrow::cli::livePartPath()) {
    return veltrow::cli::startLivePart(arguments, std::cout, std::cerr,
                                       ::isatty(STDOUT_FILENO) == 1);
  }
  return veltrow::cli::runCli(arguments, std::cout, std::cerr, ::isatty(STDOUT_FILENO) == 1,
                              veltrow::cli::startLivePart);
}
