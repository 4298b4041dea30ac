// The three component classes that a program hosting the converters makes creatable
// (CL_IND_WORDS, INTL_WORDS and the gate OS_GUARD), each with the name of the component file
// that holds it, written once for the command line and the office extension alike.
#pragma once

#include <string>
#include <vector>

#include "automation/creatable_classes.h"
#include "platform/registry_api.h"

namespace components {

// IND_WORDS.dll, INTL_WORDS.dll and OS_GUARD.dll with their classes, in that order.
const std::vector<automation::ComponentFile>& ComponentFiles();

// Makes the three classes creatable by class: a class that `registry` registers is created
// from the file registered there, any other from its file in `folder`. Answers where each
// class is created from, in the order of ComponentFiles().
std::vector<automation::CreatableClass> MakeComponentsCreatable(platform::RegistryApi& registry,
                                                                const std::string& folder);

}  // namespace components
