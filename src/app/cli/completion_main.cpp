// Writes the bash completion of veltrow-cli and veltrow, made from the option table, at build
// time.
#include <iostream>

#include "app/cli/option_table.h"

int main() {
  std::cout << veltrow::cli::bashCompletion();
  return std::cout.good() ? 0 : 1;
}
