// CL_IND_WORDS: the front end over the Indian word engine, and its class registration.
#include "words_indian/cl_ind_words.h"

#include <utility>

#include "converter/messages.h"
#include "words_indian/indian_words.h"

namespace words_indian {

CL_IND_WORDS::CL_IND_WORDS(std::shared_ptr<host::ApplicationCache> application,
                           automation::Machine machine)
    : Converter(std::move(application), std::move(machine)) {}

void CL_IND_WORDS::vek() { Run(); }

void CL_IND_WORDS::amt_words(const std::string& ch_amt, std::string& in_words,
                             const std::string& unt) {
  words_indian::amt_words(tables, WRDS, ch_amt, in_words, unt);
}

void CL_IND_WORDS::INIT_ARR() { words_indian::INIT_ARR(tables); }

void CL_IND_WORDS::CallAmtWords(const std::string& ch_amt, std::string& in_words) {
  amt_words(ch_amt, in_words, std::string(converter::kPlaceholder));
}

const automation::ClassInfo& IndWordsClass() {
  static const automation::ClassInfo info{
      .prog_id = kIndWordsProgId,
      .class_id = "{6F1B2C4E-8A37-4D95-B1E2-3C7A9D0E5F41}",
      .default_interface = "_CL_IND_WORDS",
      .type_library = "PRJ_IND_WORDS",
      .interface_id = "{6F1B2C4E-8A37-4D95-B1E2-3C7A9D0E5F42}",
      .type_library_id = "{6F1B2C4E-8A37-4D95-B1E2-3C7A9D0E5F43}",
  };
  return info;
}

std::shared_ptr<host::ApplicationCache> NewIndWordsApplicationCache(
    host::ApplicationSource source) {
  return host::NewApplicationCache(host::Keeping::kPerThread, std::move(source));
}

std::shared_ptr<_CL_IND_WORDS> NewIndWords(std::shared_ptr<host::ApplicationCache> application,
                                           automation::Machine machine) {
  return std::make_shared<CL_IND_WORDS>(std::move(application), std::move(machine));
}

std::shared_ptr<converter::ComponentApplications> NewIndWordsApplications() {
  return std::make_shared<converter::ComponentApplications>(NewIndWordsApplicationCache);
}

std::shared_ptr<_CL_IND_WORDS> NewIndWords(converter::ComponentApplications& applications,
                                           const automation::Machine& machine) {
  return NewIndWords(applications.For(machine), machine);
}

void RegisterClass() {
  automation::RegisterClassFactory(IndWordsClass(), [applications = NewIndWordsApplications()](
                                                        const automation::Machine& machine) {
    return NewIndWords(*applications, machine);
  });
}

}  // namespace words_indian
