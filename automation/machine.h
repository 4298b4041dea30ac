// The machine that the objects a program makes work on, handed to each of them by whoever
// makes it, in place of the services that the original platform gives every component of a
// process: the registry store in which classes are registered and whose keys the objects
// read, the narrow-character calls over it, and the part of the store that holds the
// compatibility profile. A program's main, a component file's entry and the office
// extension's entry choose the machine's own (platform/default_registry.h); a test hands a
// store of its own, and nothing it makes opens another.
#pragma once

#include <memory>

#include "platform/registry_api.h"
#include "platform/registry_store.h"

namespace automation {

struct Machine {
  std::shared_ptr<platform::RegistryStore> registry;  // the classes, and the keys objects read
  std::shared_ptr<platform::RegistryApi> calls;       // the registry's calls over `registry`
  std::shared_ptr<platform::RegistryStore> profile;   // where the compatibility profile is read
};

// The machine over `registry`, with new calls over it, whose compatibility profile is read
// from `profile`.
Machine NewMachine(std::shared_ptr<platform::RegistryStore> registry,
                   std::shared_ptr<platform::RegistryStore> profile);

// The machine over one store that holds the profile too.
Machine NewMachine(std::shared_ptr<platform::RegistryStore> registry);

}  // namespace automation
