// `orvel office` against the real office's unopkg: installed, found, removed, and refused
// with a clear word when the office is missing, running, or run as root for one user; the
// menu told as there only while the startup folder holds the template. The office's extension
// folders and its startup folder are throw-away ones, named through the office's own bootstrap
// variables in the environment (UNO_SHARED_PACKAGES_CACHE, UserInstallation,
// OrvelStartupFolder).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/orvel.h"
#include "cli/orvel_testing.h"
#include "platform/scoped_variable_testing.h"

extern char** environ;

namespace cli {
namespace {

namespace fs = std::filesystem;
using platform::testing::ScopedVariable;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome Orvel(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Console console{out, err, nullptr};
  const int status = RunOrvel(args, console, cli::testing::ProgramMachine());
  return {status, out.str(), err.str()};
}

class OfficeCommandTest : public ::testing::Test {
 protected:
  // A startup folder with the template in it, so that the menu will be there as far as the
  // startup folder goes.
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "orvel-office-cmd-XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    folder_ = name;
    fs::create_directory(folder_ / "Startup");
    fs::copy_file(ORVEL_TEMPLATE, folder_ / "Startup" / "KEO_WRDI_NEW.DOT");
    startup_.emplace("OrvelStartupFolder", Url("Startup"));
  }
  void TearDown() override {
    startup_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  std::string Url(const std::string& name) const { return "file://" + (folder_ / name).string(); }

  fs::path folder_;
  std::optional<ScopedVariable> startup_;
};

TEST_F(OfficeCommandTest, AMissingOfficeIsNamed) {
  ScopedVariable office("ORVEL_SOFFICE", (folder_ / "no-soffice").string());
  for (const char* action : {"install", "remove", "status"}) {
    SCOPED_TRACE(action);
    const Outcome outcome = Orvel({"office", action, "--shared"});
    EXPECT_EQ(outcome.status, kExitFailed);
    EXPECT_NE(outcome.err.find("LibreOffice is not installed: ORVEL_SOFFICE names "),
              std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("libreoffice-writer"), std::string::npos) << outcome.err;
  }
}

TEST_F(OfficeCommandTest, InstalledForEveryUserFoundAndRemoved) {
  ScopedVariable shared("UNO_SHARED_PACKAGES_CACHE", Url("shared"));
  ScopedVariable profile("UserInstallation", Url("profile"));

  Outcome outcome = Orvel({"office", "install", "--shared"});
  ASSERT_EQ(outcome.status, kExitOk) << outcome.err;
  EXPECT_NE(outcome.out.find("Orvel is installed in LibreOffice for every user."),
            std::string::npos)
      << outcome.out;
  EXPECT_TRUE(fs::exists(folder_ / "shared" / "uno_packages"));

  outcome = Orvel({"office", "status", "--shared"});
  EXPECT_EQ(outcome.status, kExitOk);
  EXPECT_EQ(outcome.out, "Orvel 0.1.0 is installed in LibreOffice for every user.\n");

  outcome = Orvel({"office", "remove", "--shared"});
  EXPECT_EQ(outcome.status, kExitOk) << outcome.err;
  outcome = Orvel({"office", "status", "--shared"});
  EXPECT_EQ(outcome.status, kExitFailed);
  EXPECT_EQ(outcome.out, "Orvel is not installed in LibreOffice for every user.\n");
  outcome = Orvel({"office", "remove", "--shared"});
  EXPECT_EQ(outcome.status, kExitFailed);
  EXPECT_NE(outcome.err.find("Orvel is not installed in LibreOffice for every user."),
            std::string::npos)
      << outcome.err;
}

// Root has no extensions of its own in the office; any other user installs for himself.
TEST_F(OfficeCommandTest, OneUserOrEveryUser) {
  ScopedVariable profile("UserInstallation", Url("profile"));
  if (geteuid() == 0) {
    const Outcome outcome = Orvel({"office", "install"});
    EXPECT_EQ(outcome.status, kExitUsage);
    EXPECT_NE(outcome.err.find("as root, the office's extensions can only be changed for every "
                               "user: add --shared"),
              std::string::npos)
        << outcome.err;
    return;
  }
  Outcome outcome = Orvel({"office", "install"});
  ASSERT_EQ(outcome.status, kExitOk) << outcome.err;
  outcome = Orvel({"office", "status"});
  EXPECT_EQ(outcome.out,
            "Orvel 0.1.0 is installed in LibreOffice for this user.\n"
            "Orvel is not installed in LibreOffice for every user.\n");
  EXPECT_EQ(Orvel({"office", "remove"}).status, kExitOk);
}

// While an office that uses the extension folder runs, nothing is changed; an office on
// other folders does not stand in the way.
TEST_F(OfficeCommandTest, ARunningOfficeIsNamed) {
  const std::string shared = Url("shared-running");
  const std::string running_profile = "-env:UserInstallation=" + Url("running-profile");
  const std::string running_shared = "-env:UNO_SHARED_PACKAGES_CACHE=" + shared;
  std::vector<std::string> args = {ORVEL_SOFFICE, "--headless",    "--norestore",
                                   "--nologo",    running_profile, running_shared};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, &attributes, argv.data(), environ), 0);
  posix_spawnattr_destroy(&attributes);

