// The component classes made creatable: registered, else from the program's folder.
#include "automation/creatable_classes.h"

#include "automation/registration.h"

namespace automation {

std::vector<CreatableClass> MakeClassesCreatable(platform::RegistryApi& registry,
                                                 const std::vector<ComponentFile>& components,
                                                 const std::string& folder) {
  std::vector<CreatableClass> creatable;
  for (const ComponentFile& component : components) {
    const ClassInfo& info = component.info;
    if (auto registered = FindRegisteredClass(registry, info.prog_id)) {
      RevokeClassFactory(info.prog_id);
      creatable.push_back({info.prog_id, registered->library_path, true});
      continue;
    }
    const std::string path = folder + "/" + component.file;
    RegisterClassFactory(info, [path, class_id = info.class_id](const Machine& machine) {
      return CreateObjectFromLibrary(machine, path, class_id);
    });
    creatable.push_back({info.prog_id, path, false});
  }
  return creatable;
}

}  // namespace automation
