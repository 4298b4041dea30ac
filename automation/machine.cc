// A machine over a registry store handed in.
#include "automation/machine.h"

#include <utility>

namespace automation {

HostContext::~HostContext() = default;

Machine NewMachine(std::shared_ptr<platform::RegistryStore> registry,
                   std::shared_ptr<platform::RegistryStore> profile) {
  auto calls = platform::NewStoreRegistryApi(registry);
  return {std::move(registry), std::move(calls), std::move(profile), nullptr};
}

Machine NewMachine(std::shared_ptr<platform::RegistryStore> registry) {
  return NewMachine(registry, registry);
}

}  // namespace automation
