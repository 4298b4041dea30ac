// OS_GUARD, the class of the OS gate component (type library "Proj_REGFUNS_1", interface
// _OS_GUARD): OS_ALLOW decides whether the add-in may run on the system at hand, from the
// platform and version of the system-information control on the hidden form FRM_DUMMY and,
// for version 6 only, the product name in the registry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "automation/machine.h"
#include "automation/object.h"
#include "automation/os_guard_interface.h"
#include "os_guard/frm_dummy.h"
#include "platform/registry_api.h"

namespace os_guard {

inline constexpr const char* kOsGuardClassId = "{6F1D2A4B-3C5E-4B7A-9D21-0E5F8C3A7B41}";
inline constexpr const char* kOsGuardInterfaceId = "{6F1D2A4C-3C5E-4B7A-9D21-0E5F8C3A7B41}";
inline constexpr const char* kOsGuardTypeLibraryId = "{6F1D2A4D-3C5E-4B7A-9D21-0E5F8C3A7B41}";

// prog id "Proj_REGFUNS_1.OS_GUARD", interface "_OS_GUARD", type library "Proj_REGFUNS_1",
// and the identifiers above.
automation::ClassInfo OsGuardClassInfo();

// Makes the class creatable in this process (automation::CreateObject) with objects made
// as NewOsGuard makes them.
void RegisterClass();

class OS_GUARD final : public automation::_OS_GUARD {
 public:
  // An object over a form slot and registry calls of the caller's choosing.
  OS_GUARD(std::shared_ptr<FormSlot> form, std::shared_ptr<platform::RegistryApi> registry);

  // 0 allowed (NT family 5.01 or 6.01, or 6 with "VISTA" in its product name, any case);
  // after one message naming platform and version: 3 version 6 without Vista, 4 any other
  // NT version, 5 not the NT family. Raises what reading the control raises, showing
  // nothing.
  std::int16_t OS_ALLOW() override;

 private:
  friend struct OsGuardTestAccess;

  // "OS Name : " and the product name as READ_HKLM_STR gives it.
  std::string GET_OS_NAME();
  // The text value value_name of sub_key below root, read through a 255-byte buffer; an
  // empty text for a value of another type; otherwise one of the failure texts "Error:
  // Failed while openning", "Error : Cannot read the registry", "Error: Sorry cannot
  // extract the data".
  std::string READ_HKLM_STR(const platform::HKEY& root, const std::string& sub_key,
                            const std::string& value_name);

  std::shared_ptr<FormSlot> form_;
  std::shared_ptr<platform::RegistryApi> registry_;
};

// An object of the component on `machine`: the thread's form slot of the component for the
// machine's profile (ComponentFormSlot), and the machine's registry calls.
std::shared_ptr<OS_GUARD> NewOsGuard(const automation::Machine& machine);

}  // namespace os_guard
