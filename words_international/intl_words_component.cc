// The INTL_WORDS component library ("INTL_WORDS.dll"): registration, unregistration and the
// class factory of INTL_WORDS, as the registrar's regsvr32 and the template's object
// creation find them, and the component's one application cache, one application for the
// whole component, which every object of the library shares.
#include <memory>

#include "automation/component_exports.h"
#include "host/document_host.h"
#include "platform/default_registry.h"
#include "words_international/intl_words.h"

namespace {

// An object on the machine its creator hands over. The application is the one the
// hosting program installed (host::SetApplication), as the loader hands nothing else.
std::shared_ptr<automation::Object> Make(const automation::Machine& machine) {
  static const auto application =
      words_international::NewIntlWordsApplicationCache(host::GetApplication);
  return words_international::NewIntlWords(application, machine);
}

}  // namespace

// Registration writes the machine's registry store, as regsvr32 hands nothing over.
ORVEL_COMPONENT_EXPORTS(words_international::IntlWordsClass(), Make,
                        platform::DefaultRegistryStore())
