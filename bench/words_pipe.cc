// Pipes to and from a program started with posix_spawn.
#include "bench/words_pipe.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace bench {
namespace {

std::string Failure(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

// Writes all of `text` to `fd` and closes it; a reader that goes away ends the writing.
void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

// The argument vector posix_spawn takes: the program, its arguments, a null pointer.
std::vector<char*> Argv(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Waits for the program's end and notes it in `result`: the time since `start` and whether
// it exited with 0.
void Finish(pid_t child, const std::string& program, std::chrono::steady_clock::time_point start,
            PipeResult& result) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!result.ok) result.error = program + " did not exit with 0";
}

}  // namespace

PipeResult RunThroughPipe(const std::string& program, const std::vector<std::string>& args,
                          const std::string& input) {
  PipeResult result;
  // A program that stops reading must not end this one with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  int in[2];
  int out[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
    result.error = Failure("pipe", errno);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<char*> argv = Argv(program, args);

  // The output is read straight into room for about ten times the input (the words of an
  // amount are some ten times its figures), made before the clock starts.
  result.output.resize(std::max<std::size_t>(1 << 20, 12 * input.size()));
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(in[1]);
    ::close(out[0]);
    result.error = Failure(program, spawned);
    return result;
  }
  std::thread writer(WriteAll, in[1], std::cref(input));
  std::size_t size = 0;
  for (;;) {
    if (result.output.size() - size < (1 << 16)) result.output.resize(2 * result.output.size());
    const ssize_t n = ::read(out[0], result.output.data() + size, result.output.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    size += static_cast<std::size_t>(n);
  }
  result.output.resize(size);
  ::close(out[0]);
  writer.join();
  Finish(child, program, start, result);
  return result;
}

PipeResult RunWithFiles(const std::string& program, const std::vector<std::string>& args,
                        const std::string& input, const std::string& output) {
  PipeResult result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv = Argv(program, args);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    result.error = Failure(program, spawned);
    return result;
  }
  Finish(child, program, start, result);
  return result;
}

}  // namespace bench
