// The OS_GUARD component library ("OS_GUARD.dll"): registration, unregistration and the
// class factory of OS_GUARD, as the registrar's regsvr32 and the converters' object
// creation find them.
#include <memory>

#include "automation/component_exports.h"
#include "os_guard/os_guard.h"
#include "platform/default_registry.h"

namespace {

const automation::ClassInfo& Info() {
  static const automation::ClassInfo info = os_guard::OsGuardClassInfo();
  return info;
}

// An object on the machine its creator hands over.
std::shared_ptr<automation::Object> Make(const automation::Machine& machine) {
  return os_guard::NewOsGuard(machine);
}

}  // namespace

// Registration writes the machine's registry store, as regsvr32 hands nothing over.
ORVEL_COMPONENT_EXPORTS(Info(), Make, platform::DefaultRegistryStore())
