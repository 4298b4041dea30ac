// An X server of the test's own (Xvfb) on a display number it chooses itself, so that tests
// running at the same time never share one.
#pragma once

#include <sys/types.h>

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

}  // namespace office::testing
