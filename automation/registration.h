// A component class in the registry store, laid out under HKEY_CLASSES_ROOT the way the
// original platform keeps it:
//   CLSID\{class}                    @ = programmatic identifier
//   CLSID\{class}\InprocServer32     @ = library path, ThreadingModel = "Apartment"
//   CLSID\{class}\ProgID             @ = programmatic identifier
//   CLSID\{class}\TypeLib            @ = {type library}
//   <prog id>                        @ = programmatic identifier
//   <prog id>\CLSID                  @ = {class}
//   Interface\{interface}            @ = interface name, TypeLib\@ = {type library}
//   TypeLib\{type library}\1.0       @ = type library name, 0\win32\@ = library path
// Unregistration removes exactly these keys and leaves every other key of the store alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/object.h"
#include "platform/registry_api.h"
#include "platform/registry_store.h"

namespace automation {

// Writes the class into the store with the library's path, in one change of the store:
// all of it or, when the store refuses, nothing. Raises platform::RegistryError (the
// store's code, and a description naming the class, the store's file and the reason).
void RegisterClassInStore(platform::RegistryStore& store, const ClassInfo& info,
                          const std::string& library_path);

// Removes what RegisterClassInStore wrote for the class, in one change of the store; keys
// that are already gone are no failure. In the merged store of a machine, the keys are taken
// from the part this process writes, and what the other part holds stays (the machine's
// registration then serves the user). Raises platform::RegistryError like registration.
void UnregisterClassFromStore(platform::RegistryStore& store, const ClassInfo& info);

// Removes every class registered with the library at library_path, as UnregisterClassFromStore
// removes each, in one change of the store: for a library file that is gone, whose own
// unregistration cannot be called. Returns the programmatic identifiers removed (the class
// identifier of a class without one); none when no class names that path. Raises
// platform::RegistryError like registration.
std::vector<std::string> UnregisterLibraryFromStore(platform::RegistryStore& store,
                                                    const std::string& library_path);

struct RegisteredClass {
  std::string class_id;
  std::string library_path;
};

// The class that id (a programmatic or class identifier) names in the store, with the path
// of its library; none when the store does not know it.
std::optional<RegisteredClass> FindRegisteredClass(platform::RegistryApi& api, std::string_view id);

}  // namespace automation
