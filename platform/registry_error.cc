// The registry's failure type.
#include "platform/registry_error.h"

#include <utility>

namespace platform {

RegistryError::RegistryError(LONG code, std::string description)
    : std::runtime_error(description), code_(code), description_(std::move(description)) {}

RegistryError::~RegistryError() = default;

}  // namespace platform
