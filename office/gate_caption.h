// The OS gate inside the office under its own caption: the office's message box takes the
// converter's caption for a command, and the gate, which the converter creates, shows its
// boxes under the default caption of its own component ("Proj_REGFUNS_1"), as every
// component's box carries its own default title.
#pragma once

#include "automation/machine.h"
#include "office/office_message_box.h"

namespace office {

// Makes OS_GUARD creatable in this process from its component file (the one the machine's
// registry store names, else the one in the extension's folder) as an object whose OS_ALLOW
// shows its messages under the gate's caption. Called after the session's classes are made
// creatable, for each run.
void RegisterCaptionedGate(OfficeMessageBox& box, const automation::Machine& machine);

}  // namespace office
