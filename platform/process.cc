// Programs started with posix_spawn, never through a shell. So that the caller neither waits
// for a program nor keeps its zombie, a short-lived intermediate process is forked that only
// calls posix_spawn, writes its result into a close-on-exec pipe and ends; the caller reaps
// the intermediate at once, and the started program, an orphan from then on, is reaped by the
// system. The intermediate is a copy of a possibly multi-threaded caller, so it uses nothing
// but posix_spawn, write and _exit, with every argument prepared before the fork.
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

#include "files/descriptor.h"
#include "platform/command_line.h"
#include "platform/program.h"
#include "vb/error.h"

extern char** environ;

namespace platform {

ProcessStarter::~ProcessStarter() = default;

namespace {

// The one translation of a system error number into the error a caller reports.
vb::Error StartError(const std::string& program, int error) {
  const std::string description =
      "Cannot start " + program + ": " + std::system_category().message(error);
  if (error == ENOENT || error == ENOTDIR) return vb::file_not_found(description);
  if (error == EACCES || error == EPERM) return vb::permission_denied(description);
  return vb::invalid_procedure_call(description);
}

// Spawn attributes that give the program an empty signal mask and every signal's default
// action, whatever the caller blocks, ignores or catches.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&attr_);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr_, &none);
    posix_spawnattr_setsigdefault(&attr_, &all);
    posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  ~SpawnAttributes() { posix_spawnattr_destroy(&attr_); }
  const posix_spawnattr_t* get() const { return &attr_; }

 private:
  posix_spawnattr_t attr_;
};

// 0 when the file can be run, otherwise the reason it cannot.
int Runnable(const std::string& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode) || ::access(file.c_str(), X_OK) != 0) return EACCES;
  return 0;
}

class PosixProcessStarter final : public ProcessStarter {
 public:
  explicit PosixProcessStarter(std::optional<std::string> program_folder)
      : program_folder_(std::move(program_folder)) {}

  void Start(std::string_view command_line) override {
    if (command_line.find('\0') != std::string_view::npos) throw vb::invalid_procedure_call();
    std::vector<std::string> arguments = SplitCommandLine(command_line);
    if (arguments.empty() || arguments.front().empty()) throw vb::invalid_procedure_call();
    const std::string file = Locate(arguments.front());

    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const SpawnAttributes attributes;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw StartError(arguments.front(), errno);
    files::Descriptor result_read(ends[0]);
    files::Descriptor result_write(ends[1]);

    const pid_t intermediate = ::fork();
    if (intermediate < 0) throw StartError(arguments.front(), errno);
    if (intermediate == 0) {
      pid_t started = 0;
      const int outcome =
          ::posix_spawn(&started, file.c_str(), nullptr, attributes.get(), argv.data(), environ);
      const ssize_t written = ::write(result_write.get(), &outcome, sizeof outcome);
      ::_exit(written == sizeof outcome ? 0 : 1);
    }
    // The intermediate holds the writing end now: the read ends when it has written or ended.
    result_write.Close();

    int outcome = 0;
    ssize_t got = 0;
    do {
      got = ::read(result_read.get(), &outcome, sizeof outcome);
    } while (got < 0 && errno == EINTR);
    const int read_error = errno;
    int status = 0;
    while (::waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
    }
    if (got < 0) throw StartError(arguments.front(), read_error);
    if (got != sizeof outcome) throw StartError(arguments.front(), ECHILD);
    if (outcome != 0) throw StartError(arguments.front(), outcome);
  }

 private:
  // The file to run for the program name, looked up as NewProcessStarter says.
  std::string Locate(const std::string& program) const {
    if (program.find('/') != std::string::npos) return program;
    std::vector<std::string> folders;
    folders.push_back(program_folder_ ? *program_folder_ : ProgramFolder());
    const char* path = std::getenv("PATH");
    const std::string_view search = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t begin = 0;
    while (begin <= search.size()) {
      const std::size_t end = std::min(search.find(':', begin), search.size());
      // An empty entry does not stand for the current folder: only named folders are searched.
      if (end > begin) folders.emplace_back(search.substr(begin, end - begin));
      begin = end + 1;
    }

    int reason = ENOENT;
    for (const std::string& folder : folders) {
      const std::string file = folder + "/" + program;
      const int error = Runnable(file);
      if (error == 0) return file;
      // A file that is there but may not be run is the reason given, as execvp gives it.
      if (error == EACCES) reason = EACCES;
    }
    throw StartError(program, reason);
  }

  std::optional<std::string> program_folder_;  // searched before PATH; empty: ProgramFolder()
};

}  // namespace

std::unique_ptr<ProcessStarter> NewProcessStarter(std::optional<std::string> program_folder) {
  return std::make_unique<PosixProcessStarter>(std::move(program_folder));
}

}  // namespace platform
