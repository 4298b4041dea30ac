// The `orvel` program: the command line of cli/orvel.h over the process's standard streams.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/orvel.h"

int main(int argc, char** argv) {
  cli::Console console{std::cout, std::cerr, isatty(STDIN_FILENO) != 0 ? &std::cin : nullptr,
                       &std::cin};
  return cli::RunOrvel(std::vector<std::string>(argv + 1, argv + argc), console);
}
