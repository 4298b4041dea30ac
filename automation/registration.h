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

#include "automation/object.h"
#include "platform/registry_api.h"

namespace automation {

// Writes the class into the store with the library's path. Raises platform::RegistryError
// (the result code, the key named) when the store refuses a write.
void RegisterClassInStore(platform::RegistryApi& api, const ClassInfo& info,
                          const std::string& library_path);

// Removes what RegisterClassInStore wrote for the class; keys that are already gone are no
// failure. Raises platform::RegistryError like registration.
void UnregisterClassFromStore(platform::RegistryApi& api, const ClassInfo& info);

struct RegisteredClass {
  std::string class_id;
  std::string library_path;
};

// The class that id (a programmatic or class identifier) names in the store, with the path
// of its library; none when the store does not know it.
std::optional<RegisteredClass> FindRegisteredClass(platform::RegistryApi& api, std::string_view id);

}  // namespace automation
