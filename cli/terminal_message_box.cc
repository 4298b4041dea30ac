// Message boxes at the terminal.
#include "cli/terminal_message_box.h"

#include <istream>
#include <ostream>
#include <string>

#include "vb/strings.h"

namespace cli {

TerminalMessageBox::TerminalMessageBox(Console& console, vb::MsgBoxResult answer)
    : console_(console), answer_(answer) {}

vb::MsgBoxResult TerminalMessageBox::Show(const vb::MsgBoxRequest& request) {
  console_.err << "[" << request.title.value_or(kDefaultCaption) << "] " << request.prompt << "\n";
  const vb::MsgBoxResult answer =
      request.buttons == vb::MsgBoxButtons::kOkCancel ? Ask() : vb::MsgBoxResult::kOk;
  records_.push_back({request, answer});
  return answer;
}

bool TerminalMessageBox::Cancelled() const {
  for (const auto& record : records_) {
    if (record.answer == vb::MsgBoxResult::kCancel) return true;
  }
  return false;
}

vb::MsgBoxResult TerminalMessageBox::Ask() {
  if (console_.terminal == nullptr) return answer_;
  for (;;) {
    console_.err << "OK or Cancel? [ok/cancel] " << std::flush;
    std::string line;
    if (!std::getline(*console_.terminal, line)) return answer_;
    const std::string word = vb::LCase(vb::Trim(line));
    if (word.empty() || word == "o" || word == "ok") return vb::MsgBoxResult::kOk;
    if (word == "c" || word == "cancel") return vb::MsgBoxResult::kCancel;
  }
}

vb::MsgBoxResult AnswerNamed(const std::string& name) {
  return name == "cancel" ? vb::MsgBoxResult::kCancel : vb::MsgBoxResult::kOk;
}

}  // namespace cli
