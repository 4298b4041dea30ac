// The test's own X server, xdotool, and the window's pixels read back over xcb.
#include "ui/testing/x_display.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace ui::testing {
namespace {

using namespace std::chrono_literals;

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The test's environment with `changes` set over it.
std::vector<std::string> Environment(const std::map<std::string, std::string>& changes) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (changes.count(text.substr(0, text.find('='))) == 0) environment.push_back(text);
  }
  for (const auto& [name, value] : changes) environment.push_back(name + "=" + value);
  return environment;
}

// Starts argv[0] (looked up on PATH) in a process group of its own; `out` receives its
// standard output when it is not -1.
pid_t Spawn(std::vector<std::string> argv, const std::map<std::string, std::string>& changes,
            int out = -1) {
  std::vector<std::string> environment = Environment(changes);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, argv[0].c_str(), &actions, &attributes,
                                  Pointers(argv).data(), Pointers(environment).data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) {
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(failed));
  }
  return pid;
}

int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (ended < 0 || std::chrono::steady_clock::now() > give_up) return -2;
    std::this_thread::sleep_for(10ms);
  }
}

}  // namespace

Program::~Program() {
  if (ended_) return;
  ::kill(-pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

int Program::Wait(std::chrono::milliseconds limit) {
  const int status = WaitFor(pid_, limit);
  if (status == -2) return -1;
  ended_ = true;
  return status;
}

XDisplay::XDisplay() {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) throw std::runtime_error("no pipe for Xvfb");
  server_ = Spawn({"Xvfb", "-displayfd", std::to_string(pipe_fds[1]), "-screen", "0",
                   "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                  {});
  ::close(pipe_fds[1]);
  // Xvfb writes the number of the display it took once it accepts connections.
  std::string number;
  char c;
  while (::read(pipe_fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(pipe_fds[0]);
  if (number.empty()) {
    ::kill(-server_, SIGKILL);
    ::waitpid(server_, nullptr, 0);
    throw std::runtime_error("Xvfb did not start");
  }
  name_ = ":" + number;
}

XDisplay::~XDisplay() {
  ::kill(-server_, SIGTERM);
  if (WaitFor(server_, 5000ms) == -2) {
    ::kill(-server_, SIGKILL);
    ::waitpid(server_, nullptr, 0);
  }
}

Program XDisplay::Start(const std::vector<std::string>& argv,
                        const std::map<std::string, std::string>& environment) const {
  std::map<std::string, std::string> changes = environment;
  changes["DISPLAY"] = name_;
  changes["QT_QPA_PLATFORM"] = "xcb";
  return Program(Spawn(argv, changes));
}

std::string XDisplay::Xdotool(const std::vector<std::string>& args) const {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) throw std::runtime_error("no pipe for xdotool");
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = Spawn(argv, {{"DISPLAY", name_}}, pipe_fds[1]);
  ::close(pipe_fds[1]);
  std::string out;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);
  const int status = WaitFor(pid, 30000ms);
  if (status != 0) {
    std::string line;
    for (const auto& arg : args) line += " " + arg;
    throw std::runtime_error("xdotool" + line + " failed with status " + std::to_string(status));
  }
  return out;
}

std::vector<std::string> XDisplay::WaitForWindows(const std::string& title, std::size_t count,
                                                  std::chrono::milliseconds limit) const {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  std::vector<std::string> found;
  for (;;) {
    found.clear();
    std::string ids;
    try {
      ids = Xdotool({"search", "--onlyvisible", "--name", "."});
    } catch (const std::runtime_error&) {
      // No window at all yet.
    }
    std::istringstream lines(ids);
    for (std::string id; std::getline(lines, id);) {
      std::string name;
      try {
        name = Xdotool({"getwindowname", id});
      } catch (const std::runtime_error&) {
        continue;  // gone in between
      }
      if (!name.empty() && name.back() == '\n') name.pop_back();
      if (name == title) found.push_back(id);
    }
    if (found.size() >= count || std::chrono::steady_clock::now() > give_up) return found;
    std::this_thread::sleep_for(50ms);
  }
}

Screenshot XDisplay::Grab(const std::string& window) const {
  const auto id = static_cast<xcb_window_t>(std::stoul(window));
  xcb_connection_t* connection = xcb_connect(name_.c_str(), nullptr);
  const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> owner(connection,
                                                                             xcb_disconnect);
  if (xcb_connection_has_error(connection) != 0) throw std::runtime_error("no X connection");
  const auto grab = [&] {
    const auto geometry = std::unique_ptr<xcb_get_geometry_reply_t, void (*)(void*)>(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), std::free);
    if (!geometry) throw std::runtime_error("no window " + window);
    const auto image = std::unique_ptr<xcb_get_image_reply_t, void (*)(void*)>(
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, id, 0, 0,
                                          geometry->width, geometry->height, ~0U),
                            nullptr),
        std::free);
    if (!image || image->depth != 24) throw std::runtime_error("no image of window " + window);
    Screenshot shot;
    shot.width = geometry->width;
    shot.height = geometry->height;
    const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get()));
    const auto size = static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height);
    if (static_cast<std::size_t>(xcb_get_image_data_length(image.get())) < size * 4) {
      throw std::runtime_error("short image of window " + window);
    }
    shot.pixels.assign(data, data + size);
    for (std::uint32_t& pixel : shot.pixels) pixel &= 0xFFFFFF;
    return shot;
  };
  Screenshot last = grab();
  for (int attempt = 0; attempt < 50; ++attempt) {
    std::this_thread::sleep_for(100ms);
    Screenshot now = grab();
    if (now.width == last.width && now.height == last.height && now.pixels == last.pixels) {
      return now;
    }
    last = std::move(now);
  }
  return last;
}

void XDisplay::FocusByPressing(const std::string& window, int x, int y) const {
  Xdotool({"mousemove", "--sync", "--window", window, std::to_string(x), std::to_string(y),
           "mousedown", "1"});
  Xdotool({"mousemove", "--sync", "1270", "1015", "mouseup", "1"});
}

void XDisplay::Click(const std::string& window, int x, int y) const {
  Xdotool({"mousemove", "--sync", "--window", window, std::to_string(x), std::to_string(y), "click",
           "1"});
}

void XDisplay::Key(const std::string& window, const std::string& key) const {
  Xdotool({"windowfocus", "--sync", window});
  Xdotool({"key", "--clearmodifiers", key});
}

FrameBorder FindFrameBorder(const Screenshot& shot, const Box& frame) {
  // A column near the frame's right edge, where neither caption nor options stand, and the
  // window's own background just left of the frame.
  const int column = frame.left + frame.width - 4;
  const int outside = frame.left - 2;
  const auto border_row = [&](int y) {
    for (int x = frame.left + frame.width / 2; x < frame.left + frame.width - 3; ++x) {
      if (shot.at(x, y) == shot.at(outside, y)) return false;
    }
    return true;
  };
  FrameBorder border;
  int y = frame.top;
  while (y < frame.top + frame.height && !border_row(y)) ++y;
  while (y < frame.top + frame.height && border_row(y)) border.top_last = y++;
  for (int bottom = frame.top + frame.height - 1; bottom > border.top_last; --bottom) {
    if (shot.at(column, bottom) != shot.at(outside, bottom) && border_row(bottom)) {
      border.bottom_first = bottom;
    } else if (border.bottom_first >= 0) {
      break;
    }
  }
  return border;
}

}  // namespace ui::testing
