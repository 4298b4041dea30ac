// The front end that both converter classes share: the converter object's fields, the run
// (vek of CL_IND_WORDS, veki of INTL_WORDS), the parameter block (Check_params,
// SPLIT_PARAMS), bookmark placement (CHK_BKMRK, FXBKMRK) and the document variables
// (V_EXISTS, test). It knows the word engine only through two steps that a class supplies:
// filling the word tables and calling its amt_words.
//
// Every member is virtual, and the run and the members call one another only through
// these virtual members, so they reach one another as the component's own interface does
// (see converter/converter.h): a member that fails returns its error to the run like any
// other call, and the run reports it. No member handles errors of its own; every host
// operation may raise vb::Error. Counts, indexes and results are 16-bit (vb::Integer, which
// raises 6 "Overflow" past 32,767); positions in the document are 32-bit and raise
// Overflow when the arithmetic on them would pass 2,147,483,647.
#pragma once

#include <memory>
#include <string>

#include "automation/os_guard_interface.h"
#include "converter/amount.h"
#include "converter/word_tables.h"
#include "host/document_host.h"
#include "vb/integer.h"

namespace converter {

class FrontEnd {
 public:
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;
  virtual ~FrontEnd();

  // Check_params: searches the main text of the active document for the marker "!@#".
  // Returns the number of markers found minus one (-1 when there is none). With one marker
  // MARK_RNG becomes that marker; with two or more it becomes the stretch from the first
  // to the end of the second, whose inner text goes to SPLIT_PARAMS; with three or more the
  // more-than-two-markers warning follows. Without a marker nothing changes.
  virtual vb::Integer Check_params();
  // SPLIT_PARAMS: stores up to three comma-terminated parameters of a block text as the
  // document variables "UNIT1", "UNIT2", "KCASE" of this_wkbook, values untrimmed; an empty
  // or all-blank parameter leaves its variable as it was; a fourth comma shows the
  // more-than-three-parameters message and ends it. Raises 91 when this_wkbook is not set
  // and a parameter is to be stored.
  virtual void SPLIT_PARAMS(const std::string& INS);
  // test: deletes every document variable of this_wkbook. Raises 91 when it is not set.
  virtual void test();
  // V_EXISTS: the 1-based index of the first variable of this_wkbook named exactly VNAME,
  // or 0. Raises 91 when this_wkbook is not set, 6 past 32,767 variables.
  virtual vb::Integer V_EXISTS(const std::string& VNAME);
  // CHK_BKMRK: 0 when the selection holds a bookmark B (its first) and the active document
  // a partner named B followed by "_" and anything; 1 when the selection holds no
  // bookmark; 2 when B has no partner. Changes nothing.
  virtual vb::Integer CHK_BKMRK();
  // FXBKMRK: writes WRDS into every partner of the selection's first bookmark, in index
  // order, and re-creates each partner over the words. A partner that overlaps the base
  // (shares a character with it, or is an insertion point inside it) is not written: it
  // is left as it is and PartnerOverlapsMessage is shown, as writing it would overwrite
  // the figures. Returns the number written, -1 when the selection holds no bookmark. The
  // selection is left on the last partner written.
  virtual vb::Integer FXBKMRK();

 protected:
  explicit FrontEnd(Grouping grouping);

  // The run, steps 1 to 19: the gate, the amount, the placement, the words and their
  // writing. Raises only when the gate cannot be created or fails, or when the error
  // report itself fails; every other error is written into the document at the selection.
  void Run();

  // INIT_ARR: fills `tables` (step 8).
  virtual void INIT_ARR() = 0;
  // Calls the class's amt_words with the amount text, the text that receives the words and
  // the placeholder "**" (step 10).
  virtual void CallAmtWords(const std::string& ch_amt, std::string& in_words) = 0;
  // The host's application object, obtained on first use and kept (per thread for
  // CL_IND_WORDS, for the whole component for INTL_WORDS).
  virtual host::Application& Application() = 0;

  // The public properties.
  std::shared_ptr<automation::_OS_GUARD> REGFUNS;  // the gate; created by the run when empty
  std::string sect;                                // kept for the caller only
  std::shared_ptr<host::Document> this_wkbook;     // whose variables are read and written
  std::shared_ptr<host::Document> WKBOOK;          // kept for the caller only

  vb::Integer PLC_MODE;   // 0 nowhere, 1 the marked place, 3 the bookmarks, 4 both
  std::string WRDS;       // the words: bare from amt_words, then finished by the run
  WordTables tables;      // ONES_ARR and TENS_ARR
  std::string UNIT1_TXT;  // put in front of the words
  std::string UNIT2_TXT;  // replaces every "**"
  std::string KCASE_TXT;  // the letter-case keyword
  std::string STAGE;      // named by the error report
  std::shared_ptr<host::Range> MARK_RNG;  // the marker or block that receives the words

 private:
  // Steps 3 to 18, the part of the run under the error report.
  void Convert();
  // Sets the text of the selection of this moment to its text, "..ERROR...", STAGE, "..."
  // and the description.
  void ReportError(const std::string& description);
  // The value of a document variable of this_wkbook.
  std::string VariableValue(std::string_view name);
  // this_wkbook, or 91 when it is not set.
  host::Document& Workbook();

  Grouping grouping_;
};

}  // namespace converter
