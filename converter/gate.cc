// Creating the gate through the component layer.
#include "converter/gate.h"

namespace converter {

std::shared_ptr<automation::_OS_GUARD> NewGate(const automation::Machine& machine) {
  auto gate = automation::QueryInterface<automation::_OS_GUARD>(
      automation::CreateObject(machine, automation::kOsGuardProgId));
  if (!gate) throw vb::type_mismatch();
  return gate;
}

}  // namespace converter
