// INTL_WORDS, the international-numbering converter class, with its default interface
// _INTL_WORDS: the shared front end of converter/ over the international word engine. The
// template's macro creates it by its programmatic identifier, sets this_wkbook and calls
// veki. The component keeps one host application object for all its objects made on one
// host's machine, from its first use, in the cache that they share: the application is the
// one that host hands with the machine.
#pragma once

#include <memory>
#include <string>

#include "automation/object.h"
#include "automation/os_guard_interface.h"
#include "converter/converter.h"
#include "converter/hosted_application.h"
#include "host/application_cache.h"
#include "host/document_host.h"
#include "vb/integer.h"
#include "vb/variant.h"

namespace words_international {

inline constexpr const char* kIntlWordsProgId = "Proj_INTL_WORDS.INTL_WORDS";

// _INTL_WORDS, members in the order of the class's interface. Members raise vb::Error as
// converter/front_end.h says; veki raises only when the gate cannot be created or fails, or
// when its error report cannot be written.
class _INTL_WORDS : public virtual automation::Object {  // NOLINT: the interface's own name
 public:
  virtual std::shared_ptr<automation::_OS_GUARD> get_REGFUNS() = 0;
  virtual void putref_REGFUNS(std::shared_ptr<automation::_OS_GUARD> value) = 0;
  virtual std::string get_sect() = 0;
  virtual void put_sect(std::string value) = 0;
  virtual std::shared_ptr<host::Document> get_this_wkbook() = 0;
  virtual void putref_this_wkbook(std::shared_ptr<host::Document> value) = 0;
  virtual std::shared_ptr<host::Document> get_WKBOOK() = 0;
  virtual void putref_WKBOOK(std::shared_ptr<host::Document> value) = 0;
  // The run: the selected amount in words, written where the document marks its place.
  virtual void veki() = 0;
  // Fills the object's word tables.
  virtual void INIT_ARR() = 0;
  // The international words of ch_amt into in_words, "and", UNT as text and the
  // hundredths behind them, on the object's word tables.
  virtual void amt_words(const std::string& ch_amt, std::string& in_words,
                         const vb::Variant& UNT) = 0;
  // The words of a group of up to three digits; shows its own message on a failure.
  virtual std::string HUNDREDS(const std::string& RUPE) = 0;
  virtual vb::Integer Check_params() = 0;
  virtual void SPLIT_PARAMS(const std::string& INS) = 0;
  virtual void test() = 0;
  virtual vb::Integer V_EXISTS(const std::string& VNAME) = 0;
  virtual vb::Integer CHK_BKMRK() = 0;
  virtual vb::Integer FXBKMRK() = 0;
};

// The class. Not final: a test derives from it to break one member and see the run report
// the failure.
class INTL_WORDS : public converter::Converter<_INTL_WORDS> {
 public:
  // An object of the component whose application cache is `application`, made on `machine`.
  INTL_WORDS(std::shared_ptr<host::ApplicationCache> application, automation::Machine machine);

  void veki() override;
  void INIT_ARR() override;
  void amt_words(const std::string& ch_amt, std::string& in_words, const vb::Variant& UNT) override;
  std::string HUNDREDS(const std::string& RUPE) override;

 protected:
  void CallAmtWords(const std::string& ch_amt, std::string& in_words) override;
};

// The class's identity: "Proj_INTL_WORDS.INTL_WORDS", "_INTL_WORDS", "Proj_INTL_WORDS".
const automation::ClassInfo& IntlWordsClass();

// A new application cache as the component keeps it: one application for the whole
// component, from `source`.
std::shared_ptr<host::ApplicationCache> NewIntlWordsApplicationCache(
    host::ApplicationSource source);

// A new INTL_WORDS object with empty fields, of the component whose cache is `application`,
// made on `machine`, where its run creates the gate.
std::shared_ptr<_INTL_WORDS> NewIntlWords(std::shared_ptr<host::ApplicationCache> application,
                                          automation::Machine machine);

// The application caches of a component of this class: one per host, each keeping one
// application for the whole component.
std::shared_ptr<converter::ComponentApplications> NewIntlWordsApplications();

// A new INTL_WORDS object with empty fields, of the component whose caches are
// `applications`, made on `machine`, whose application it works in.
std::shared_ptr<_INTL_WORDS> NewIntlWords(converter::ComponentApplications& applications,
                                          const automation::Machine& machine);

// Makes INTL_WORDS creatable in this process through automation::CreateObject, as a
// component of its own: its objects are made on the machine they are created on and work
// in the application that machine hands.
void RegisterClass();

}  // namespace words_international
