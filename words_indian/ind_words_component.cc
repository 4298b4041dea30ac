// The IND_WORDS component library ("IND_WORDS.dll"): registration, unregistration and the
// class factory of CL_IND_WORDS, as the registrar's regsvr32 and the template's object
// creation find them, and the component's one application cache, kept per thread, which
// every object of the library shares.
#include <memory>

#include "automation/component_exports.h"
#include "words_indian/cl_ind_words.h"

namespace {

std::shared_ptr<automation::Object> Make() {
  static const auto application = words_indian::NewIndWordsApplicationCache();
  return words_indian::NewIndWords(application);
}

}  // namespace

ORVEL_COMPONENT_EXPORTS(words_indian::IndWordsClass(), Make)
