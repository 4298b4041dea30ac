// A window manager on a test's own X display (Openbox, with a configuration of the test's own),
// so that windows get the title bar and the frame a user's desktop gives them.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace office::testing {

class WindowManager {
 public:
  // Starts Openbox on the display, reading only the configuration written into `folder`
  // (Openbox's Clearlooks theme; icon, title, iconify, maximize and close on each title bar;
  // Alt+F4 closes a window), and waits until it manages the screen; throws when it cannot.
  WindowManager(const std::string& display, const std::filesystem::path& folder);
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  // Ends it.
  ~WindowManager();

 private:
  pid_t pid_ = -1;
};

}  // namespace office::testing
