// The machine's registry store as the environment names it: the defaults that a program's
// main, a component file's exported entry and the office extension's entry choose once and
// hand to everything they make. Nothing else includes this header or links its library
// (orvel_platform_default_registry): scripts/check-layers refuses it, so that converters,
// gates and sessions work only on the store they are handed.
#pragma once

#include <memory>
#include <string>

#include "platform/registry_store.h"

namespace platform {

// The path of the user's part that the environment names now: ORVEL_REGISTRY (the one
// file of the whole store), else $XDG_CONFIG_HOME/orvel/registry.reg, else
// $HOME/.config/orvel/registry.reg. Raises RegistryError ERROR_REGISTRY_IO_FAILED when none
// of the three variables is set.
std::string DefaultRegistryPath();

// The path of the machine's part: ORVEL_MACHINE_REGISTRY, else /var/lib/orvel/registry.reg.
std::string MachineRegistryPath();

// The store that the environment names, looked up afresh for every operation so that a
// change of the environment applies at once: the file ORVEL_REGISTRY names, else the
// machine's part (MachineRegistryPath) merged under the user's (DefaultRegistryPath),
// written into the machine's part when MayWriteRegistryFile allows it.
std::shared_ptr<RegistryStore> DefaultRegistryStore();

// Where the compatibility profile lives, which is a fact of the machine: the machine's part
// alone when its file exists and holds a profile or this process may write it, else
// DefaultRegistryStore(). Looked up afresh for every operation.
std::shared_ptr<RegistryStore> ProfileRegistryStore();

}  // namespace platform
