// The office of a test: installed extension, started process, UNO connection.
#include "office/testing/office_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/DispatchResultEvent.hpp>
#include <com/sun/star/frame/DispatchResultState.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "host/office/office_file.h"
#include "office/uno_text.h"

extern char** environ;

namespace office::testing {
namespace {

namespace uno = css::uno;
namespace fs = std::filesystem;
using host::office::FileUrl;
using rtl::OUString;

// Starts a program in a process group of its own with the environment given; returns its id.
// Its output goes nowhere: an office left behind by a test that ended early must not keep the
// test runner waiting on the test's output.
pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& environment) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + args[0]);
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The environment of the office: the test's, with the test's variables set over it. A
// sanitizer build's component needs the sanitizer runtime loaded first into the office,
// which is no sanitizer build; the office's own leaks are not the test's.
std::vector<std::string> OfficeEnvironment(const OfficeOptions& options, bool loads_component) {
  std::map<std::string, std::string> variables;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const auto equals = entry.find('=');
    if (equals != std::string::npos) variables[entry.substr(0, equals)] = entry.substr(equals + 1);
  }
#ifdef ORVEL_SANITIZER_RUNTIME
  if (loads_component) {
    variables["LD_PRELOAD"] = ORVEL_SANITIZER_RUNTIME;
    variables["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1:detect_odr_violation=0";
  }
#else
  (void)loads_component;
#endif
  if (!options.display.empty()) variables["DISPLAY"] = options.display;
  for (const auto& [name, value] : options.environment) variables[name] = value;
  std::vector<std::string> result;
  for (const auto& [name, value] : variables) result.push_back(name + "=" + value);
  return result;
}

const uno::Reference<uno::XComponentContext>& LocalContext() {
  static const uno::Reference<uno::XComponentContext> context = [] {
    const std::string rc =
        "vnd.sun.star.pathname:" + (OfficeProgramFolder() / "fundamentalrc").string();
    setenv("URE_BOOTSTRAP", rc.c_str(), 1);
    return cppu::defaultBootstrap_InitialComponentContext();
  }();
  return context;
}

// The office's bootstrap variables that put its profile and its extensions for every user
// into the folder.
std::vector<std::string> PlacesIn(const fs::path& folder) {
  return {
      "-env:UserInstallation=" + FileUrl(folder / "profile"),
      "-env:UNO_SHARED_PACKAGES_CACHE=" + FileUrl(folder / "shared"),
  };
}

}  // namespace

void RemoveExtension(const fs::path& folder, const std::string& identifier) {
  std::vector<std::string> remove = {(OfficeProgramFolder() / "unopkg").string(), "remove",
                                     "--shared"};
  for (const std::string& place : PlacesIn(folder)) remove.push_back(place);
  remove.push_back(identifier);
  if (Wait(Start(remove, OfficeEnvironment({}, false))) != 0) {
    throw std::runtime_error("unopkg could not remove " + identifier);
  }
}

fs::path OfficeProgramFolder() { return fs::path(ORVEL_LO_PROGRAM); }

