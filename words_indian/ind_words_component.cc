// The IND_WORDS component library ("IND_WORDS.dll"): registration, unregistration and the
// class factory of CL_IND_WORDS, as the registrar's regsvr32 and the template's object
// creation find them, and the component's application caches, one per host, kept per
// thread, which the library's objects made on that host's machine share.
#include <memory>

#include "automation/component_exports.h"
#include "platform/default_registry.h"
#include "words_indian/cl_ind_words.h"

namespace {

// An object on the machine its creator hands over, working in the application that the
// machine hands.
std::shared_ptr<automation::Object> Make(const automation::Machine& machine) {
  static const auto applications = words_indian::NewIndWordsApplications();
  return words_indian::NewIndWords(*applications, machine);
}

}  // namespace

// Registration writes the machine's registry store, as regsvr32 hands nothing over.
ORVEL_COMPONENT_EXPORTS(words_indian::IndWordsClass(), Make, platform::DefaultRegistryStore())
