// `orvel clear`: removes the document variables of a document file (the converter's test),
// so that its next run goes back to the default settings.
#pragma once

#include "cli/command.h"

namespace cli {

Command AddClearCommand(CLI::App& orvel, Console& console, const Machine& machine);

}  // namespace cli
