// `orvel run`: the macro that a template would run, for a document on disk: the figures
// selected, a converter created by its class, this_wkbook set, vek or veki run, and the
// document saved with every message box of the run.
#pragma once

#include "cli/command.h"

namespace cli {

Command AddRunCommand(CLI::App& orvel, Console& console, const Machine& machine);

}  // namespace cli
