// What a converter run ended with, for a program that must tell its own caller (a command
// line's exit status, a message). The run itself returns nothing and writes into the
// document what its steps write, whichever way it ends; this only records which way that
// was. A converter object offers it as a second interface beside the class's own, found
// with automation::QueryInterface, so the class's interface stays as the template knows it.
#pragma once

#include <string>

#include "automation/object.h"

namespace converter {

struct RunOutcome {
  // How the run ended.
  enum class Ending {
    kWords,        // the words were written where the document marks their place
    kGateRefused,  // the gate refused the system (step 1); the document is untouched
    kNoPlace,      // no marker and no bookmark with partners: the note of step 7 was added
    kErrorReport,  // an error ended the run; its report was written at the selection
  };
  Ending ending = Ending::kWords;
  std::string error;  // kErrorReport: the error's description, as the report wrote it
  // The partner bookmarks: none written, or one left as it was because it overlaps the
  // figures (the message of step 18, or PartnerOverlapsMessage).
  bool partner_left = false;
  std::string selected;       // the selected text the amount was read from (step 3)
  bool no_figures = false;    // it has no figures in front and reads as 0
  bool other_digits = false;  // it holds digits of another script than 0 to 9
};

// The outcome of the last run of a converter object.
class RunReport : public virtual automation::Object {
 public:
  ~RunReport() override;
  // The outcome of the object's last vek (veki); the outcome of no run (kWords, nothing
  // else) before the first.
  virtual RunOutcome LastRunOutcome() const = 0;
};

}  // namespace converter
