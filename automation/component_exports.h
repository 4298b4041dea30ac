// What every component library exports, with C linkage so that a loader finds it by name:
// registration, unregistration, the class factory, and the description of the last failure
// of registration or unregistration on the calling thread, which the result code alone
// cannot tell (the original platform keeps it as the thread's error information). A library holding
// one class defines all four with ORVEL_COMPONENT_EXPORTS(info, factory, store) in its entry
// file, where `store` is the registry store that registration writes, called at each
// registration: the loader that calls the exports hands nothing over, so the entry chooses
// the machine's store (platform/default_registry.h). The class factory makes its objects on
// the machine that the creator hands over.
#pragma once

#include <cstdint>
#include <string>

#include "automation/object.h"
#include "platform/registry_store.h"

namespace automation {

// Result codes of the exported functions, as the original platform numbers them.
inline constexpr std::int32_t kS_OK = 0;
inline constexpr std::int32_t kSELFREG_E_CLASS = static_cast<std::int32_t>(0x80040201U);
inline constexpr std::int32_t kCLASS_E_CLASSNOTAVAILABLE = static_cast<std::int32_t>(0x80040111U);

// The library file that holds the given address (one of its own functions), made absolute.
std::string LibraryPathOf(const void* address);

// The bodies of the exports for a library that holds one class. They raise nothing: a
// failure becomes the result code, and its description the thread's failure description.
std::int32_t RegisterComponent(platform::RegistryStore& store, const ClassInfo& info,
                               const void* self);
std::int32_t UnregisterComponent(platform::RegistryStore& store, const ClassInfo& info);
// Why the last registration or unregistration on this thread failed; empty after one that
// succeeded. Valid until the thread's next call.
const char* ComponentFailureDescription();
std::int32_t GetComponentClassObject(const ClassInfo& info, ClassFactory make, const char* class_id,
                                     ClassFactory* factory);

}  // namespace automation

#define ORVEL_COMPONENT_EXPORTS(info, make, store)                                             \
  extern "C" std::int32_t DllRegisterServer() {                                                \
    return ::automation::RegisterComponent(*(store), (info),                                   \
                                           reinterpret_cast<const void*>(&DllRegisterServer)); \
  }                                                                                            \
  extern "C" std::int32_t DllUnregisterServer() {                                              \
    return ::automation::UnregisterComponent(*(store), (info));                                \
  }                                                                                            \
  extern "C" std::int32_t DllGetClassObject(const char* class_id,                              \
                                            ::automation::ClassFactory* factory) {             \
    return ::automation::GetComponentClassObject((info), (make), class_id, factory);           \
  }                                                                                            \
  extern "C" const char* DllFailureDescription() {                                             \
    return ::automation::ComponentFailureDescription();                                        \
  }
