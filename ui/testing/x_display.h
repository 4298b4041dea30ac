// Real windows for tests: an X server of the test's own (Xvfb), programs started on it,
// xdotool driving them as a user's keyboard and mouse would, and the window's pixels as
// the server holds them. Nothing here is used by the programs themselves.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ui::testing {

// The pixels of a window as the X server shows them, 0xRRGGBB each, row by row.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// A rectangle in pixels of a window.
struct Box {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// Where a frame's border runs in the pixels: the last row of its top border and the first
// of its bottom border (-1 where none was found). A border row differs from the window's
// background (read just left of the frame) over the whole right half of the frame.
struct FrameBorder {
  int top_last = -1;
  int bottom_first = -1;
};
FrameBorder FindFrameBorder(const Screenshot& shot, const Box& frame);

// A program started on the display, in a process group of its own; ended with its group
// when the value goes unless it has ended already.
class Program {
 public:
  Program(pid_t pid) : pid_(pid) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program();

  // Waits up to `limit` for the program to end; its exit status, or -1 when it did not
  // end in time or ended by a signal.
  int Wait(std::chrono::milliseconds limit);

 private:
  pid_t pid_;
  bool ended_ = false;
};

// An Xvfb server on a display number it chose itself, ended with the value.
class XDisplay {
 public:
  // Starts the server, 1280 x 1024 pixels at 24 bits. Raises std::runtime_error when it
  // cannot be started.
  XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;
  ~XDisplay();

  // ":N".
  const std::string& name() const { return name_; }

  // Starts a program on this display on Qt's X11 platform, with `environment` added to
  // the test's own.
  Program Start(const std::vector<std::string>& argv,
                const std::map<std::string, std::string>& environment = {}) const;

  // Runs xdotool with these arguments and gives its standard output; raises
  // std::runtime_error when it fails.
  std::string Xdotool(const std::vector<std::string>& args) const;

  // The visible windows whose title is exactly `title`, waiting up to `limit` for at
  // least `count` of them.
  std::vector<std::string> WaitForWindows(const std::string& title, std::size_t count,
                                          std::chrono::milliseconds limit) const;

  // The window's pixels once two grabs a little apart agree (it has finished painting).
  Screenshot Grab(const std::string& window) const;

  // Moves the pointer to x, y of the window and presses the first button there, then
  // releases it far outside: the control there takes the focus but is not clicked.
  void FocusByPressing(const std::string& window, int x, int y) const;
  // A click of the first button at x, y of the window.
  void Click(const std::string& window, int x, int y) const;
  // Gives the window the keyboard focus and types the key (an X key name, "Return").
  void Key(const std::string& window, const std::string& key) const;

 private:
  pid_t server_ = -1;
  std::string name_;
};

}  // namespace ui::testing
