// The message box of `orvel`: every box is printed on standard error as "[caption] prompt";
// a query (OK and Cancel) is asked on the terminal when there is one, and otherwise gets
// the answer given with --answer. Every box is recorded with its answer, for the
// "messages" of a saved document.
#pragma once

#include <vector>

#include "cli/command.h"
#include "vb/msgbox.h"

namespace cli {

// The caption shown for a box that has none of its own.
inline constexpr const char* kDefaultCaption = "orvel";

class TerminalMessageBox final : public vb::MessageBox {
 public:
  // `answer` answers every query when the console has no terminal, and a query whose
  // terminal input ends.
  TerminalMessageBox(Console& console, vb::MsgBoxResult answer);

  vb::MsgBoxResult Show(const vb::MsgBoxRequest& request) override;

  const std::vector<vb::ScriptedMessageBox::Record>& records() const { return records_; }
  // Whether a query was answered Cancel.
  bool Cancelled() const;

 private:
  vb::MsgBoxResult Ask();

  Console& console_;
  vb::MsgBoxResult answer_;
  std::vector<vb::ScriptedMessageBox::Record> records_;
};

// The answer named by --answer: "ok" or "cancel".
vb::MsgBoxResult AnswerNamed(const std::string& name);

}  // namespace cli
