// `orvel office install|remove|status [--shared]`: the Orvel extension (orvel.oxt, beside
// `orvel`) added to LibreOffice, removed from it, or looked for, through the office's own
// `unopkg`: for the user who runs it, or with --shared for every user of the machine.
#pragma once

#include "cli/command.h"

namespace cli {

Command AddOfficeCommand(CLI::App& orvel, Console& console, const Machine& machine);

}  // namespace cli
