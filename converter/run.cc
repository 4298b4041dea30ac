// The run of a converter, in the steps that FrontEnd::Run lists, and its error report.
#include <string>

#include "converter/amount.h"
#include "converter/finish.h"
#include "converter/front_end.h"
#include "converter/gate.h"
#include "converter/messages.h"
#include "converter/run_report.h"
#include "vb/error.h"
#include "vb/msgbox.h"

namespace converter {

FrontEnd::FrontEnd(std::shared_ptr<host::ApplicationCache> application, automation::Machine machine)
    : application_(std::move(application)), machine_(std::move(machine)) {}

FrontEnd::~FrontEnd() = default;

RunReport::~RunReport() = default;

void FrontEnd::Run() {
  last_outcome_ = {};
  // Step 1, before the error report is in force: a gate that cannot be created or fails
  // goes to the caller.
  if (!REGFUNS) REGFUNS = NewGate(machine_);
  if (REGFUNS->OS_ALLOW() != 0) {
    last_outcome_.ending = RunOutcome::Ending::kGateRefused;
    vb::MsgBox(kInvalidOsMessage);
    return;
  }
  // Step 2.
  STAGE = kStageBegin;
  PLC_MODE = 0;
  try {
    Convert();
  } catch (const vb::Error& error) {
    last_outcome_.ending = RunOutcome::Ending::kErrorReport;
    last_outcome_.error = error.description();
    ReportError(error.description());
  }
}

void FrontEnd::Convert() {
  // Step 3: the amount, read from the selection, which stays as it is.
  const std::string selected = Application().Selection()->Range()->Text();
  const std::string amount = AmountText(selected);
  last_outcome_.selected = selected;
  last_outcome_.no_figures = !HasFiguresInFront(selected);
  last_outcome_.other_digits = HoldsOtherDigits(selected);
  // Step 4.
  UNIT1_TXT = kDefaultUnit1;
  UNIT2_TXT = kDefaultUnit2;
  KCASE_TXT = kDefaultCase;
  // Steps 5 and 6: where the words go.
  if (Check_params() != -1) PLC_MODE += 1;
  if (CHK_BKMRK() == 0) PLC_MODE += 3;
  // Step 7.
  if (PLC_MODE == 0) {
    last_outcome_.ending = RunOutcome::Ending::kNoPlace;
    const auto selection = Application().Selection();
    selection->SetText(selection->Text() + std::string(kNoPlaceNote));
    return;
  }
  // Steps 8 to 16, in this order: "UNIT2" before the engine, "UNIT1" after it, "KCASE"
  // after "  Only"; the case before the units, so the units keep their own letters.
  INIT_ARR();
  if (V_EXISTS(std::string(kUnit2Variable)) > 0) UNIT2_TXT = VariableValue(kUnit2Variable);
  std::string in_words;
  CallAmtWords(amount, in_words);
  if (V_EXISTS(std::string(kUnit1Variable)) > 0) UNIT1_TXT = VariableValue(kUnit1Variable);
  WRDS = in_words + std::string(kOnly);
  if (V_EXISTS(std::string(kCaseVariable)) > 0)
    KCASE_TXT = CaseKeyword(VariableValue(kCaseVariable));
  // Steps 14 to 16 in one pass from the bare words, into the buffer WRDS already has.
  FinishBareWords(in_words, UNIT1_TXT, UNIT2_TXT, KCASE_TXT, WRDS);
  // Step 17: the marked place, then the user's selection again; the remembered range
  // follows the edit.
  if (PLC_MODE == 1 || PLC_MODE == 4) {
    const auto remembered = Application().Selection()->Range();
    MARK_RNG->Select();
    Application().Selection()->Delete();
    Application().Selection()->InsertAfter(WRDS);
    remembered->Select();
  }
  // Step 18.
  if (PLC_MODE >= 2 && FXBKMRK() < 1) {
    last_outcome_.partner_left = true;
    vb::MsgBox(kBookmarksFailedMessage);
  }
}

void FrontEnd::ReportError(const std::string& description) {
  const auto selection = Application().Selection();
  selection->SetText(selection->Text() + std::string(kErrorLead) + STAGE +
                     std::string(kErrorStageEnd) + description);
}

std::string FrontEnd::VariableValue(std::string_view name) {
  return Workbook().Variables()->Item(name)->Value();
}

host::Document& FrontEnd::Workbook() {
  if (!this_wkbook) throw vb::object_not_set();
  return *this_wkbook;
}

}  // namespace converter
