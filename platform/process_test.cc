// Starting real processes: the program started is the one the command line names, with the
// arguments the Windows rules give and nothing a shell would make of them; the starter does
// not wait and leaves no zombie; a program that cannot be started gives the error and reason.
// The program started is the argv probe built beside the tests.
#include "platform/process.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/argv_probe_testing.h"
#include "vb/error_testing.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using testing::InstallProbe;
using testing::ProbeRecord;
using testing::ProbeRecords;

class ProcessStarterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orvel_process_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    out_ = root_ / "out";
    fs::create_directory(out_);
    ::setenv("ORVEL_ARGV_PROBE_DIR", out_.c_str(), 1);
    if (const char* path = std::getenv("PATH")) saved_path_ = path;
  }

  void TearDown() override {
    ::unsetenv("ORVEL_ARGV_PROBE_DIR");
    ::unsetenv("ORVEL_ARGV_PROBE_HOLD");
    if (saved_path_) ::setenv("PATH", saved_path_->c_str(), 1);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // True when the test process has no child left, not even a zombie.
  static bool NoChildLeft() { return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD; }

  fs::path root_;
  fs::path out_;
  std::optional<std::string> saved_path_;
};

TEST_F(ProcessStarterTest, ShellCharactersInAPathAreOnlyText) {
  // A component folder full of what a shell would act on, in the registrar's command line.
  const fs::path probe = InstallProbe(root_ / "bin", "regsvr32");
  const std::string folder = (root_ / "a; touch x|cat $(touch y) `touch z` > w & $HOME").string();
  const std::string command_line = "regsvr32 \"" + folder + "\\IND_WORDS.dll\"";

  NewProcessStarter((root_ / "bin").string())->Start(command_line);

  // The probe ran with the whole path as one argument, and nothing else happened.
  const std::vector<ProbeRecord> records = ProbeRecords(out_, 1);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].file, probe.string());
  EXPECT_THAT(records[0].argv, ElementsAre("regsvr32", folder + "\\IND_WORDS.dll"));
  for (const char* made : {"x", "y", "z", "w"}) {
    EXPECT_FALSE(fs::exists(made)) << made;
    EXPECT_FALSE(fs::exists(root_ / made)) << made;
  }
}

TEST_F(ProcessStarterTest, AQuotationMarkInAPathCannotChangeTheProgram) {
  // A quotation mark ends the quoted path early: the texts split differently, as they would
  // on Windows, but the program started is still the one named first.
  const fs::path probe = InstallProbe(root_ / "bin", "regsvr32");
  const std::string folder = root_.string() + "/a \"b; $(touch " + root_.string() + "/p)";
  const std::string command_line = "regsvr32 \"" + folder + "\\IND_WORDS.dll\"";

  NewProcessStarter((root_ / "bin").string())->Start(command_line);

  const std::vector<ProbeRecord> records = ProbeRecords(out_, 1);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].file, probe.string());
  EXPECT_THAT(records[0].argv, ElementsAre("regsvr32", root_.string() + "/a b;", "$(touch",
                                           root_.string() + "/p)\\IND_WORDS.dll"));
  EXPECT_FALSE(fs::exists(root_ / "p"));
}

TEST_F(ProcessStarterTest, LooksBesideTheProgramBeforePath) {
  const fs::path beside = InstallProbe(root_ / "beside", "orvel_probe");
  const fs::path on_path = InstallProbe(root_ / "on path", "orvel_probe");
  ::setenv("PATH", ("/nonexistent::" + (root_ / "on path").string()).c_str(), 1);

  // Found in the program's folder although PATH has one too.
  NewProcessStarter((root_ / "beside").string())->Start("orvel_probe first");
  std::vector<ProbeRecord> records = ProbeRecords(out_, 1);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].file, beside.string());
  EXPECT_THAT(records[0].argv, ElementsAre("orvel_probe", "first"));
  fs::remove(fs::directory_iterator(out_)->path());

  // Not in the program's folder: found on PATH.
  NewProcessStarter((root_ / "empty").string())->Start("orvel_probe second");
  records = ProbeRecords(out_, 1);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].file, on_path.string());
  EXPECT_THAT(records[0].argv, ElementsAre("orvel_probe", "second"));
}

TEST_F(ProcessStarterTest, ReturnsWithoutWaitingAndLeavesNoZombie) {
  // The probe holds until the test lets it go, which it does only after Start returned.
  const fs::path probe = InstallProbe(root_ / "bin", "orvel_probe");
  const fs::path go = root_ / "go";
  ::setenv("ORVEL_ARGV_PROBE_HOLD", go.c_str(), 1);
  NewProcessStarter()->Start("\"" + probe.string() + "\" held");
  EXPECT_TRUE(fs::is_empty(out_));
  EXPECT_TRUE(NoChildLeft());

  std::ofstream(go).put('1');
  const std::vector<ProbeRecord> records = ProbeRecords(out_, 1);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_THAT(records[0].argv, ElementsAre(probe.string(), "held"));
  EXPECT_TRUE(NoChildLeft());
}

TEST_F(ProcessStarterTest, FailsWithTheReasonWhenTheProgramCannotStart) {
  const fs::path bin = root_ / "bin";
  fs::create_directories(bin);
  std::ofstream(bin / "plain") << "not a program\n";
  std::ofstream(bin / "garbage") << "\x7f"
                                    "ELF but not really\n";
  fs::permissions(bin / "garbage", fs::perms::owner_all);
  ::setenv("PATH", (root_ / "nowhere").c_str(), 1);
  const std::string plain = (bin / "plain").string();
  const std::string garbage = (bin / "garbage").string();

  const struct {
    std::string command_line;
    int number;
    std::string description;
  } kCases[] = {
      {"orvel_no_such_program /U x", 53,
       "Cannot start orvel_no_such_program: No such file or directory"},
      {"\"" + (root_ / "missing").string() + "\"", 53,
       "Cannot start " + (root_ / "missing").string() + ": No such file or directory"},
      {"plain", 70, "Cannot start plain: Permission denied"},
      {plain + " x", 70, "Cannot start " + plain + ": Permission denied"},
      // Not a program: reported, never handed to a shell instead.
      {garbage, 5, "Cannot start " + garbage + ": Exec format error"},
      {"", 5, "Invalid procedure call or argument"},
      {"  \t", 5, "Invalid procedure call or argument"},
      {"\"\" x", 5, "Invalid procedure call or argument"},
      {std::string("plain\0x", 7), 5, "Invalid procedure call or argument"},
  };
  const auto starter = NewProcessStarter(bin.string());
  for (const auto& c : kCases) {
    SCOPED_TRACE("«" + c.command_line + "»");
    EXPECT_TRUE(
        vb::testing::RaisesError([&] { starter->Start(c.command_line); }, c.number, c.description));
    EXPECT_TRUE(NoChildLeft());
  }
  EXPECT_TRUE(fs::is_empty(out_));
}

}  // namespace
}  // namespace platform
