// The word processor over LibreOffice, driven with a stand-in `soffice` script that records
// how it was started (and with the real LibreOffice when it is installed), and the fake
// word processor's counts and faults.
#include "platform/word_application.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/fake_word_processor.h"
#include "vb/error_testing.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using vb::testing::RaisesError;

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A temporary folder, TMPDIR pointing into it, ORVEL_SOFFICE and PATH as the test sets them.
class LibreOfficeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string root = (fs::temp_directory_path() / "orvel-word-XXXXXX").string();
    root_ = ::mkdtemp(root.data());
    fs::create_directories(root_ / "tmp");
    saved_path_ = ::getenv("PATH") ? ::getenv("PATH") : "";
    ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    ::unsetenv("ORVEL_SOFFICE");
  }
  void TearDown() override {
    ::setenv("PATH", saved_path_.c_str(), 1);
    ::unsetenv("TMPDIR");
    ::unsetenv("ORVEL_SOFFICE");
    fs::remove_all(root_);
  }

  // A stand-in program in folder: it writes its process id and arguments, then runs `body`.
  fs::path WriteProgram(const fs::path& folder, const std::string& body) {
    fs::create_directories(folder);
    const fs::path program = folder / "soffice";
    std::ofstream(program) << "#!/bin/sh\nPATH=/usr/bin:/bin\necho $$ > '"
                           << (root_ / "pid").string()
                           << "'\nfor a in \"$@\"; do echo \"$a\"; done > '"
                           << (root_ / "args").string() << ".part'\nmv '"
                           << (root_ / "args").string() << ".part' '" << (root_ / "args").string()
                           << "'\n"
                           << body << "\n";
    fs::permissions(program, fs::perms::owner_all);
    return program;
  }

  // Waits until the stand-in has written its arguments (it runs on its own meanwhile), or
  // has ended without writing them.
  std::string Arguments() {
    while (!fs::exists(root_ / "args")) {
      siginfo_t info{};
      ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT);
      if (info.si_pid != 0 && !fs::exists(root_ / "args")) return "(ended without arguments)";
      ::usleep(1000);
    }
    return Read(root_ / "args");
  }

  pid_t ProgramPid() { return static_cast<pid_t>(std::stol(Read(root_ / "pid"))); }

  bool TmpIsEmpty() const { return fs::is_empty(root_ / "tmp"); }

  fs::path root_;
  std::string saved_path_;
};

TEST_F(LibreOfficeTest, StartsHeadlessWithOwnProfileAndQuits) {
  // The program is found on PATH through a link; Path is the folder of the real program.
  const fs::path program = WriteProgram(root_ / "office" / "program", "exec sleep 600");
  fs::create_directories(root_ / "bin");
  fs::create_symlink(program, root_ / "bin" / "soffice");
  ::setenv("PATH", (root_ / "bin").c_str(), 1);

  const auto app = NewLibreOffice()->NewInstance();
  EXPECT_EQ(app->Path(), fs::canonical(root_ / "office" / "program").string());

  // It runs headless, with a profile of its own under the temporary folder.
  const std::string args = Arguments();
  const std::string profile_arg = "-env:UserInstallation=file://" + (root_ / "tmp").string();
  EXPECT_NE(args.find("--headless\n"), std::string::npos) << args;
  EXPECT_NE(args.find(profile_arg), std::string::npos) << args;
  EXPECT_FALSE(TmpIsEmpty());
  const pid_t pid = ProgramPid();

  // Quit ends the program and removes the profile.
  app->Quit();
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_TRUE(TmpIsEmpty());
  EXPECT_TRUE(RaisesError([&] { app->Quit(); }, 462,
                          "The remote server machine does not exist or is unavailable (the word "
                          "processor has been told to quit)"));
}

TEST_F(LibreOfficeTest, InstanceNotToldToQuitEndsWithItsObject) {
  ::setenv("ORVEL_SOFFICE", WriteProgram(root_ / "office", "exec sleep 600").c_str(), 1);
  auto app = NewLibreOffice()->NewInstance();
  Arguments();
  const pid_t pid = ProgramPid();
  app.reset();
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_TRUE(TmpIsEmpty());
}

TEST_F(LibreOfficeTest, ProgramThatEndedOnItsOwnCannotBeQuit) {
  ::setenv("ORVEL_SOFFICE", WriteProgram(root_ / "office", "exit 3").c_str(), 1);
  const auto app = NewLibreOffice()->NewInstance();
  Arguments();
  // Wait for the end of the program without collecting it: that is Quit's part.
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(ProgramPid()), &info, WEXITED | WNOWAIT), 0);
  EXPECT_TRUE(RaisesError([&] { app->Quit(); }, 462,
                          "The remote server machine does not exist or is unavailable (the word "
                          "processor ended on its own, exit status 3)"));
  EXPECT_TRUE(TmpIsEmpty());
}

TEST_F(LibreOfficeTest, MissingProgramCannotBeStarted) {
  const std::string missing = (root_ / "none" / "soffice").string();
  struct Case {
    const char* soffice;  // ORVEL_SOFFICE, or nothing
    std::string description;
  };
  const Case cases[] = {
      {missing.c_str(), "ActiveX component can't create object (ORVEL_SOFFICE names " + missing +
                            ", which is not a program)"},
      {nullptr,
       "ActiveX component can't create object (the word processor `soffice` is not on PATH; "
       "ORVEL_SOFFICE may name it)"},
  };
  ::setenv("PATH", (root_ / "empty").c_str(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    if (c.soffice != nullptr) {
      ::setenv("ORVEL_SOFFICE", c.soffice, 1);
    } else {
      ::unsetenv("ORVEL_SOFFICE");
    }
    EXPECT_TRUE(RaisesError([] { NewLibreOffice()->NewInstance(); }, 429, c.description));
    EXPECT_TRUE(TmpIsEmpty());
  }
}

TEST_F(LibreOfficeTest, RealLibreOfficeStartsAndQuits) {
  ::setenv("PATH", saved_path_.c_str(), 1);
  std::error_code ec;
  const fs::path found = fs::canonical("/usr/bin/soffice", ec);
  ASSERT_FALSE(ec) << "LibreOffice must be installed (scripts/install-deps installs it)";
  const auto app = NewLibreOffice()->NewInstance();
  EXPECT_EQ(app->Path(), found.parent_path().string());
  app->Quit();
  EXPECT_TRUE(TmpIsEmpty());
}

TEST(FakeWordProcessor, CountsInstancesAndRaisesItsFaults) {
  FakeWordProcessor word("C:\\Program Files\\Office");
  {
    const auto app = word.NewInstance();
    EXPECT_EQ(app->Path(), "C:\\Program Files\\Office");
    app->Quit();
    const auto forgotten = word.NewInstance();
    EXPECT_EQ(word.running(), 1);
  }
  EXPECT_EQ(word.started(), 2);
  EXPECT_EQ(word.quit(), 1);
  EXPECT_EQ(word.running(), 0);

  word.FailPath(vb::testing::InjectedError(-2147417851, "The server threw an exception."));
  const auto app = word.NewInstance();
  EXPECT_TRUE(RaisesError([&] { app->Path(); }, -2147417851, "The server threw an exception."));
  word.FailStart(vb::cannot_create_object());
  EXPECT_TRUE(
      RaisesError([&] { word.NewInstance(); }, 429, "ActiveX component can't create object"));
}

}  // namespace
}  // namespace platform
