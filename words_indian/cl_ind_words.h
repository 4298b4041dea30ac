// CL_IND_WORDS, the Indian-numbering converter class, with its default interface
// _CL_IND_WORDS: the shared front end of converter/ over the Indian word engine. The
// template's macro creates it by its programmatic identifier, sets this_wkbook and calls
// vek. The component keeps the host's application object per thread, from its first use
// on that thread, in the cache that its objects made on one host's machine share: the
// application is the one that host hands with the machine.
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

namespace words_indian {

inline constexpr const char* kIndWordsProgId = "PRJ_IND_WORDS.CL_IND_WORDS";

// _CL_IND_WORDS, members in the order of the class's interface. Members raise vb::Error as
// converter/front_end.h says; vek raises only when the gate cannot be created or fails, or
// when its error report cannot be written.
class _CL_IND_WORDS : public virtual automation::Object {  // NOLINT: the interface's own name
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
  virtual void vek() = 0;
  // The Indian words of ch_amt into in_words, "and", unt and the hundredths behind them, on
  // the object's word tables as its last run filled them.
  virtual void amt_words(const std::string& ch_amt, std::string& in_words,
                         const std::string& unt) = 0;
  virtual vb::Integer Check_params() = 0;
  virtual void SPLIT_PARAMS(const std::string& INS) = 0;
  virtual void test() = 0;
  virtual vb::Integer V_EXISTS(const std::string& VNAME) = 0;
  virtual vb::Integer FXBKMRK() = 0;
  virtual vb::Integer CHK_BKMRK() = 0;
};

// The class. Not final: a test derives from it to break one member and see the run report
// the failure.
class CL_IND_WORDS : public converter::Converter<_CL_IND_WORDS> {
 public:
  // An object of the component whose application cache is `application`, made on `machine`.
  CL_IND_WORDS(std::shared_ptr<host::ApplicationCache> application, automation::Machine machine);

  void vek() override;
  void amt_words(const std::string& ch_amt, std::string& in_words, const std::string& unt) override;

 protected:
  void INIT_ARR() override;
  void CallAmtWords(const std::string& ch_amt, std::string& in_words) override;
};

// The class's identity: "PRJ_IND_WORDS.CL_IND_WORDS", "_CL_IND_WORDS", "PRJ_IND_WORDS".
const automation::ClassInfo& IndWordsClass();

// A new application cache as the component keeps it: per thread, from `source`.
std::shared_ptr<host::ApplicationCache> NewIndWordsApplicationCache(host::ApplicationSource source);

// A new CL_IND_WORDS object with empty fields, of the component whose cache is `application`,
// made on `machine`, where its run creates the gate.
std::shared_ptr<_CL_IND_WORDS> NewIndWords(std::shared_ptr<host::ApplicationCache> application,
                                           automation::Machine machine);

// The application caches of a component of this class: one per host, each kept per thread.
std::shared_ptr<converter::ComponentApplications> NewIndWordsApplications();

// A new CL_IND_WORDS object with empty fields, of the component whose caches are
// `applications`, made on `machine`, whose application it works in.
std::shared_ptr<_CL_IND_WORDS> NewIndWords(converter::ComponentApplications& applications,
                                           const automation::Machine& machine);

// Makes CL_IND_WORDS creatable in this process through automation::CreateObject, as a
// component of its own: its objects are made on the machine they are created on and work
// in the application that machine hands.
void RegisterClass();

}  // namespace words_indian
