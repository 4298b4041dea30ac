// The INTL_WORDS component library ("INTL_WORDS.dll"): registration, unregistration and the
// class factory of INTL_WORDS, as the registrar's regsvr32 and the template's object
// creation find them, and the component's one application cache, one application for the
// whole component, which every object of the library shares.
#include <memory>

#include "automation/component_exports.h"
#include "words_international/intl_words.h"

namespace {

std::shared_ptr<automation::Object> Make() {
  static const auto application = words_international::NewIntlWordsApplicationCache();
  return words_international::NewIntlWords(application);
}

}  // namespace

ORVEL_COMPONENT_EXPORTS(words_international::IntlWordsClass(), Make)
