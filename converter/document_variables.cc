// The document variables of this_wkbook: finding one by name, removing them all.
#include <string>

#include "converter/front_end.h"

namespace converter {

vb::Integer FrontEnd::V_EXISTS(const std::string& VNAME) {
  const auto count = vb::Integer::from(Workbook().Variables()->Count());
  for (std::int32_t i = 1; i <= count; ++i) {
    if (Workbook().Variables()->Item(i)->Name() == VNAME) return vb::Integer::from(i);
  }
  return 0;
}

void FrontEnd::test() {
  for (const auto& variable : Workbook().Variables()->Enumerate()) variable->Delete();
}

}  // namespace converter
