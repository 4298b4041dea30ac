// regsvr32, the registration tool: `regsvr32 [/u] [/s] FILE` loads the component library
// FILE, calls its registration (or with /u its unregistration) and tells the user the
// outcome in a message box, unless /s; a failure is told with its code and, when the library
// gives one (DllFailureDescription), the description of what failed. The registrar
// addresses a library as "<folder>\<file>", so the last "\" stands for the folder separator
// when FILE does not exist as written. "/?", "-h" or "--help" shows the usage and does
// nothing else.
#pragma once

#include <string>
#include <vector>

#include "platform/registry_store.h"

namespace automation {

// Exit statuses, as the original tool numbers them.
inline constexpr int kRegsvrOk = 0;
inline constexpr int kRegsvrBadArguments = 1;
inline constexpr int kRegsvrLoadFailed = 3;
inline constexpr int kRegsvrNoEntryPoint = 4;
inline constexpr int kRegsvrCallFailed = 5;

// Runs the tool over its arguments (without the program name); messages go through
// vb::MsgBox. `store` is where the registration of a library file that is gone is removed
// from: the store that the libraries' own registration writes, which the program's main
// chooses. Returns the exit status.
int Regsvr32(const std::vector<std::string>& args, platform::RegistryStore& store);

}  // namespace automation
