// Starting, reaching and ending an office over a named pipe.
#include "host/office/office_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "host/office/office_file.h"
#include "host/office/uno_text.h"
#include "vb/error.h"

// Finds a LibreOffice installation and gives the program a UNO context in an office process,
// either one it starts itself or one already listening on a named pipe. StartOffice spawns soffice
// with a throw-away profile, sets a watchdog beside it and polls the pipe until the office
// answers, exits or runs out of time; ConnectOffice tries a given pipe once. Both then check the
// version. The connection from StartOffice owns the process group, watchdog and profile and ends
// them when destroyed, while the one from ConnectOffice leaves its office running. The local UNO
// runtime both need is bootstrapped once and shared.
extern char** environ;

namespace host::office {
namespace {

namespace fs = std::filesystem;
namespace uno = css::uno;

constexpr const char* kInstall =
    "install libreoffice-writer (Debian: apt-get install "
    "libreoffice-writer) or name its soffice in ORVEL_SOFFICE";

vb::Error Unavailable(const std::string& cause) {
  return vb::cannot_create_object("LibreOffice cannot be used: " + cause);
}

// Directories usually carry the execute bit too, hence the test for a regular file. With the
// error_code form, a path that cannot be examined counts as no program instead of raising.
bool IsProgram(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// A non-empty ORVEL_SOFFICE decides alone: if it names no program the search fails rather than
// falling back to PATH, so a mistyped setting is noticed. An empty value counts as unset.
fs::path FindSoffice() {
  if (const char* named = std::getenv("ORVEL_SOFFICE"); named != nullptr && *named != '\0') {
    if (!IsProgram(named)) {
      throw Unavailable(std::string("ORVEL_SOFFICE names ") + named + ", which is not a program; " +
                        kInstall);
    }
    return named;
  }
  const char* path = std::getenv("PATH");
  std::string_view folders = path == nullptr ? "" : path;
  while (!folders.empty()) {
    const std::size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    // An empty entry between colons means the current folder, as in a shell: "/opt/bin::/usr/bin"
    // tries /opt/bin/soffice, ./soffice, then /usr/bin/soffice.
    const fs::path candidate = fs::path(folder.empty() ? "." : folder) / "soffice";
    if (IsProgram(candidate)) return candidate;
    folders = colon == std::string_view::npos ? "" : folders.substr(colon + 1);
  }
  throw Unavailable(std::string("soffice is not on PATH; ") + kInstall);
}

// The local UNO runtime, bootstrapped once from the office's own bootstrap file.
uno::Reference<uno::XComponentContext> LocalContext(const fs::path& program) {
  static std::mutex mutex;
  static uno::Reference<uno::XComponentContext> local;
  std::lock_guard lock(mutex);
  // The first successful call settles which installation's runtime is used; later calls get the
  // same context whatever `program` they pass. If bootstrapping raises, `local` stays null and the
  // next call tries again.
  if (!local.is()) {
    // The bootstrap reads URE_BOOTSTRAP from the environment, so it has to be set before the call
    // below.
    const std::string bootstrap = "vnd.sun.star.pathname:" + (program / "fundamentalrc").string();
    ::setenv("URE_BOOTSTRAP", bootstrap.c_str(), 1);
    local = InOffice("start the UNO runtime",
                     [] { return cppu::defaultBootstrap_InitialComponentContext(); });
  }
  return local;
}

// The office's context through the pipe, or null while nothing listens on it.
uno::Reference<uno::XComponentContext> Resolve(const fs::path& program, const std::string& pipe) {
  const auto resolver = css::bridge::UnoUrlResolver::create(LocalContext(program));
  try {
    // The string holds connection, protocol and object name. For a pipe "orvel_41_7" it is
    // "uno:pipe,name=orvel_41_7;urp;StarOffice.ComponentContext", and its first two parts must
    // agree with the --accept argument the office was started with.
    return uno::Reference<uno::XComponentContext>(
        resolver->resolve(ToOffice("uno:pipe,name=" + pipe + ";urp;StarOffice.ComponentContext")),
        uno::UNO_QUERY_THROW);
  } catch (const css::connection::NoConnectException&) {
    // The normal state while an office is still starting, so StartOffice retries on null. Other
    // UNO exceptions pass through to the caller.
    return nullptr;
  }
}

// Asks the running office for its own configuration instead of looking at files on disk, so it
// also holds for an office this program did not start.
std::string VersionOf(const uno::Reference<uno::XComponentContext>& context) {
  return InOffice("tell its version", [&] {
    const auto provider = css::configuration::theDefaultProvider::get(context);
    uno::Sequence<uno::Any> arguments(1);
    arguments.getArray()[0] <<= css::beans::PropertyValue(
        "nodepath", 0, uno::Any(rtl::OUString("/org.openoffice.Setup/Product")),
        css::beans::PropertyState_DIRECT_VALUE);
    const uno::Reference<css::container::XNameAccess> product(
        provider->createInstanceWithArguments("com.sun.star.configuration.ConfigurationAccess",
                                              arguments),
        uno::UNO_QUERY_THROW);
    rtl::OUString version;
    // If the value is not a string, the extraction leaves `version` empty, which CheckVersion then
    // reports as an unknown release.
    product->getByName("ooSetupVersionAboutBox") >>= version;
    return FromOffice(version);
  });
}

void CheckVersion(const std::string& version) {
  int major = 0;
  int minor = 0;
  // Major and minor become one number for comparing: "7.6.4" gives 706 and "24.2.5" gives 2402, so
  // later parts are ignored. This orders correctly while minor stays below 100. Text that does not
  // begin with two such numbers, the empty string included, is refused.
  if (std::sscanf(version.c_str(), "%d.%d", &major, &minor) != 2 ||
      major * 100 + minor < kOldestOffice[0] * 100 + kOldestOffice[1]) {
    throw Unavailable("LibreOffice " +
                      (version.empty() ? std::string("of unknown release") : version) +
                      " is too old; install LibreOffice " + std::to_string(kOldestOffice[0]) + "." +
                      std::to_string(kOldestOffice[1]) + " or newer");
  }
}

class Connected : public OfficeConnection {
 public:
  Connected(uno::Reference<uno::XComponentContext> context, std::string version)
      : context_(std::move(context)), version_(std::move(version)) {}

  uno::Reference<uno::XComponentContext> context() const override { return context_; }
  std::string version() const override { return version_; }
  // OfficeFile takes an empty folder to mean the temporary folder.
  std::filesystem::path scratch() const override { return {}; }

  bool lost() const override {
    try {
      return !context_->getServiceManager().is();
    } catch (const uno::Exception&) {
      return true;
    }
  }

 protected:
  uno::Reference<uno::XComponentContext> context_;
  std::string version_;
};

// Whether the child `pid` has ended (or cannot be waited for), leaving it unreaped; `ended`
// tells how it ended.
bool HasEnded(pid_t pid, siginfo_t& ended) {
  ended = siginfo_t{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
         ended.si_pid == pid;
}

// An office started by this process, and the watchdog that ends it should this process
// end without doing so (interrupted, killed, crashed): a child that waits for the end of a
// pipe only this process writes to, then ends the office's process group and removes the
// throw-away profile.
struct Watched {
  pid_t group = 0;     // the office's process group (its first process)
  pid_t watchdog = 0;  // 0 when none could be made
  int pipe = -1;       // this process's end
};

// If the pipe or the fork fails, the office simply runs without a watchdog: `watchdog` stays 0,
// and End then skips the steps for it.
Watched Watch(pid_t group, const fs::path& profile) {
  Watched watched{group, 0, -1};
  int ends[2];
  // O_CLOEXEC keeps the write end out of programs this process executes later. One that inherited
  // it would hold the pipe open after this process ended, and the watchdog would go on waiting.
  if (::pipe2(ends, O_CLOEXEC) != 0) return watched;
  const std::string folder = profile.string();  // made before the fork: the child only reads
  const pid_t watchdog = ::fork();
  if (watchdog == 0) {
    // Only calls that are safe in the child of a process with threads.
    ::close(ends[1]);
    char byte;
    // Nothing is ever written, so the read returns 0 once the last write end closes, by End or by
    // the death of this process. That is also why the child closes its own copy first. An
    // interrupting signal just restarts the wait.
    while (::read(ends[0], &byte, 1) < 0 && errno == EINTR) {
    }
    ::kill(-group, SIGKILL);
    ::execl("/bin/rm", "rm", "-rf", "--", folder.c_str(), static_cast<char*>(nullptr));
    ::_exit(0);
  }
  ::close(ends[0]);
  if (watchdog < 0) {
    ::close(ends[1]);
    return watched;
  }
  watched.watchdog = watchdog;
  // Held open, and never written to, for as long as the office should live.
  watched.pipe = ends[1];
  return watched;
}

class Started final : public Connected {
 public:
  Started(uno::Reference<uno::XComponentContext> context, std::string version, Watched office,
          fs::path profile)
      : Connected(std::move(context), std::move(version)),
        office_(office),
        profile_(std::move(profile)) {}

  // Files placed in the profile are removed along with it, by the watchdog too if this process
  // dies first.
  std::filesystem::path scratch() const override { return profile_; }

  ~Started() override {
    try {
      // Asks the office to quit in an orderly way. A refusal is not looked at, because End waits
      // for a limited time and then kills the group.
      css::frame::Desktop::create(context_)->terminate();
    } catch (const uno::Exception&) {
      // The office went away while told to quit: its group is ended below all the same.
    }
    // Released here rather than by the base class's destructor, which would run after End, when
    // the process the reference points into is gone.
    context_.clear();
    End(office_, profile_);
  }

  // Ends the office's whole process group, removes its profile, and lets its watchdog go.
  // The office's first process is reaped last: until then its number stays taken, so that
  // neither this process nor the watchdog can end a group that another program's process
  // took that number for (a busy machine hands out numbers again soon).
  static void End(const Watched& office, const fs::path& profile) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    siginfo_t ended{};
    while (!HasEnded(office.group, ended) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(-office.group, SIGKILL);
    std::error_code ec;
    fs::remove_all(profile, ec);
    int status = 0;
    if (office.watchdog > 0) {
      ::close(office.pipe);
      ::waitpid(office.watchdog, &status, 0);
    }
    ::waitpid(office.group, &status, 0);
  }

 private:
  Watched office_;
  fs::path profile_;
};

}  // namespace

OfficeConnection::~OfficeConnection() = default;

fs::path FindOfficeProgram() {
  std::error_code ec;
  // The soffice on PATH is often a symbolic link, while the files needed lie beside the real
  // program: /usr/bin/soffice may lead to /usr/lib/libreoffice/program/soffice, whose folder is
  // the one wanted.
  const fs::path real = fs::canonical(FindSoffice(), ec);
  if (ec) throw Unavailable("soffice cannot be resolved: " + ec.message());
  const fs::path program = real.parent_path();
  // Checked up front so that an incomplete installation is reported by the path it lacks.
  // LocalContext bootstraps from fundamentalrc; a path that cannot be examined counts as missing.
  for (const char* needed : {"fundamentalrc", "types.rdb", "types/offapi.rdb"}) {
    if (!fs::exists(program / needed, ec)) {
      throw Unavailable((program / needed).string() + " is missing; " + kInstall);
    }
  }
  return program;
}

std::unique_ptr<OfficeConnection> StartOffice(int timeout_seconds) {
  const fs::path program = FindOfficeProgram();
  std::string pattern = (fs::temp_directory_path() / "orvel_office.XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw Unavailable("no folder for a profile: " +
                      std::error_code(errno, std::generic_category()).message());
  }
  const fs::path profile = pattern;
  std::random_device random;
  const std::string pipe = "orvel_" + std::to_string(::getpid()) + "_" + std::to_string(random());

  std::vector<std::string> args = {(program / "soffice").string(),
                                   "--headless",
                                   "--invisible",
                                   "--nologo",
                                   "--norestore",
                                   "--nodefault",
                                   "--nolockcheck",
                                   "-env:UserInstallation=" + FileUrl(profile),
                                   "--accept=pipe,name=" + pipe + ";urp;"};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // The office's temporary files (its lu*.tmp, the copies it makes while saving) go into the
  // profile, so that they go with it however the office ends.
  const fs::path temporary = profile / "tmp";
  std::error_code made;
  const bool own_temporary = fs::create_directory(temporary, made);
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (!own_temporary || !std::string_view(*variable).starts_with("TMPDIR=")) {
      variables.emplace_back(*variable);
    }
  }
  if (own_temporary) variables.push_back("TMPDIR=" + temporary.string());
  std::vector<char*> envp;
  for (auto& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  // The office starts with SIGPIPE at its default, whatever this process ignores.
  sigset_t defaults;
  ::sigemptyset(&defaults);
  ::sigaddset(&defaults, SIGPIPE);
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  ::posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  // The office's own chatter (about Java, fonts) stays out of the command's output.
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    std::error_code ec;
    fs::remove_all(profile, ec);
    throw Unavailable(args[0] + " does not start: " +
                      std::error_code(spawned, std::generic_category()).message());
  }
  const Watched office = Watch(pid, profile);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  try {
    for (;;) {
      if (auto context = Resolve(program, pipe); context.is()) {
        std::string version = VersionOf(context);
        CheckVersion(version);
        return std::make_unique<Started>(context, std::move(version), office, profile);
      }
      if (siginfo_t ended{}; HasEnded(pid, ended) && ended.si_pid == pid) {
        throw Unavailable(args[0] + " ended while starting (" +
                          (ended.si_code == CLD_EXITED ? "exit status " : "signal ") +
                          std::to_string(ended.si_status) + ")");
      }
      if (std::chrono::steady_clock::now() > deadline) {
        throw Unavailable(args[0] + " did not answer within " + std::to_string(timeout_seconds) +
                          " s");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  } catch (const vb::Error&) {
    Started::End(office, profile);
    throw;
  } catch (const uno::Exception& error) {
    Started::End(office, profile);
    throw Unavailable(args[0] + " cannot be reached: " + FromOffice(error.Message));
  }
}

std::unique_ptr<OfficeConnection> ConnectOffice(const std::string& name) {
  const fs::path program = FindOfficeProgram();
  try {
    auto context = Resolve(program, name);
    if (!context.is()) {
      throw Unavailable("no office listens on the pipe " + name +
                        " (start one with soffice --accept=\"pipe,name=" + name + ";urp;\")");
    }
    std::string version = VersionOf(context);
    CheckVersion(version);
    return std::make_unique<Connected>(context, std::move(version));
  } catch (const css::lang::DisposedException&) {
    throw Unavailable("the office on the pipe " + name +
                      " closed the connection (it ended, or it is not an office)");
  } catch (const uno::Exception& error) {
    throw Unavailable("the office on the pipe " + name +
                      " cannot be reached: " + FromOffice(error.Message));
  }
}

}  // namespace host::office
