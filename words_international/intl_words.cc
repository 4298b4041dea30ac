// INTL_WORDS: the front end over the international word engine, and its class registration.
#include "words_international/intl_words.h"

#include <utility>

#include "converter/messages.h"
#include "words_international/international_words.h"

namespace words_international {

INTL_WORDS::INTL_WORDS(std::shared_ptr<host::ApplicationCache> application,
                       automation::Machine machine)
    : Converter(std::move(application), std::move(machine)) {}

void INTL_WORDS::veki() { Run(); }

void INTL_WORDS::INIT_ARR() { words_international::INIT_ARR(tables); }

void INTL_WORDS::amt_words(const std::string& ch_amt, std::string& in_words,
                           const vb::Variant& UNT) {
  words_international::amt_words(tables, WRDS, ch_amt, in_words, UNT);
}

std::string INTL_WORDS::HUNDREDS(const std::string& RUPE) {
  return words_international::HUNDREDS(tables, RUPE);
}

void INTL_WORDS::CallAmtWords(const std::string& ch_amt, std::string& in_words) {
  amt_words(ch_amt, in_words, vb::Variant(std::string(converter::kPlaceholder)));
}

const automation::ClassInfo& IntlWordsClass() {
  static const automation::ClassInfo info{
      .prog_id = kIntlWordsProgId,
      .class_id = "{B83D5E21-47C6-4F0A-9E3B-1D2C6A8F7E90}",
      .default_interface = "_INTL_WORDS",
      .type_library = "Proj_INTL_WORDS",
      .interface_id = "{B83D5E21-47C6-4F0A-9E3B-1D2C6A8F7E91}",
      .type_library_id = "{B83D5E21-47C6-4F0A-9E3B-1D2C6A8F7E92}",
  };
  return info;
}

std::shared_ptr<host::ApplicationCache> NewIntlWordsApplicationCache(
    host::ApplicationSource source) {
  return host::NewApplicationCache(host::Keeping::kOnePerComponent, std::move(source));
}

std::shared_ptr<_INTL_WORDS> NewIntlWords(std::shared_ptr<host::ApplicationCache> application,
                                          automation::Machine machine) {
  return std::make_shared<INTL_WORDS>(std::move(application), std::move(machine));
}

std::shared_ptr<converter::ComponentApplications> NewIntlWordsApplications() {
  return std::make_shared<converter::ComponentApplications>(NewIntlWordsApplicationCache);
}

std::shared_ptr<_INTL_WORDS> NewIntlWords(converter::ComponentApplications& applications,
                                          const automation::Machine& machine) {
  return NewIntlWords(applications.For(machine), machine);
}

void RegisterClass() {
  automation::RegisterClassFactory(IntlWordsClass(), [applications = NewIntlWordsApplications()](
                                                         const automation::Machine& machine) {
    return NewIntlWords(*applications, machine);
  });
}

}  // namespace words_international
