// Xvfb started with -displayfd: it writes the number of the display it took once it
// listens.
#include "office/testing/virtual_display.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace office::testing {

VirtualDisplay::VirtualDisplay() {
  int ends[2];
  if (::pipe(ends) != 0) throw std::runtime_error("no pipe for Xvfb");
  const std::string fd = std::to_string(ends[1]);
  std::vector<std::string> args = {"/usr/bin/Xvfb", "-displayfd", fd,   "-screen", "0",
                                   "1280x1024x24",  "-nolisten",  "tcp"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, ends[0]);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int failed = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  if (failed != 0) {
    ::close(ends[0]);
    throw std::runtime_error("cannot start /usr/bin/Xvfb");
  }
  std::string number;
  char c = 0;
  ssize_t got = 0;
  while ((got = ::read(ends[0], &c, 1)) == 1 || (got < 0 && errno == EINTR)) {
    if (got == 1 && c == '\n') break;
    if (got == 1) number += c;
  }
  ::close(ends[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not say its display");
  name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

std::string Output(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  if (pclose(pipe) != 0) throw std::runtime_error(command + " failed");
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

void Keys(const std::string& keys) { Output("xdotool key --delay 80 " + keys); }

bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return condition();
}

}  // namespace office::testing
