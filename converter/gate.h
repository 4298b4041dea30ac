// The operating-system gate of a converter: the OS_GUARD object that a run creates into
// REGFUNS the first time it needs one, and fixed gates for tests and demonstrations.
#pragma once

#include <cstdint>
#include <memory>

#include "automation/machine.h"
#include "automation/os_guard_interface.h"
#include "vb/error.h"

namespace converter {

// A new OS_GUARD object created by its class ("Proj_REGFUNS_1.OS_GUARD") through the
// component layer on `machine`, the converter's own. Raises 429 "ActiveX component can't
// create object" when the class is not registered, and 13 "Type mismatch" when the object
// has no _OS_GUARD interface.
std::shared_ptr<automation::_OS_GUARD> NewGate(const automation::Machine& machine);

// A gate whose OS_ALLOW returns `code` every time, without a message.
std::shared_ptr<automation::_OS_GUARD> NewFixedGate(std::int16_t code);

// A gate whose OS_ALLOW raises `error` every time, as a gate that cannot read the system.
std::shared_ptr<automation::_OS_GUARD> NewFailingGate(vb::Error error);

}  // namespace converter
