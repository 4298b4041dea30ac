// Openbox started with --config-file, which replaces every configuration file it would read;
// it is ready once the root window names it as the supporting window manager.
#include "office/testing/window_manager.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

// Runs Openbox as a child process on a given display for the life of one object. The constructor
// writes the configuration, starts the child with a changed copy of the environment, then asks
// Managed every 100 ms until the screen is managed, the child ends or 30 seconds pass. The
// destructor terminates the child and waits for it.
extern char** environ;

namespace office::testing {
namespace {

constexpr const char* kConfiguration = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew></focus>
  <theme>
    <name>Clearlooks</name>
    <titleLayout>NLIMC</titleLayout>
    <font place="ActiveWindow"><name>DejaVu Sans</name><size>9</size><weight>bold</weight></font>
    <font place="InactiveWindow"><name>DejaVu Sans</name><size>9</size><weight>bold</weight></font>
  </theme>
  <desktops><number>1</number></desktops>
  <keyboard><keybind key="A-F4"><action name="Close"/></keybind></keyboard>
  <mouse></mouse>
</openbox_config>
)";

// Reads only the first line xprop prints, which holds "window id #" when the root window has the
// property. A failed command counts as not yet managed, so the caller simply asks again.
bool Managed(const std::string& display) {
  const std::string command =
      "DISPLAY=" + display + " xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  char line[256] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  return read && std::string(line).find("window id #") != std::string::npos;
}

}  // namespace

WindowManager::WindowManager(const std::string& display, const std::filesystem::path& folder) {
  const std::filesystem::path configuration = folder / "openbox-rc.xml";
  // The temporary stream closes at the end of this statement, so the text is on file before
  // Openbox starts.
  std::ofstream(configuration) << kConfiguration;
  std::vector<std::string> args = {"/usr/bin/openbox", "--sm-disable", "--config-file",
                                   configuration.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    // Drops an inherited DISPLAY, so that the child sees only the one added below. The match is at
    // the start alone: "DISPLAY=:0" goes, "WAYLAND_DISPLAY=x" stays.
    if (std::string(*variable).rfind("DISPLAY=", 0) != 0) environment.emplace_back(*variable);
  }
  environment.push_back("DISPLAY=" + display);
  std::vector<char*> envp;
  // Pointers are taken only once the list is complete, since a growing vector moves its strings.
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int failed = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start /usr/bin/openbox");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!Managed(display)) {
    int status = 0;
    // With WNOHANG this gives 0 while the child runs and its number once it has ended, so an early
    // exit is told at once instead of after 30 seconds.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("openbox ended before it managed the screen");
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGTERM);
      // A constructor that throws gets no destructor call, so the child is reaped here.
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      pid_ = -1;
      throw std::runtime_error("openbox did not manage the screen within 30 s");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

WindowManager::~WindowManager() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace office::testing
