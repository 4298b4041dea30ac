// A failure of the registry store, numbered as the registry numbers it: a result code of
// platform/registry_types.h (ERROR_BADDB, ERROR_ACCESS_DENIED, ERROR_REGISTRY_IO_FAILED,
// or the code a registry call returned) and a description that names the store or the key.
// A type apart from vb::Error, whose numbers are the runtime's, so that a code never reads
// as a runtime error of the same number: the registry's calls return the code, registration
// raises it, and system information, which reads the store for the converters' gate, turns
// it into the runtime's 75 "Path/File access error" with the same description.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/registry_types.h"

namespace platform {

class RegistryError : public std::runtime_error {
 public:
  RegistryError(LONG code, std::string description);
  ~RegistryError() override;

  LONG code() const noexcept { return code_; }
  const std::string& description() const noexcept { return description_; }

 private:
  LONG code_;
  std::string description_;
};

}  // namespace platform
