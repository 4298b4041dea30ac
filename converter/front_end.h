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

#include "automation/machine.h"
#include "automation/os_guard_interface.h"
#include "converter/run_report.h"
#include "host/application_cache.h"
#include "host/document_host.h"
#include "vb/integer.h"
#include "words_common/word_tables.h"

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
  // `application` is the cache of the component the object belongs to; `machine` is the one
  // it was made on, on which the run creates the gate.
  FrontEnd(std::shared_ptr<host::ApplicationCache> application, automation::Machine machine);

  // The run (vek, veki), in these steps, which the code of the run names by number:
  //   1. The gate: REGFUNS created on the object's machine when empty, OS_ALLOW asked; any
  //      result but 0 ends the run after the refusal message.
  //   2. STAGE "BEGIN" and PLC_MODE 0; from here every error ends the run in the error
  //      report, which writes it at the selection.
  //   3. The amount: the selected text, read by its value and written back as figures.
  //   4. The default unit texts and letter case.
  //   5. Check_params: a marker or block adds 1 to PLC_MODE.
  //   6. CHK_BKMRK: a bookmark with a partner adds 3.
  //   7. PLC_MODE 0: the note that there is no place is added to the selection; the end.
  //   8. INIT_ARR.
  //   9. "UNIT2", when the workbook has it, replaces the hundredths unit.
  //  10. amt_words with the amount, the words' text and the placeholder "**".
  //  11. "UNIT1", when the workbook has it, replaces the unit in front.
  //  12. WRDS: the words and "  Only".
  //  13. "KCASE", trimmed, when the workbook has it, replaces the letter case.
  //  14. to 16. The letter case of WRDS, then the hundredths unit for every "**", then the
  //      unit in front and a blank (FinishWords).
  //  17. PLC_MODE 1 or 4: the words replace the marked place, and the user's selection is
  //      selected again.
  //  18. PLC_MODE 2 or more: FXBKMRK, and the message when it wrote nothing.
  //  19. The end.
  // Raises only when the gate cannot be created or fails, or when the error report itself
  // fails. Records how it ended in last_outcome_, without changing what it writes.
  void Run();

  // INIT_ARR: fills `tables` (step 8).
  virtual void INIT_ARR() = 0;
  // Calls the class's amt_words with the amount text, the text that receives the words and
  // the placeholder "**" (step 10).
  virtual void CallAmtWords(const std::string& ch_amt, std::string& in_words) = 0;
  // The host's application object, from the component's cache: obtained on first use and
  // kept as the component keeps it (per thread for CL_IND_WORDS, for the whole component
  // for INTL_WORDS).
  host::Application& Application() { return application_->Get(); }

  // The public properties.
  std::shared_ptr<automation::_OS_GUARD> REGFUNS;  // the gate; created by the run when empty
  std::string sect;                                // kept for the caller only
  std::shared_ptr<host::Document> this_wkbook;     // whose variables are read and written
  std::shared_ptr<host::Document> WKBOOK;          // kept for the caller only

  vb::Integer PLC_MODE;             // 0 nowhere, 1 the marked place, 3 the bookmarks, 4 both
  std::string WRDS;                 // the words: bare from amt_words, then finished by the run
  words_common::WordTables tables;  // ONES_ARR and TENS_ARR
  std::string UNIT1_TXT;            // put in front of the words
  std::string UNIT2_TXT;            // replaces every "**"
  std::string KCASE_TXT;            // the letter-case keyword
  std::string STAGE;                // named by the error report
  std::shared_ptr<host::Range> MARK_RNG;  // the marker or block that receives the words

  RunOutcome last_outcome_;  // how the last run ended, for RunReport

 private:
  // Steps 3 to 18 of the run, the part under the error report.
  void Convert();
  // Sets the text of the selection of this moment to its text, "..ERROR...", STAGE, "..."
  // and the description.
  void ReportError(const std::string& description);
  // The value of a document variable of this_wkbook.
  std::string VariableValue(std::string_view name);
  // this_wkbook, or 91 when it is not set.
  host::Document& Workbook();

  std::shared_ptr<host::ApplicationCache> application_;
  automation::Machine machine_;
};

}  // namespace converter