  Outcome outcome{};
  {
    ScopedVariable variable("UNO_SHARED_PACKAGES_CACHE", shared);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Until the office is up, the install goes through and is taken back.
    do {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      outcome = Orvel({"office", "install", "--shared"});
      if (outcome.status == kExitOk) Orvel({"office", "remove", "--shared"});
    } while (outcome.status == kExitOk && std::chrono::steady_clock::now() < deadline);
  }
  EXPECT_EQ(outcome.status, kExitFailed);
  EXPECT_NE(outcome.err.find("LibreOffice is running (process "), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("close every LibreOffice window first"), std::string::npos);
  {
    ScopedVariable other("UNO_SHARED_PACKAGES_CACHE", Url("shared-other"));
    EXPECT_EQ(Orvel({"office", "install", "--shared"}).status, kExitOk);
  }
  kill(-pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
}

// Whether a soffice.bin of the user runs whose command line holds the text.
bool OfficeOfUserRuns(uid_t user, const std::string& text) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    std::ifstream comm(entry.path() / "comm");
    std::string command;
    if (!std::getline(comm, command) || command != "soffice.bin") continue;
    struct stat info {};
    if (::stat(entry.path().c_str(), &info) != 0 || info.st_uid != user) continue;
    std::ifstream in(entry.path() / "cmdline");
    std::string argument;
    while (std::getline(in, argument, '\0')) {
      if (argument.find(text) != std::string::npos) return true;
    }
  }
  return false;
}

// An office that another user runs on the same shared extensions does not stand in the way of
// a change for every user: it takes the change up at its next start.
TEST_F(OfficeCommandTest, AnotherUsersOfficeDoesNotBlock) {
  if (geteuid() != 0) GTEST_SKIP() << "needs another user: runs as root in CI";
  const std::string shared = Url("shared-busy");
  fs::permissions(folder_, fs::perms::all);
  fs::create_directory(folder_ / "nobody-profile");
  fs::permissions(folder_ / "nobody-profile", fs::perms::all);
  std::vector<std::string> args = {"/usr/bin/setpriv",
                                   "--reuid=65534",
                                   "--regid=65534",
                                   "--clear-groups",
                                   "--",
                                   ORVEL_SOFFICE,
                                   "--headless",
                                   "--norestore",
                                   "--nologo",
                                   "-env:UserInstallation=" + Url("nobody-profile"),
                                   "-env:UNO_SHARED_PACKAGES_CACHE=" + shared};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, &attributes, argv.data(), environ), 0);
  posix_spawnattr_destroy(&attributes);
  // The other user's office, with its whole group, is ended however the test ends.
  struct Ender {
    pid_t pid;
    ~Ender() {
      kill(-pid, SIGKILL);
      int status = 0;
      waitpid(pid, &status, 0);
    }
  } ender{pid};
  // An office that makes a new profile starts itself again once: it counts as running when
  // it has been seen for two seconds on end.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::optional<std::chrono::steady_clock::time_point> seen;
  while (std::chrono::steady_clock::now() < deadline) {
    const auto now = std::chrono::steady_clock::now();
    if (!OfficeOfUserRuns(65534, shared)) {
      seen.reset();
    } else if (!seen) {
      seen = now;
    } else if (now - *seen > std::chrono::seconds(2)) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(OfficeOfUserRuns(65534, shared)) << "the other user's office did not start";
  {
    ScopedVariable variable("UNO_SHARED_PACKAGES_CACHE", shared);
    const Outcome outcome = Orvel({"office", "install", "--shared"});
    EXPECT_EQ(outcome.status, kExitOk) << outcome.err;
    EXPECT_EQ(Orvel({"office", "remove", "--shared"}).status, kExitOk);
  }
}

// A started program's exit status and its standard output and error together.
struct Ran {
  int status;
  std::string output;
};

