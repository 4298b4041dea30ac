// The OS_GUARD component library ("OS_GUARD.dll"): registration, unregistration and the
// class factory of OS_GUARD, as the registrar's regsvr32 and the converters' object
// creation find them.
#include <memory>

#include "automation/component_exports.h"
#include "os_guard/os_guard.h"

namespace {

const automation::ClassInfo& Info() {
  static const automation::ClassInfo info = os_guard::OsGuardClassInfo();
  return info;
}

std::shared_ptr<automation::Object> Make() { return std::make_shared<os_guard::OS_GUARD>(); }

}  // namespace

ORVEL_COMPONENT_EXPORTS(Info(), Make)
