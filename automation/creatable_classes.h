// Making the component classes creatable by a program that hosts them (the command line,
// the office extension): a class the registry store has registered is created from the
// library the store names, any other from the program's own folder.
#pragma once

#include <string>
#include <vector>

#include "automation/object.h"
#include "platform/registry_api.h"

namespace automation {

// A component class and the name of the library file that holds it ("IND_WORDS.dll").
struct ComponentFile {
  ClassInfo info;
  std::string file;
};

// Where a class will be created from.
struct CreatableClass {
  std::string prog_id;
  std::string library;  // the store's path when registered, else folder/file
  bool registered = false;
};

// For each component: when the store registers its class, a factory this process set for
// the class before is revoked, so the store's library is used; otherwise a factory of the
// process creates it from `folder`/file. Answers where each class is created from, in
// the components' order.
std::vector<CreatableClass> MakeClassesCreatable(platform::RegistryApi& registry,
                                                 const std::vector<ComponentFile>& components,
                                                 const std::string& folder);

}  // namespace automation
