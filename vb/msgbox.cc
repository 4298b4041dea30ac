// The process's installed message box and the scripted answerer. One box serves the whole
// process, whichever component file asks, so it lives here in the shared runtime library.
#include "vb/msgbox.h"

#include <iostream>
#include <mutex>
#include <utility>

namespace vb {

namespace {

std::mutex installed_mutex;
std::shared_ptr<MessageBox> installed_box;  // guarded by installed_mutex

}  // namespace

MessageBox::~MessageBox() = default;

MsgBoxResult MsgBox(std::string_view prompt, MsgBoxButtons buttons,
                    std::optional<std::string_view> title) {
  MsgBoxRequest request;
  request.prompt = std::string(prompt);
  request.buttons = buttons;
  if (title) request.title = std::string(*title);

  std::shared_ptr<MessageBox> box;
  {
    std::lock_guard lock(installed_mutex);
    box = installed_box;
  }
  // The box is shown outside the lock: a modal box may run code that shows another one.
  if (box) return box->Show(request);
  std::cerr << request.prompt << '\n';
  return MsgBoxResult::kOk;
}

std::shared_ptr<MessageBox> SetMessageBox(std::shared_ptr<MessageBox> box) {
  std::lock_guard lock(installed_mutex);
  std::swap(installed_box, box);
  return box;
}

ScopedMessageBox::ScopedMessageBox(std::shared_ptr<MessageBox> box)
    : previous_(SetMessageBox(std::move(box))) {}

ScopedMessageBox::~ScopedMessageBox() { SetMessageBox(std::move(previous_)); }

ScriptedMessageBox::ScriptedMessageBox(MsgBoxResult default_answer)
    : default_answer_(default_answer) {}

void ScriptedMessageBox::Answer(MsgBoxResult answer) { script_.push_back(answer); }

MsgBoxResult ScriptedMessageBox::Show(const MsgBoxRequest& request) {
  MsgBoxResult answer = MsgBoxResult::kOk;
  if (request.buttons == MsgBoxButtons::kOkCancel) {
    if (script_.empty()) {
      answer = default_answer_;
    } else {
      answer = script_.front();
      script_.pop_front();
    }
  }
  records_.push_back(Record{request, answer});
  return answer;
}

std::vector<std::string> ScriptedMessageBox::prompts() const {
  std::vector<std::string> result;
  result.reserve(records_.size());
  for (const Record& record : records_) result.push_back(record.request.prompt);
  return result;
}

}  // namespace vb
