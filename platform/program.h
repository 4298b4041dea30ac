// The running program's own folder and the processing of pending window messages, as the
// two desktop programs use them.
#pragma once

#include <string>

namespace platform {

// The folder of the running program's executable file, without a final separator.
// Raises vb::Error when it cannot be found.
std::string ProgramFolder();

// Lets the window system process the messages that are waiting (DoEvents), once.
class MessagePump {
 public:
  MessagePump() = default;
  MessagePump(const MessagePump&) = delete;
  MessagePump& operator=(const MessagePump&) = delete;
  virtual ~MessagePump();

  virtual void DoEvents() = 0;
};

// A pump for programs without a window system: there is nothing to process.
class NoWindowPump final : public MessagePump {
 public:
  void DoEvents() override {}
};

}  // namespace platform