OfficeProcess::OfficeProcess(OfficeOptions options) {
  if (options.folder.empty()) {
    std::string folder_template = (fs::temp_directory_path() / "orvel-office-XXXXXX").string();
    if (mkdtemp(folder_template.data()) == nullptr) {
      throw std::runtime_error("no temporary folder");
    }
    folder_ = folder_template;
  } else {
    folder_ = options.folder;
    keeps_folder_ = true;
  }
  std::vector<std::string> places = PlacesIn(folder_);
  places.push_back("-env:OrvelStartupFolder=" + FileUrl(options.startup_folder));
  const std::vector<std::string> environment = OfficeEnvironment(options, true);

  std::vector<std::string> add = {(OfficeProgramFolder() / "unopkg").string(), "add", "--shared",
                                  "--suppress-license"};
  add.insert(add.end(), places.begin(), places.end());
  add.push_back(options.extension.string());
  if (!options.extension.empty() && Wait(Start(add, OfficeEnvironment(options, false))) != 0) {
    throw std::runtime_error("unopkg could not add " + options.extension.string());
  }

  const std::string pipe = "orvel_test_" + std::to_string(getpid()) + "_" +
                           std::to_string(reinterpret_cast<std::uintptr_t>(this));
  std::vector<std::string> args = {(OfficeProgramFolder() / "soffice").string()};
  if (options.headless) args.push_back("--headless");
  for (const char* a :
       {"--nologo", "--norestore", "--nodefault", "--nolockcheck", "--nofirststartwizard"}) {
    args.push_back(a);
  }
  args.push_back("--accept=pipe,name=" + pipe + ";urp;");
  args.insert(args.end(), places.begin(), places.end());
  // An office now and then hands its start over and ends at once (status 0) when many start
  // together on one machine; such a start is tried again, twice at most.
  const auto resolver = css::bridge::UnoUrlResolver::create(LocalContext());
  for (int attempt = 1; !context_.is(); ++attempt) {
    pid_ = Start(args, environment);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!context_.is()) {
      try {
        context_.set(resolver->resolve(
                         ToOffice("uno:pipe,name=" + pipe + ";urp;StarOffice.ComponentContext")),
                     uno::UNO_QUERY_THROW);
      } catch (const css::connection::NoConnectException&) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
          pid_ = -1;
          if (attempt < 3) break;
          throw std::runtime_error("the office ended before it answered on its pipe (status " +
                                   std::to_string(status) + ")");
        }
        if (std::chrono::steady_clock::now() > deadline) {
          throw std::runtime_error("the office did not answer on its pipe");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
  }
}

OfficeProcess::~OfficeProcess() {
  context_.clear();
  if (pid_ > 0) {
    // The office's group is ended while its first process is not yet reaped, so that the
    // group's number cannot have passed to another program's processes.
    kill(-pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(-pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  std::error_code ignored;
  if (!keeps_folder_) fs::remove_all(folder_, ignored);
}

void OfficeProcess::Quit() {
  try {
    desktop()->terminate();
  } catch (const css::lang::DisposedException&) {
    // The connection went with the office, as it quit.
  }
  context_.clear();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("the office did not quit when told to");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Whatever the office left of its process group goes with it, before its first process is
  // reaped (as in the destructor).
  kill(-pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

uno::Reference<css::frame::XDesktop2> OfficeProcess::desktop() const {
  return css::frame::Desktop::create(context_);
}

uno::Reference<css::lang::XComponent> OfficeProcess::Open(const fs::path& document) {
  const fs::path copy = folder_ / document.filename();
  fs::copy_file(document, copy, fs::copy_options::overwrite_existing);
  css::beans::PropertyValue hidden;
  hidden.Name = "Hidden";
  hidden.Value <<= false;
  return desktop()->loadComponentFromURL(ToOffice(FileUrl(copy)), "_blank", 0,
                                         uno::Sequence<css::beans::PropertyValue>(&hidden, 1));
}

uno::Reference<css::frame::XFrame> OfficeProcess::FrameOf(
    const uno::Reference<css::lang::XComponent>& document) {
  return uno::Reference<css::frame::XModel>(document, uno::UNO_QUERY_THROW)
      ->getCurrentController()
      ->getFrame();
}

OfficeProcess::Outcome OfficeProcess::Dispatch(const uno::Reference<css::frame::XFrame>& frame,
                                               const std::string& url) {
  const uno::Any result = css::frame::DispatchHelper::create(context_)->executeDispatch(
      uno::Reference<css::frame::XDispatchProvider>(frame, uno::UNO_QUERY_THROW), ToOffice(url),
      "_self", 0, {});
  css::frame::DispatchResultEvent event;
  Outcome outcome;
  if (!(result >>= event)) return outcome;
  outcome.dispatched = true;
  outcome.ran = event.State == css::frame::DispatchResultState::SUCCESS;
  OUString message;
  event.Result >>= message;
  outcome.message = FromOffice(message);
  return outcome;
}

OfficeOptions DesktopOptions(fs::path extension, fs::path startup_folder,
                             const std::string& display) {
  OfficeOptions options;
  options.extension = std::move(extension);
  options.startup_folder = std::move(startup_folder);
  options.headless = false;
  options.display = display;
  return options;
}

fs::path StartupFolderHolding(const fs::path& folder, const fs::path& template_file) {
  const fs::path startup = folder / "Startup";
  fs::create_directories(startup);
  fs::copy_file(template_file, startup / "KEO_WRDI_NEW.DOT", fs::copy_options::overwrite_existing);
  return startup;
}

}  // namespace office::testing
