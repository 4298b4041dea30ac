// _OS_GUARD, the default interface of the OS gate class, as its callers (the converters)
// know it.
#pragma once

#include <cstdint>

#include "automation/object.h"

namespace automation {

inline constexpr const char* kOsGuardProgId = "Proj_REGFUNS_1.OS_GUARD";

class _OS_GUARD : public virtual Object {  // NOLINT: the interface's own name
 public:
  // OS_ALLOW: 0 when the system is supported, another code when not (after the gate's own
  // message). Raises when the system facts cannot be read.
  virtual std::int16_t OS_ALLOW() = 0;
};

}  // namespace automation
