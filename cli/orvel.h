// The `orvel` command line as a function, so that tests drive it in-process: arguments in,
// standard output, standard error and the exit code out.
#pragma once

#include <string>
#include <vector>

#include "cli/command.h"

namespace cli {

// Runs `orvel` with `args` (without the program name). Returns 0 on success, 1 when the
// work failed, 2 for a bad option or a malformed file (a message on console.err, nothing
// written); `--help` prints the help on console.out and returns 0.
int RunOrvel(const std::vector<std::string>& args, Console& console);

}  // namespace cli
