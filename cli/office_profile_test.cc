// The office's profile folder as `orvel office` finds it: from the environment, from the
// office's bootstraprc, and, for the real office, where its unopkg makes the profile.
#include "cli/office_profile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/scoped_variable_testing.h"

// Checks OfficeProfileFolder first against a throw-away installation and then against the real
// office. The fixture lays out a program, a home and a config folder under a fresh temporary
// folder. The first two tests write a bootstraprc there, steer the lookup through scoped
// environment variables and compare the path it returns. The last one passes the real program
// folder and starts unopkg with this process's environ, so that the lookup and the child work from
// the same variables.
extern char** environ;

namespace cli {
namespace {

namespace fs = std::filesystem;
using platform::testing::ScopedVariable;

class OfficeProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so the name has to be a writable string, and only
    // after the call does it hold the real path.
    std::string name = (fs::temp_directory_path() / "orvel-profile-XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    folder_ = name;
    fs::create_directories(folder_ / "program");
    fs::create_directories(folder_ / "home");
    fs::create_directories(folder_ / "config");
  }
  void TearDown() override { fs::remove_all(folder_); }
  // Replaces the whole file. The unnamed stream closes at the end of the statement, so the text is
  // on disk before the lookup reads it.
  void Bootstrap(const std::string& text) {
    std::ofstream(folder_ / "program" / "bootstraprc") << text;
  }

  fs::path folder_;
};

TEST_F(OfficeProfileTest, TheEnvironmentNamesItFirst) {
  Bootstrap("[Bootstrap]\nUserInstallation=$SYSUSERCONFIG/libreoffice/4\n");
  // The file names another usable folder, so a wrong precedence would show; %20 must come back as
  // a space.
  ScopedVariable named("UserInstallation", "file://" + folder_.string() + "/my%20profile");
  EXPECT_EQ(OfficeProfileFolder(folder_ / "program"), folder_ / "my profile");
}

TEST_F(OfficeProfileTest, ElseTheOfficesBootstrapFileWithItsVariablesPutIn) {
  ScopedVariable named("UserInstallation", std::nullopt);
  const std::string home = (folder_ / "home").string();
  const std::string config = (folder_ / "config").string();
  const std::string missing = (folder_ / "missing").string();
  struct Case {
    const char* bootstraprc;
    std::optional<std::string> config_home;  // XDG_CONFIG_HOME, or none
    std::optional<fs::path> profile;
  };
  // $SYSUSERCONFIGURATION begins with the 14 characters of $SYSUSERCONFIG, but a "U" follows where
  // a "/" or the end is needed. It is therefore not replaced, and the "$" left over gives no
  // folder. The $ORIGIN case keeps its ".." because paths compare by their parts, unresolved.
  const Case cases[] = {
      {"[Bootstrap]\nInstallMode=<installmode>\nUserInstallation=$SYSUSERCONFIG/libreoffice/4\n",
       std::nullopt, folder_ / "home/.config/libreoffice/4"},
      {"[Bootstrap]\r\nUserInstallation=$SYSUSERCONFIG/libreoffice/4\r\n", config,
       folder_ / "config/libreoffice/4"},
      {"[Bootstrap]\nUserInstallation=$SYSUSERCONFIG/libreoffice/4\n", missing,
       folder_ / "home/.config/libreoffice/4"},
      {"[Bootstrap]\nUserInstallation=$ORIGIN/../profile\n", std::nullopt,
       folder_ / "program/../profile"},
      {"[Bootstrap]\nUserInstallation=file:///srv/office%20profiles/4\n", std::nullopt,
       "/srv/office profiles/4"},
      {"[Other]\nUserInstallation=file:///srv/other\n[Bootstrap]\nProductKey=LibreOffice\n",
       std::nullopt, std::nullopt},
      {"[Bootstrap]\nUserInstallation=$SYSUSERHOME/.libreoffice\n", std::nullopt, std::nullopt},
      {"[Bootstrap]\nUserInstallation=$SYSUSERCONFIGURATION/4\n", std::nullopt, std::nullopt},
      {"[Bootstrap]\nUserInstallation=${$ORIGIN/rc:Folder}/4\n", std::nullopt, std::nullopt},
  };
  ScopedVariable at_home("HOME", home);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bootstraprc);
    Bootstrap(c.bootstraprc);
    ScopedVariable config_home("XDG_CONFIG_HOME", c.config_home);
    EXPECT_EQ(OfficeProfileFolder(folder_ / "program"), c.profile);
  }
  fs::remove(folder_ / "program" / "bootstraprc");
  EXPECT_EQ(OfficeProfileFolder(folder_ / "program"), std::nullopt);
}

// The real office's unopkg, run without UserInstallation, makes its profile where the
// command looks for it.
TEST_F(OfficeProfileTest, IsWhereTheRealOfficeMakesIt) {
  // Links are resolved because bootstraprc and unopkg are looked for beside the real program.
  const fs::path program = fs::canonical(ORVEL_SOFFICE).parent_path();
  ScopedVariable named("UserInstallation", std::nullopt);
  ScopedVariable at_home("HOME", (folder_ / "home").string());
  ScopedVariable config_home("XDG_CONFIG_HOME", std::nullopt);
  const auto profile = OfficeProfileFolder(program);
  ASSERT_TRUE(profile.has_value());
  // Absent beforehand, so finding it later shows that unopkg made it.
  EXPECT_FALSE(fs::exists(*profile / "user"));
  std::string unopkg = (program / "unopkg").string(), list = "list";
  char* argv[] = {unopkg.data(), list.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(fs::is_directory(*profile / "user")) << *profile;
  // A prefix test, normalized first so that a ".." cannot hide a path outside the throw-away home.
  EXPECT_EQ(profile->lexically_normal().string().rfind((folder_ / "home").string(), 0), 0u);
}

}  // namespace
}  // namespace cli
