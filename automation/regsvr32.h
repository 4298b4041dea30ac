// regsvr32, the registration tool: `regsvr32 [/u] [/s] FILE` loads the component library
// FILE, calls its registration (or with /u its unregistration) and tells the user the
// outcome in a message box, unless /s. The registrar addresses a library as
// "<folder>\<file>", so the last "\" stands for the folder separator when FILE does not
// exist as written. A failed call is shown with its code and, where the library keeps
// one, the description of the failure.
#pragma once

#include <string>
#include <vector>

namespace automation {

// Exit statuses, as the original tool numbers them.
inline constexpr int kRegsvrOk = 0;
inline constexpr int kRegsvrBadArguments = 1;
inline constexpr int kRegsvrLoadFailed = 3;
inline constexpr int kRegsvrNoEntryPoint = 4;
inline constexpr int kRegsvrCallFailed = 5;

// The optional export of a component library that gives the description of its last
// failed registration or unregistration (empty or null when it has none):
// extern "C" const char* DllLastErrorDescription().
inline constexpr char kDescriptionEntry[] = "DllLastErrorDescription";

// Runs the tool over its arguments (without the program name); messages go through
// vb::MsgBox. Returns the exit status.
int Regsvr32(const std::vector<std::string>& args);

}  // namespace automation
