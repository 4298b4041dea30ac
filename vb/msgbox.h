// The runtime's modal message box (MsgBox). Every message of the system, in the converters,
// the gate and the two programs, goes through the message box installed for the process:
// a window in the programs, the terminal in `orvel`, a scripted answerer in tests.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vb {

enum class MsgBoxButtons { kOkOnly, kOkCancel };
enum class MsgBoxResult { kOk, kCancel };

struct MsgBoxRequest {
  std::string prompt;
  MsgBoxButtons buttons = MsgBoxButtons::kOkOnly;
  std::optional<std::string> title;  // empty: the default title of the program or component
};

class MessageBox {
 public:
  MessageBox() = default;
  MessageBox(const MessageBox&) = delete;
  MessageBox& operator=(const MessageBox&) = delete;
  virtual ~MessageBox();

  // Shows the request modally and returns the button chosen. May raise vb::Error when no
  // box can be shown.
  virtual MsgBoxResult Show(const MsgBoxRequest& request) = 0;
};

// Shows a message through the message box installed for the process. With none installed,
// the prompt goes to standard error and the answer is OK.
MsgBoxResult MsgBox(std::string_view prompt, MsgBoxButtons buttons = MsgBoxButtons::kOkOnly,
                    std::optional<std::string_view> title = std::nullopt);

// Installs the process's message box and returns the one it replaces (possibly null).
std::shared_ptr<MessageBox> SetMessageBox(std::shared_ptr<MessageBox> box);

// Installs a message box for the life of the guard, then puts the previous one back.
class ScopedMessageBox {
 public:
  explicit ScopedMessageBox(std::shared_ptr<MessageBox> box);
  ScopedMessageBox(const ScopedMessageBox&) = delete;
  ScopedMessageBox& operator=(const ScopedMessageBox&) = delete;
  ~ScopedMessageBox();

 private:
  std::shared_ptr<MessageBox> previous_;
};

// Answers from a script and records every request with the answer given. When the script
// is used up, an OK-only box is answered OK and an OK/Cancel box gets the default answer.
// Ordinary library code: tests, `orvel run` and demos use it alike.
class ScriptedMessageBox final : public MessageBox {
 public:
  struct Record {
    MsgBoxRequest request;
    MsgBoxResult answer;
  };

  explicit ScriptedMessageBox(MsgBoxResult default_answer = MsgBoxResult::kOk);

  // Queues the answer for the next OK/Cancel request.
  void Answer(MsgBoxResult answer);

  MsgBoxResult Show(const MsgBoxRequest& request) override;

  const std::vector<Record>& records() const { return records_; }
  // The prompts shown so far, in order.
  std::vector<std::string> prompts() const;

 private:
  MsgBoxResult default_answer_;
  std::deque<MsgBoxResult> script_;
  std::vector<Record> records_;
};

}  // namespace vb
