// The INTL_WORDS component library ("INTL_WORDS.dll"): registration, unregistration and the
// class factory of INTL_WORDS, as the registrar's regsvr32 and the template's object
// creation find them, and the component's application caches, one per host, each one
// application for the whole component, which the library's objects made on that host's
// machine share.
#include <memory>

#include "automation/component_exports.h"
#include "platform/default_registry.h"
#include "words_international/intl_words.h"

namespace {

// An object on the machine its creator hands over, working in the application that the
// machine hands.
std::shared_ptr<automation::Object> Make(const automation::Machine& machine) {
  static const auto applications = words_international::NewIntlWordsApplications();
  return words_international::NewIntlWords(*applications, machine);
}

}  // namespace

// Registration writes the machine's registry store, as regsvr32 hands nothing over.
ORVEL_COMPONENT_EXPORTS(words_international::IntlWordsClass(), Make,
                        platform::DefaultRegistryStore())
