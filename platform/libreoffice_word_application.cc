// LibreOffice as the installer's word processor. An instance is `soffice --headless`
// started without a shell in a process group of its own, with a throw-away profile so it
// never meets the user's running office; quitting ends the group and removes the profile.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "files/file_url.h"
#include "platform/word_application.h"
#include "vb/error.h"

extern char** environ;

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kProgramName = "soffice";

vb::Error CannotStart(const std::string& reason) { return vb::cannot_create_object(reason); }

vb::Error Gone(const std::string& reason) { return vb::server_unavailable(reason); }

bool IsProgram(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// ORVEL_SOFFICE when it is set, else the first `soffice` on PATH; or an empty path and why.
fs::path LocateProgram(std::string& why) {
  if (const char* named = std::getenv("ORVEL_SOFFICE"); named != nullptr && *named != '\0') {
    if (IsProgram(named)) return named;
    why = std::string("ORVEL_SOFFICE names ") + named + ", which is not a program";
    return {};
  }
  const char* path = std::getenv("PATH");
  std::string_view folders = path == nullptr ? "" : path;
  while (!folders.empty()) {
    const std::size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    const fs::path candidate = fs::path(folder.empty() ? "." : folder) / kProgramName;
    if (IsProgram(candidate)) return candidate;
    folders = colon == std::string_view::npos ? "" : folders.substr(colon + 1);
  }
  why = "the word processor `soffice` is not on PATH; ORVEL_SOFFICE may name it";
  return {};
}

fs::path FindProgram() {
  std::string why;
  fs::path program = LocateProgram(why);
  if (program.empty()) throw CannotStart(why);
  return program;
}

class SpawnActions {
 public:
  SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
 public:
  SpawnAttributes() { ::posix_spawnattr_init(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
  posix_spawnattr_t* get() { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

class LibreOfficeApplication final : public WordApplication {
 public:
  LibreOfficeApplication(pid_t pid, fs::path program_folder, fs::path profile)
      : pid_(pid), program_folder_(std::move(program_folder)), profile_(std::move(profile)) {}

  ~LibreOfficeApplication() override {
    if (running_) End();
    RemoveProfile();
  }

  std::string Path() override {
    if (!running_) throw Gone("the word processor has been told to quit");
    return program_folder_.string();
  }

  void Quit() override {
    if (!running_) throw Gone("the word processor has been told to quit");
    int status = 0;
    const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
    if (ended == pid_) {
      running_ = false;
      RemoveProfile();
      throw Gone("the word processor ended on its own, " + Describe(status));
    }
    End();
    RemoveProfile();
  }

 private:
  static std::string Describe(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("signal ") + ::strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
  }

  // Asks the whole group to end, forces it after a grace period, and reaps the program.
  void End() noexcept {
    running_ = false;
    ::kill(-pid_, SIGTERM);
    using namespace std::chrono_literals;
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > give_up) {
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(20ms);
    }
    // Helpers the program started may still be writing into the profile.
    const auto group_gone = std::chrono::steady_clock::now() + 5s;
    while (::kill(-pid_, 0) == 0 && std::chrono::steady_clock::now() < group_gone) {
      std::this_thread::sleep_for(20ms);
    }
    ::kill(-pid_, SIGKILL);
  }

  void RemoveProfile() noexcept {
    std::error_code ec;
    if (!profile_.empty()) fs::remove_all(profile_, ec);
    profile_.clear();
  }

  pid_t pid_;
  fs::path program_folder_;
  fs::path profile_;  // the instance's own user installation
  bool running_ = true;
};

class LibreOffice final : public WordProcessor {
 public:
  std::unique_ptr<WordApplication> NewInstance() override {
    const fs::path program = FindProgram();
    std::error_code ec;
    const fs::path real = fs::canonical(program, ec);
    if (ec) throw CannotStart(program.string() + ": " + ec.message());

    std::string profile = (fs::temp_directory_path(ec) / "orvel-soffice-XXXXXX").string();
    if (ec || ::mkdtemp(profile.data()) == nullptr) {
      throw CannotStart("no profile folder under the temporary folder: " +
                        std::string(std::strerror(errno)));
    }

    std::vector<std::string> args = {
        program.string(), "--headless",
        "--invisible",    "--nologo",
        "--norestore",    "--nodefault",
        "--nolockcheck",  "-env:UserInstallation=" + files::FileUrl(profile)};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    SpawnActions actions;
    ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    SpawnAttributes attributes;
    ::posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETPGROUP);
    ::posix_spawnattr_setpgroup(attributes.get(), 0);

    pid_t pid = 0;
    const int failed =
        ::posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(), argv.data(), environ);
    if (failed != 0) {
      fs::remove_all(profile, ec);
      throw CannotStart(program.string() + ": " + std::strerror(failed));
    }
    return std::make_unique<LibreOfficeApplication>(pid, real.parent_path(), profile);
  }
};

}  // namespace

std::unique_ptr<WordProcessor> NewLibreOffice() { return std::make_unique<LibreOffice>(); }

fs::path LibreOfficeProgram(std::string& why) { return LocateProgram(why); }

}  // namespace platform
