// The three exports of a component library: registration with the library's own path,
// unregistration, and the class factory.
#include "automation/component_exports.h"

#include <dlfcn.h>

#include <filesystem>
#include <utility>

#include "automation/registration.h"
#include "platform/registry_api.h"
#include "vb/error.h"
#include "vb/msgbox.h"

namespace automation {

std::string LibraryPathOf(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
    throw vb::Error(53, "Cannot find the component library's own file");
  }
  std::error_code ec;
  auto path = std::filesystem::canonical(info.dli_fname, ec);
  return ec ? std::string(info.dli_fname) : path.string();
}

std::int32_t RegisterComponent(const ClassInfo& info, const void* self) {
  try {
    RegisterClassInStore(*platform::DefaultRegistryApi(), info, LibraryPathOf(self));
    return kS_OK;
  } catch (const std::exception&) {
    return kSELFREG_E_CLASS;
  }
}

std::int32_t UnregisterComponent(const ClassInfo& info) {
  try {
    UnregisterClassFromStore(*platform::DefaultRegistryApi(), info);
    return kS_OK;
  } catch (const std::exception&) {
    return kSELFREG_E_CLASS;
  }
}

std::int32_t GetComponentClassObject(const ClassInfo& info, ClassFactory make, const char* class_id,
                                     ClassFactory* factory) {
  if (class_id == nullptr || factory == nullptr || info.class_id != class_id) {
    return kCLASS_E_CLASSNOTAVAILABLE;
  }
  *factory = std::move(make);
  return kS_OK;
}

}  // namespace automation