// Runs orvel as a process, as the unprivileged user nobody when the tests run as root (as
// this user otherwise), with the environment changed by `env` ("NAME=value").
Ran OrvelAsUser(const std::vector<std::string>& args, const std::vector<std::string>& env,
                const std::string& program = ORVEL_PROGRAM) {
  std::vector<std::string> argv;
  if (::geteuid() == 0) {
    argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  }
  argv.push_back(program);
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    environment.emplace_back(*variable);
  }
  environment.insert(environment.end(), env.begin(), env.end());
  std::vector<char*> raw_args, raw_env;
  for (auto& arg : argv) raw_args.push_back(arg.data());
  raw_args.push_back(nullptr);
  for (auto& variable : environment) raw_env.push_back(variable.data());
  raw_env.push_back(nullptr);
  int ends[2];
  if (::pipe(ends) != 0) return {-1, "no pipe"};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 2);
  posix_spawn_file_actions_addclose(&actions, ends[0]);
  pid_t pid = -1;
  const int failed =
      posix_spawn(&pid, raw_args[0], &actions, nullptr, raw_args.data(), raw_env.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  Ran ran{-1, {}};
  if (failed == 0) {
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(ends[0], buffer, sizeof buffer)) > 0) {
      ran.output.append(buffer, static_cast<std::size_t>(got));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ::close(ends[0]);
  return ran;
}

// `orvel office` tells the truth in each combination of a copy for this user and one for
// every user (as the package installs it): status says which are there and exits 0 when the
// menu will be there, root included; install beside the machine's copy changes nothing; remove
// of the machine's copy by a user says who may; a failed install leaves nothing behind.
TEST_F(OfficeCommandTest, EachCombinationOfCopiesIsToldAsItIs) {
  ScopedVariable shared("UNO_SHARED_PACKAGES_CACHE", Url("shared"));
  // The user's profile and home, which the user may write.
  fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  for (const char* name : {"profile", "home"}) {
    fs::create_directory(folder_ / name);
    fs::permissions(folder_ / name, fs::perms::all);
  }
  std::vector<std::string> user = {"UserInstallation=" + Url("profile"),
                                   "HOME=" + (folder_ / "home").string()};
  const auto as_user = [&](const char* action) { return OrvelAsUser({"office", action}, user); };
  constexpr const char* kNone =
      "Orvel is not installed in LibreOffice for this user.\n"
      "Orvel is not installed in LibreOffice for every user.\n";

  // Stage 1: no copy: the menu will not be there.
  Ran ran = as_user("status");
  EXPECT_EQ(ran.status, kExitFailed);
  EXPECT_EQ(ran.output, kNone);

  // Stage 2: the machine's copy, as the package installs it: it serves the user, whom
  // install leaves alone and whose remove is told who may.
  ASSERT_EQ(Orvel({"office", "install", "--shared"}).status, kExitOk);
  ran = as_user("status");
  EXPECT_EQ(ran.status, kExitOk) << ran.output;
  EXPECT_EQ(ran.output,
            "Orvel is not installed in LibreOffice for this user.\n"
            "Orvel 0.1.0 is installed in LibreOffice for every user.\n");
  if (geteuid() == 0) {
    const Outcome root = Orvel({"office", "status"});
    EXPECT_EQ(root.status, kExitOk) << root.err;
    EXPECT_EQ(root.out, "Orvel 0.1.0 is installed in LibreOffice for every user.\n");
  }
  ran = as_user("install");
  EXPECT_EQ(ran.status, kExitOk) << ran.output;
  EXPECT_EQ(ran.output,
            "Orvel 0.1.0 is installed in LibreOffice for every user, which serves this user "
            "too: nothing is changed.\n");
  ran = as_user("remove");
  EXPECT_EQ(ran.status, kExitFailed);
  EXPECT_EQ(ran.output,
            "orvel office remove: Orvel is not installed in LibreOffice for this user. The copy "
            "for every user serves this user; \"sudo orvel office remove --shared\" removes it, "
            "or \"sudo apt remove orvel\" when the package put it there.\n");
  ran = as_user("status");
  EXPECT_EQ(ran.status, kExitOk) << ran.output;

  // Stage 3: the user's own copy alone, installed right after the copy for every user was
  // removed, in the profile that saw that copy.
  ASSERT_EQ(Orvel({"office", "remove", "--shared"}).status, kExitOk);
  ran = as_user("install");
  ASSERT_EQ(ran.status, kExitOk) << ran.output;
  ran = as_user("status");
  EXPECT_EQ(ran.status, kExitOk) << ran.output;
  EXPECT_EQ(ran.output,
            "Orvel 0.1.0 is installed in LibreOffice for this user.\n"
            "Orvel is not installed in LibreOffice for every user.\n");

  // Stage 4: both, the machine's installed after the user's: status says so.
  ASSERT_EQ(Orvel({"office", "install", "--shared"}).status, kExitOk);
  ran = as_user("status");
  EXPECT_EQ(ran.status, kExitOk) << ran.output;
  EXPECT_NE(ran.output.find("Orvel 0.1.0 is installed in LibreOffice for every user.\n"),
            std::string::npos)
      << ran.output;
  ran = as_user("remove");
  EXPECT_EQ(ran.status, kExitOk) << ran.output;
  ASSERT_EQ(Orvel({"office", "remove", "--shared"}).status, kExitOk);

  // Stage 5: an install that fails (an extension file the office cannot read) leaves
  // nothing: status is as before it.
  const fs::path programs = folder_ / "programs";
  fs::create_directory(programs);
  fs::copy_file(ORVEL_PROGRAM, programs / "orvel");
  std::ofstream(programs / "orvel.oxt") << "not an extension";
  ran = OrvelAsUser({"office", "install"}, user, (programs / "orvel").string());
  EXPECT_EQ(ran.status, kExitFailed);
  EXPECT_EQ(ran.output.rfind("orvel office install: the office could not add and register the "
                             "extension, and nothing is left of the attempt. unopkg said:\n",
                             0),
            0u)
      << ran.output;
  ran = as_user("status");
  EXPECT_EQ(ran.status, kExitFailed);
  EXPECT_EQ(ran.output, kNone);
}

