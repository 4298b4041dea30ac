// The list of the component files and their classes.
#include "components/component_files.h"

#include "os_guard/os_guard.h"
#include "words_indian/cl_ind_words.h"
#include "words_international/intl_words.h"

namespace components {

// Holds the one table pairing each component class with its file, and hands it to the automation
// layer to make the classes creatable.
const std::vector<automation::ComponentFile>& ComponentFiles() {
  // Built on the first call and kept until the program ends, so references to the list stay valid.
  static const std::vector<automation::ComponentFile> files = {
      {words_indian::IndWordsClass(), "IND_WORDS.dll"},
      {words_international::IntlWordsClass(), "INTL_WORDS.dll"},
      {os_guard::OsGuardClassInfo(), "OS_GUARD.dll"}};
  return files;
}

std::vector<automation::CreatableClass> MakeComponentsCreatable(platform::RegistryApi& registry,
                                                                const std::string& folder) {
  return automation::MakeClassesCreatable(registry, ComponentFiles(), folder);
}

}  // namespace components
