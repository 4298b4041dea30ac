// `orvel office`: unopkg run for the user or for every user, with a clear word when the
// office is missing or running, and whether Writer will show Orvel's menu.
#include "cli/office_command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/office_profile.h"
#include "cli/shell_word.h"
#include "platform/program.h"
#include "platform/startup_folder.h"
#include "platform/word_application.h"

// Turns an install, remove or status request into one unopkg command line, runs it as a child
// process and words the result for the console. AddOfficeCommand only registers the options and
// hands back a callback; the work happens in Run once the arguments are parsed. Run finds the
// office, turns down root without --shared, answers status, and only then looks for a running
// office and makes the change, so status also works while the office is open. The shared flag
// decides both unopkg's target and which running offices stand in the way.
extern char** environ;

namespace cli {
namespace {

namespace fs = std::filesystem;

// Given to unopkg for list and remove, and searched for in its listing, so it has to equal the
// identifier the extension declares.
constexpr const char* kIdentifier = "org.orvel.office";
constexpr const char* kExtensionFile = "orvel.oxt";

struct OfficeOptions {
  // One of install, remove and status, as the option's check enforces; Run takes whatever is
  // neither status nor install as remove.
  std::string action;
  bool shared = false;
};

struct Outcome {
  // The exit code, or -1 when there was no pipe, the program did not start or a signal ended it.
  int status = -1;
  std::string output;  // standard output and error together
};

// Runs a program without a shell and waits for it, keeping what it wrote.
Outcome RunProgram(const std::vector<std::string>& args) {
  Outcome outcome;
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return outcome;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  // With an empty standard input, a program that asks a question reads end of file instead of
  // waiting for an answer.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which outlive the spawn.
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn searches no PATH, so the first argument has to be a path. It returns an error
  // number rather than setting errno. The environment is passed on, so unopkg sees the same
  // bootstrap variables that RunningOffice compares.
  const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  if (failed == 0) {
    char buffer[4096];
    ssize_t got = 0;
    // Reading to the end comes before waitpid: a child that filled the pipe would block and never
    // exit if it were waited for first. The end is seen only because the parent has closed its own
    // writing end.
    while ((got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
      if (got > 0) outcome.output.append(buffer, static_cast<std::size_t>(got));
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ::close(pipe_ends[0]);
  return outcome;
}

// The NUL-separated entries of a file of /proc; `denied` tells whether it could not be read
// for want of rights (another user's process) rather than because the process is gone.
std::vector<std::string> ProcEntries(const fs::path& file, bool& denied) {
  std::vector<std::string> entries;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  // Set afresh on each call, so a caller that reads two files has to test it before the second
  // call.
  denied = fd < 0 && errno == EACCES;
  if (fd < 0) return entries;
  std::string content;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
    if (got > 0) content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  std::size_t start = 0;
  // "a\0b\0" gives "a" and "b": the closing NUL adds no empty entry, since start then equals the
  // size. A last entry without a NUL is kept whole, and empty content gives no entries.
  while (start < content.size()) {
    const std::size_t end = content.find('\0', start);
    entries.push_back(content.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return entries;
}

// Whether an office process was given the same value as this command for one of its
// bootstrap variables, on its command line (-env:NAME=...) or in its environment, or
// neither was given one. An office whose environment cannot be read (another user's) counts
// as the same; a process that is going away (no command line) as another.
bool SameBootstrapValue(const fs::path& process, const std::string& name,
                        const std::optional<std::string>& ours) {
  bool denied = false;
  const auto args = ProcEntries(process / "cmdline", denied);
  if (args.empty()) return false;
  for (const std::string& arg : args) {
    // The command line is looked at first, so it outweighs the environment. The 6 covers "-env:"
    // and "=": for UserInstallation, 16 letters, the value starts at 22. When ours is unset the
    // comparison is false, even against an empty value.
    if (arg.rfind("-env:" + name + "=", 0) == 0) return arg.substr(name.size() + 6) == ours;
  }
  const auto environment = ProcEntries(process / "environ", denied);
  if (denied) return true;
  for (const std::string& variable : environment) {
    if (variable.rfind(name + "=", 0) == 0) return variable.substr(name.size() + 1) == ours;
  }
  // The office was given no value, so it matches only if this command has none either and both use
  // the default.
  return !ours.has_value();
}

// An office of this installation, run by this user, that uses the extension folder the
// command would change (the user's profile, or the shared extensions of every user): its
// process id, or 0.
long RunningOffice(const fs::path& program_folder, bool shared) {
  const std::string variable = shared ? "UNO_SHARED_PACKAGES_CACHE" : "UserInstallation";
  const char* value = std::getenv(variable.c_str());
  const std::optional<std::string> ours =
      value == nullptr ? std::nullopt : std::optional<std::string>(value);
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream comm(entry.path() / "comm");
    std::string command;
    if (!std::getline(comm, command) || command != "soffice.bin") continue;
    // Only this user's own offices stand in the way: another user's office takes up a
    // change of the extensions for every user at its next start.
    struct stat info;
    if (::stat(entry.path().c_str(), &info) != 0 || info.st_uid != ::geteuid()) continue;
    std::error_code link_error;
    const fs::path exe = fs::read_symlink(entry.path() / "exe", link_error);
    if (!link_error && exe.parent_path() != program_folder) continue;
    if (SameBootstrapValue(entry.path(), variable, ours)) return std::stol(name);
  }
  return 0;
}

std::string Whose(bool shared) { return shared ? "for every user" : "for this user"; }

// What unopkg lists of Orvel for one user or for every user.
struct Copy {
  bool installed = false;
  bool registered = false;  // the office has registered it, so its menu works
  std::string version;
};

Copy Look(const fs::path& unopkg, bool shared) {
  std::vector<std::string> args = {unopkg.string(), "list", kIdentifier};
  if (shared) args.push_back("--shared");
  const Outcome listed = RunProgram(args);
  Copy copy;
  const auto version = listed.output.find("Version: ");
  if (listed.status != 0 || listed.output.find(kIdentifier) == std::string::npos ||
      version == std::string::npos) {
    return copy;
  }
  copy.installed = true;
  const auto end = listed.output.find('\n', version);
  copy.version = listed.output.substr(version + 9, end - version - 9);
  // The package's own line comes first, before those of the files it bundles.
  const auto registered = listed.output.find("is registered: ");
  copy.registered =
      registered != std::string::npos && listed.output.compare(registered + 15, 3, "yes") == 0;
  return copy;
}

// One line on a copy, for status.
std::string Said(const Copy& copy, bool shared) {
  if (!copy.installed) return "Orvel is not installed in LibreOffice " + Whose(shared) + ".";
  if (copy.registered) {
    return "Orvel " + copy.version + " is installed in LibreOffice " + Whose(shared) + ".";
  }
  return "Orvel " + copy.version + " is among LibreOffice's extensions " + Whose(shared) +
         ", but the office has not registered it, so it does not work: run \"" +
         std::string(shared ? "sudo " : "") + "orvel office remove" + (shared ? " --shared" : "") +
         "\", then install it again.";
}

// The office's startup folder as an office started by this user would take it, and whether
// the template from which Writer takes Orvel's menu is there.
struct Startup {
  const char* named = nullptr;  // the folder's bootstrap variable, when this process has it
  fs::path folder;
  bool has_template = false;
};

Startup LookAtStartup(const fs::path& program_folder) {
  Startup startup;
  startup.named = std::getenv("OrvelStartupFolder");
  startup.folder =
      platform::StartupFolder(startup.named == nullptr ? "" : startup.named, program_folder);
  startup.has_template =
      !startup.folder.empty() && !platform::StartupTemplateIn(startup.folder).empty();
  return startup;
}

// The nearest folder of the path that exists: where a copy into it begins to write.
fs::path NearestExisting(fs::path path) {
  std::error_code error;
  while (!path.empty() && !fs::exists(path, error) && path != path.parent_path()) {
    path = path.parent_path();
  }
  return path;
}

// Why Writer will not show Orvel's menu for want of the template, and the one command that
// puts it there (as root when this user may not write the folder), for status and install.
std::string TemplateMissing(const Startup& startup) {
  std::string said = "Writer will not show Orvel's menu: it shows it only while the template " +
                     std::string(platform::kStartupTemplateName) +
                     " is in the office's startup folder when LibreOffice starts, ";
  if (startup.folder.empty()) {
    return said + "and the office's variable OrvelStartupFolder (\"" + startup.named +
           "\") names no folder of this machine: set it to a folder that holds the template.";
  }
  said += "and " + startup.folder.string() + " has none.";
  const fs::path source = fs::path(platform::ProgramFolder()) / platform::kStartupTemplateName;
  std::error_code error;
  if (!fs::is_regular_file(source, error)) {
    return said + " Nor is the template beside orvel, as " + source.string() +
           ", where Orvel's package puts it.";
  }
  const fs::path target = startup.folder / platform::kInstalledTemplateName;
  const bool root = ::access(NearestExisting(startup.folder).c_str(), W_OK | X_OK) != 0;
  return said + " Put it there with: " + (root ? "sudo " : "") + "install -D -m 644 " +
         ShellWord(source.string()) + " " + ShellWord(target.string());
}

int Status(const fs::path& program_folder, const fs::path& unopkg, const OfficeOptions& options,
           Console& console) {
  // Root has no copy of its own; every other user may have one beside the machine's.
  const bool own = !options.shared && ::geteuid() != 0;
  const Copy mine = own ? Look(unopkg, false) : Copy{};
  const Copy every = Look(unopkg, true);
  const Startup startup = LookAtStartup(program_folder);
  if (own) console.out << Said(mine, false) << "\n";
  console.out << Said(every, true) << "\n";
  if (own && mine.registered && every.registered) {
    console.out << "Both copies are there: remove this user's (\"orvel office remove\"), "
                   "since the one for every user serves this user too.\n";
  }
  if (!startup.has_template) console.out << TemplateMissing(startup) << "\n";
  const bool serving = (mine.registered || every.registered) && startup.has_template;
  return serving ? kExitOk : kExitFailed;
}

// This user's profile keeps records of the extensions for every user, which the office brings
// up to date only when their folder changed in a later second than the profile's last look
// (the file "lastsynchronized"): a copy removed within the second of that look stays in the
// records, and the removed copy's files, which the office deletes only later, stay registered
// for this user, so that the office refuses this user's own copy of the same components
// ("Insert duplicate implementation name") on every attempt. A look that does bring the
// records up to date comes too late for the run that makes it, which registered them as they
// were when it started. So the mark of the last look goes, and a run of the extension manager
// of its own brings the records up to date before the install's run starts from them.
void RenewSharedRecords(const fs::path& program_folder, const fs::path& unopkg) {
  if (const auto profile = OfficeProfileFolder(program_folder)) {
    std::error_code ignored;
    fs::remove(*profile / "user" / "extensions" / "shared" / "lastsynchronized", ignored);
  }
  RunProgram({unopkg.string(), "list"});
}

// Takes back an install that unopkg did not finish or the office could not register, so
// that what is left is what was there before.
void TakeBack(const fs::path& unopkg, bool shared) {
  std::vector<std::string> args = {unopkg.string(), "remove", kIdentifier};
  if (shared) args.push_back("--shared");
  RunProgram(args);
}

int Run(const OfficeOptions& options, Console& console) {
  const std::string command = "orvel office " + options.action;
  std::string why;
  std::error_code error;
  const fs::path named = platform::LibreOfficeProgram(why);
  const fs::path program = named.empty() ? named : fs::canonical(named, error);
  if (program.empty()) {
    console.err << command
                << ": LibreOffice is not installed: " << (why.empty() ? error.message() : why)
                << ". Install LibreOffice Writer (the package libreoffice-writer) first.\n";
    return kExitFailed;
  }
  const fs::path folder = program.parent_path();
  const fs::path unopkg = folder / "unopkg";
  if (::access(unopkg.c_str(), X_OK) != 0) {
    console.err << command << ": the office in " << folder.string()
                << " has no unopkg, its extension manager: reinstall LibreOffice.\n";
    return kExitFailed;
  }
  // Looking changes nothing, so status works for root too.
  if (options.action == "status") return Status(folder, unopkg, options, console);
  if (!options.shared && ::geteuid() == 0) {
    console.err << command
                << ": as root, the office's extensions can only be changed for every user: "
                   "add --shared, or run the command as the user who wants Orvel.\n";
    return kExitUsage;
  }

  const Copy every = options.shared ? Copy{} : Look(unopkg, true);
  if (!options.shared && options.action == "install" && every.registered) {
    console.out << "Orvel " << every.version
                << " is installed in LibreOffice for every user, which serves this user too: "
                   "nothing is changed.\n";
    if (const Startup startup = LookAtStartup(folder); !startup.has_template) {
      console.out << TemplateMissing(startup) << "\n";
    }
    return kExitOk;
  }
  if (!options.shared && options.action == "remove" && !Look(unopkg, false).installed) {
    console.err << command << ": Orvel is not installed in LibreOffice for this user.";
    if (every.installed) {
      console.err << " The copy for every user serves this user; \"sudo orvel office remove "
                     "--shared\" removes it, or \"sudo apt remove orvel\" when the package "
                     "put it there.";
    }
    console.err << "\n";
    return kExitFailed;
  }

  if (const long pid = RunningOffice(folder, options.shared); pid != 0) {
    console.err << command << ": LibreOffice is running (process " << pid
                << "): close every LibreOffice window first, then run the command again; "
                   "the office takes up a change of its extensions when it starts.\n";
    return kExitFailed;
  }
  std::vector<std::string> args = {unopkg.string()};
  if (options.action == "install") {
    const fs::path extension = fs::path(platform::ProgramFolder()) / kExtensionFile;
    if (!fs::exists(extension)) {
      console.err << command << ": " << extension.string()
                  << " is missing: the extension belongs beside orvel.\n";
      return kExitFailed;
    }
    args.insert(args.end(), {"add", "--force", "--suppress-license", "--verbose"});
    if (options.shared) args.push_back("--shared");
    args.push_back(extension.string());
    if (!options.shared) RenewSharedRecords(folder, unopkg);
  } else {
    args.insert(args.end(), {"remove", kIdentifier});
    if (options.shared) args.push_back("--shared");
  }
  const Outcome outcome = RunProgram(args);
  if (options.action == "install" &&
      (outcome.status != 0 || !Look(unopkg, options.shared).registered)) {
    TakeBack(unopkg, options.shared);
    console.err << command << ": the office could not add and register the extension, and "
                << "nothing is left of the attempt. unopkg said:\n"
                << outcome.output;
    return kExitFailed;
  }
  if (outcome.status != 0) {
    if (options.action == "remove" &&
        outcome.output.find("no such extension") != std::string::npos) {
      console.err << command << ": Orvel is not installed in LibreOffice " << Whose(options.shared)
                  << ".\n";
      return kExitFailed;
    }
    console.err << command << ": unopkg could not " << options.action << " the extension:\n"
                << outcome.output;
    return kExitFailed;
  }
  if (options.action == "install") {
    console.out << "Orvel is installed in LibreOffice " << Whose(options.shared) << ".";
    if (const Startup startup = LookAtStartup(folder); startup.has_template) {
      console.out << " Writer shows its menu from LibreOffice's next start: the template "
                  << platform::kStartupTemplateName << " is in the office's startup folder "
                  << startup.folder.string() << ".\n";
    } else {
      console.out << "\n" << TemplateMissing(startup) << "\n";
    }
  } else {
    console.out << "Orvel is removed from LibreOffice " << Whose(options.shared) << ".\n";
  }
  return kExitOk;
}

}  // namespace

Command AddOfficeCommand(CLI::App& orvel, Console& /*console*/, const Machine& /*machine*/) {
  auto options = std::make_shared<OfficeOptions>();
  CLI::App* office = orvel.add_subcommand(
      "office",
      "Installs the Orvel extension (orvel.oxt, beside orvel) into LibreOffice, removes it, or "
      "tells whether it is installed, through the office's unopkg: for the user who runs the "
      "command, or with --shared for every user (which needs the rights to change the "
      "office's installation). LibreOffice must be closed while it is installed or removed.");
  office->add_option("ACTION", options->action, "install, remove or status")
      ->required()
      ->check(CLI::IsMember({"install", "remove", "status"}));
  office->add_flag("--shared", options->shared, "For every user of the machine");
  return {office, [options](Console& console) { return Run(*options, console); }};
}

}  // namespace cli
