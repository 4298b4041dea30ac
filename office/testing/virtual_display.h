// An X server of the test's own (Xvfb) on a display number it chooses itself, so that tests
// running at the same time never share one, and its windows driven with xdotool as a user's
// keyboard drives them.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace office::testing {

class VirtualDisplay {
 public:
  // Starts Xvfb with one 1280 x 1024 screen and waits until it is ready; throws when it
  // cannot be started.
  VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  // Ends the server.
  ~VirtualDisplay();

  // ":N", the value for DISPLAY.
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// The standard output of a command line (xdotool's, mostly), its last newlines dropped;
// throws std::runtime_error when it cannot run or fails.
std::string Output(const std::string& command);

// Keys pressed on the window that has the focus, named as xdotool names them, 80 ms apart.
void Keys(const std::string& keys);

// Whether the condition holds within 30 seconds, asked every 100 ms.
bool Eventually(const std::function<bool()>& condition);

}  // namespace office::testing
