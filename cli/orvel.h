// The `orvel` command line as a function, so that tests drive it in-process: arguments in,
// standard output, standard error and the exit code out.
#pragma once

#include <string>
#include <vector>

#include "cli/command.h"

namespace cli {

// Runs `orvel` with `args` (without the program name). Returns an exit status of
// cli/command.h, every one but kExitOk with a line on console.err that says what happened
// and to which file; `--help` and `--version` print on console.out and return 0. What the
// command wrote to console.out is checked: a write that failed gives kExitFailed. The
// commands work on `machine`, which `orvel`'s main chooses.
int RunOrvel(const std::vector<std::string>& args, Console& console, const Machine& machine);

}  // namespace cli
