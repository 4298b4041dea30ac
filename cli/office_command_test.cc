// `orvel office` against the real office's unopkg: installed, found, removed, and refused
// with a clear word when the office is missing, running, or run as root for one user. The
// office's extension folders are throw-away ones, named through the office's own bootstrap
// variables in the environment (UNO_SHARED_PACKAGES_CACHE, UserInstallation).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/orvel.h"

extern char** environ;

namespace cli {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome Orvel(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Console console{out, err, nullptr};
  const int status = RunOrvel(args, console);
  return {status, out.str(), err.str()};
}

// Sets an environment variable for the life of the guard.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class OfficeCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "orvel-office-cmd-XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    folder_ = name;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  std::string Url(const std::string& name) const { return "file://" + (folder_ / name).string(); }

  fs::path folder_;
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
  EXPECT_EQ(outcome.out, "Orvel 0.1.0 is installed in LibreOffice for this user.\n");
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

}  // namespace
}  // namespace cli
