// `orvel words`: an amount in words at the terminal, as a run would write it or, with
// --raw, exactly as the word engine's amt_words gives it.
#pragma once

#include "cli/command.h"

namespace cli {

Command AddWordsCommand(CLI::App& orvel, Console& console, const Machine& machine);

}  // namespace cli
