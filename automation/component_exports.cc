// The exports of a component library: registration with the library's own path,
// unregistration, the class factory, and why the last registration failed.
#include "automation/component_exports.h"

#include <dlfcn.h>

#include <filesystem>
#include <utility>

#include "automation/registration.h"
#include "vb/error.h"
#include "vb/msgbox.h"

namespace automation {

std::string LibraryPathOf(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
    throw vb::file_not_found("Cannot find the component library's own file");
  }
  std::error_code ec;
  auto path = std::filesystem::canonical(info.dli_fname, ec);
  return ec ? std::string(info.dli_fname) : path.string();
}

namespace {

// The failure description of this thread's last registration or unregistration.
thread_local std::string failure_description;

// Runs a registration step: kS_OK, or kSELFREG_E_CLASS with the failure's description kept.
template <class Step>
std::int32_t Reported(Step&& step) {
  failure_description.clear();
  try {
    step();
    return kS_OK;
  } catch (const std::exception& failure) {
    failure_description = failure.what();
    return kSELFREG_E_CLASS;
  }
}

}  // namespace

std::int32_t RegisterComponent(platform::RegistryStore& store, const ClassInfo& info,
                               const void* self) {
  return Reported([&] { RegisterClassInStore(store, info, LibraryPathOf(self)); });
}

std::int32_t UnregisterComponent(platform::RegistryStore& store, const ClassInfo& info) {
  return Reported([&] { UnregisterClassFromStore(store, info); });
}

const char* ComponentFailureDescription() { return failure_description.c_str(); }

std::int32_t GetComponentClassObject(const ClassInfo& info, ClassFactory make, const char* class_id,
                                     ClassFactory* factory) {
  if (class_id == nullptr || factory == nullptr || info.class_id != class_id) {
    return kCLASS_E_CLASSNOTAVAILABLE;
  }
  *factory = std::move(make);
  return kS_OK;
}

}  // namespace automation