// The menu comes from the template in the startup folder: status exits 0 only while the folder
// holds it, and otherwise says so and prints the one command that puts it there, which, run as
// printed (by root where the user may not write the folder), mends it.
TEST_F(OfficeCommandTest, TheMenuIsToldAsThereOnlyWhileTheStartupFolderHoldsTheTemplate) {
  ScopedVariable shared("UNO_SHARED_PACKAGES_CACHE", Url("shared"));
  fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  for (const char* name : {"profile", "home"}) {
    fs::create_directory(folder_ / name);
    fs::permissions(folder_ / name, fs::perms::all);
  }
  const std::vector<std::string> user = {"UserInstallation=" + Url("profile"),
                                         "HOME=" + (folder_ / "home").string()};
  ASSERT_EQ(Orvel({"office", "install", "--shared"}).status, kExitOk);
  const std::string source = (fs::path(ORVEL_PROGRAM).parent_path() / "KEO_WRDI_NEW.dot").string();
  // The user is another than the owner of the folders when the tests run as root.
  const std::string sudo = geteuid() == 0 ? "sudo " : "";
  constexpr const char* kCopies =
      "Orvel is not installed in LibreOffice for this user.\n"
      "Orvel 0.1.0 is installed in LibreOffice for every user.\n";
  struct Case {
    const char* name;
    fs::path folder;  // the startup folder, without the template
  };
  const Case cases[] = {
      {"an empty folder", folder_ / "Startup"},
      {"no folder", folder_ / "new" / "Startup"},
  };
  fs::remove(folder_ / "Startup" / "KEO_WRDI_NEW.DOT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedVariable startup("OrvelStartupFolder", "file://" + c.folder.string());
    const std::string target = (c.folder / "KEO_WRDI_NEW.DOT").string();
    const std::string missing =
        "Writer will not show Orvel's menu: it shows it only while the template "
        "KEO_WRDI_NEW.dot is in the office's startup folder when LibreOffice starts, and " +
        c.folder.string() + " has none. Put it there with: ";
    const std::string command = "install -D -m 644 " + source + " " + target;
    Ran ran = OrvelAsUser({"office", "status"}, user);
    EXPECT_EQ(ran.status, kExitFailed);
    EXPECT_EQ(ran.output, kCopies + missing + sudo + command + "\n");
    ran = OrvelAsUser({"office", "install"}, user);
    EXPECT_EQ(ran.status, kExitOk) << ran.output;
    EXPECT_EQ(ran.output,
              "Orvel 0.1.0 is installed in LibreOffice for every user, which serves this user "
              "too: nothing is changed.\n" +
                  missing + sudo + command + "\n");
    if (geteuid() == 0) {
      const Outcome root = Orvel({"office", "status"});
      EXPECT_EQ(root.status, kExitFailed);
      EXPECT_EQ(root.out, "Orvel 0.1.0 is installed in LibreOffice for every user.\n" + missing +
                              command + "\n");
    }

    // The administrator runs the command as printed.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ran = OrvelAsUser({"office", "status"}, user);
    EXPECT_EQ(ran.status, kExitOk) << ran.output;
    EXPECT_EQ(ran.output, kCopies);
  }

  // A startup folder the office cannot take for a folder of this machine.
  ScopedVariable elsewhere("OrvelStartupFolder", "file://machine/Startup");
  const Ran ran = OrvelAsUser({"office", "status"}, user);
  EXPECT_EQ(ran.status, kExitFailed);
  EXPECT_EQ(ran.output, std::string(kCopies) +
                            "Writer will not show Orvel's menu: it shows it only while the "
                            "template KEO_WRDI_NEW.dot is in the office's startup folder when "
                            "LibreOffice starts, and the office's variable OrvelStartupFolder "
                            "(\"file://machine/Startup\") names no folder of this machine: set "
                            "it to a folder that holds the template.\n");
  EXPECT_EQ(Orvel({"office", "remove", "--shared"}).status, kExitOk);
}

}  // namespace
}  // namespace cli
