// The machine that the objects a program makes work on, handed to each of them by whoever
// makes it, in place of the services that the original platform gives every component of a
// process: the registry store in which classes are registered and whose keys the objects
// read, the narrow-character calls over it, the part of the store that holds the
// compatibility profile, and what the hosting program gives its components beside them (the
// word processor's application, for the converters). A program's main, a component file's
// entry and the office extension's entry choose the machine's own
// (platform/default_registry.h) and the application; a test hands a store and a document of
// its own, and nothing it makes opens or reaches another.
#pragma once

#include <memory>

#include "platform/registry_api.h"
#include "platform/registry_store.h"

namespace automation {

// What a hosting program hands the objects made on a machine beside the registry. This layer
// only carries it: the layer of the components that read it defines what it holds
// (converter/hosted_application.h: the word processor's application).
class HostContext {
 public:
  HostContext() = default;
  HostContext(const HostContext&) = delete;
  HostContext& operator=(const HostContext&) = delete;
  virtual ~HostContext();
};

struct Machine {
  std::shared_ptr<platform::RegistryStore> registry;  // the classes, and the keys objects read
  std::shared_ptr<platform::RegistryApi> calls;       // the registry's calls over `registry`
  std::shared_ptr<platform::RegistryStore> profile;   // where the compatibility profile is read
  std::shared_ptr<const HostContext> host;            // from the hosting program; may be null
};

// The machine over `registry`, with new calls over it, whose compatibility profile is read
// from `profile`, with nothing from a host.
Machine NewMachine(std::shared_ptr<platform::RegistryStore> registry,
                   std::shared_ptr<platform::RegistryStore> profile);

// The machine over one store that holds the profile too.
Machine NewMachine(std::shared_ptr<platform::RegistryStore> registry);

}  // namespace automation
