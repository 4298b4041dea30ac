// Converter<Interface>: a converter class built on the shared front end. Interface is the
// class's own automation interface (_CL_IND_WORDS, _INTL_WORDS), which declares the
// members below in its own order; Converter implements the properties and forwards the
// shared members to the front end. Because a member overridden here overrides the
// interface's member and the front end's at once, the run and the members call one
// another through the interface: a class derived further (a test's fault-injecting
// wrapper, for one) is reached by the run like the interface's caller reaches it.
//
// A class derived from Converter supplies the word engine: its entry operation calling
// Run(), amt_words, INIT_ARR and CallAmtWords; the cache of its component, through which
// the front end reaches the application; and the machine the object was made on. Beside the class's
// interface, an object offers RunReport: how its last run ended.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "automation/os_guard_interface.h"
#include "converter/front_end.h"
#include "host/document_host.h"
#include "vb/integer.h"

namespace converter {

template <class Interface>
class Converter : public Interface, public RunReport, protected FrontEnd {
 public:
  RunOutcome LastRunOutcome() const override { return last_outcome_; }

  // REGFUNS: the gate, empty until the first run creates it or a caller sets one.
  std::shared_ptr<automation::_OS_GUARD> get_REGFUNS() override { return REGFUNS; }
  void putref_REGFUNS(std::shared_ptr<automation::_OS_GUARD> value) override {
    REGFUNS = std::move(value);
  }
  std::string get_sect() override { return sect; }
  void put_sect(std::string value) override { sect = std::move(value); }
  std::shared_ptr<host::Document> get_this_wkbook() override { return this_wkbook; }
  void putref_this_wkbook(std::shared_ptr<host::Document> value) override {
    this_wkbook = std::move(value);
  }
  std::shared_ptr<host::Document> get_WKBOOK() override { return WKBOOK; }
  void putref_WKBOOK(std::shared_ptr<host::Document> value) override { WKBOOK = std::move(value); }

  vb::Integer Check_params() override { return FrontEnd::Check_params(); }
  void SPLIT_PARAMS(const std::string& INS) override { FrontEnd::SPLIT_PARAMS(INS); }
  void test() override { FrontEnd::test(); }
  vb::Integer V_EXISTS(const std::string& VNAME) override { return FrontEnd::V_EXISTS(VNAME); }
  vb::Integer CHK_BKMRK() override { return FrontEnd::CHK_BKMRK(); }
  vb::Integer FXBKMRK() override { return FrontEnd::FXBKMRK(); }

 protected:
  Converter(std::shared_ptr<host::ApplicationCache> application, automation::Machine machine)
      : FrontEnd(std::move(application), std::move(machine)) {}
};

}  // namespace converter
