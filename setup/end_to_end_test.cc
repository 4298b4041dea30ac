// The installer end to end on the machine's own files: a real install and uninstall of the
// delivered template in a temporary folder, with the word processor started as a program
// (a stand-in `soffice` named by ORVEL_SOFFICE, or the real LibreOffice when installed).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/program.h"
#include "platform/word_application.h"
#include "setup/setup_logic.h"
#include "vb/msgbox.h"

namespace setup {
namespace {

namespace fs = std::filesystem;
using Prompts = std::vector<std::string>;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string root = (fs::temp_directory_path() / "orvel-setup-XXXXXX").string();
    root_ = ::mkdtemp(root.data());
    office_ = root_ / "office" / "program";
    fs::create_directories(root_ / "orvel");
    fs::create_directories(root_ / "tmp");
    ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    fs::copy_file(ORVEL_TEMPLATE, root_ / "orvel" / "KEO_WRDI_NEW.dot");
    // The stand-in word processor: it runs until it is told to quit.
    fs::create_directories(office_ / "Startup");
    std::ofstream(office_ / "soffice") << "#!/bin/sh\nexec sleep 600\n";
    fs::permissions(office_ / "soffice", fs::perms::owner_all);
    ::setenv("ORVEL_SOFFICE", (office_ / "soffice").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("ORVEL_SOFFICE");
    ::unsetenv("TMPDIR");
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // One start of the program: the window, the user's choice, a click on Command1.
  RunEnd Run(bool install) {
    SetupLogic logic(Services{*word_, *files_, pump_, (root_ / "orvel").string()});
    logic.Form_Activate();
    if (!install) logic.OPT_UN_Click();
    logic.Opt_accept_Click();
    return logic.Command1_Click();
  }

  Prompts TakePrompts() {
    Prompts prompts = box_->prompts();
    box_ = std::make_shared<vb::ScriptedMessageBox>();
    vb::SetMessageBox(box_);
    return prompts;
  }

  fs::path root_;
  fs::path office_;  // the stand-in word processor's program folder
  std::unique_ptr<platform::WordProcessor> word_ = platform::NewLibreOffice();
  std::unique_ptr<platform::FileSystem> files_ = platform::NewPosixFileSystem();
  platform::NoWindowPump pump_;
  std::shared_ptr<vb::ScriptedMessageBox> box_ = std::make_shared<vb::ScriptedMessageBox>();
  vb::ScopedMessageBox scoped_box_{box_};
};

TEST_F(EndToEndTest, InstallThenUninstallTheDeliveredTemplate) {
  const fs::path startup = office_ / "Startup";
  const fs::path installed = startup / "KEO_WRDI_NEW.DOT";
  // Install over an older template.
  std::ofstream(installed) << "an older template";
  EXPECT_EQ(Run(true), RunEnd::kWindowCloses);
  EXPECT_EQ(TakePrompts(), Prompts{"WORD 'ORVEL' ADD-IN INSTALLED SUCCESSFULLY"});
  EXPECT_EQ(Read(installed), Read(ORVEL_TEMPLATE));

  // Uninstall removes it.
  EXPECT_EQ(Run(false), RunEnd::kWindowCloses);
  EXPECT_EQ(TakePrompts(),
            Prompts{"UNINSTALL SUCCESSFUL AS THE FILES TO BE REMOVED HAVE BEEN REMOVED."});
  EXPECT_TRUE(fs::is_empty(startup));
  // The word processor's throw-away profiles went with its instances.
  EXPECT_TRUE(fs::is_empty(root_ / "tmp"));
}

TEST_F(EndToEndTest, ReadOnlyTemplateStaysAfterSevenAttempts) {
  const fs::path installed = office_ / "Startup" / "KEO_WRDI_NEW.DOT";
  EXPECT_EQ(Run(true), RunEnd::kWindowCloses);
  TakePrompts();
  fs::permissions(installed, fs::perms::owner_read | fs::perms::group_read);

  EXPECT_EQ(Run(false), RunEnd::kWindowCloses);
  const std::string target = office_.string() + "\\Startup\\KEO_WRDI_NEW.DOT";
  Prompts expected(7, "ERROR IS ..Permission denied. WHILE  DELETING " + target);
  expected.push_back("ERROR WHILE TRYING TO DELETE KEO_WRDI_NEW.DOT in start-up.");
  expected.push_back("UNINSTALL MAY NOT BE SUCCESSFUL. YOU MAY TRY ONCE AGAIN");
  EXPECT_EQ(TakePrompts(), expected);
  EXPECT_TRUE(fs::exists(installed));
}

TEST_F(EndToEndTest, InstallWithoutTheTemplateReportsTheCopy) {
  fs::remove(root_ / "orvel" / "KEO_WRDI_NEW.dot");
  EXPECT_EQ(Run(true), RunEnd::kWindowCloses);
  const std::string program = (root_ / "orvel").string();
  EXPECT_EQ(TakePrompts(),
            (Prompts{"ERROR IS ..File not found. WHILE  FILE COPY " + program +
                         "\\KEO_WRDI_NEW.dot ," + office_.string() + "\\Startup\\KEO_WRDI_NEW.DOT",
                     " There were some Errors while Installling."}));
  EXPECT_TRUE(fs::is_empty(office_ / "Startup"));
}

TEST_F(EndToEndTest, RealLibreOfficeNamesItsStartupFolder) {
  ::unsetenv("ORVEL_SOFFICE");
  std::error_code ec;
  const fs::path program = fs::canonical("/usr/bin/soffice", ec);
  ASSERT_FALSE(ec) << "LibreOffice must be installed (scripts/install-deps installs it)";
  const std::string startup = program.parent_path().string() + "/Startup/";
  if (fs::exists(program.parent_path() / "Startup")) {
    // The office has its folder (Orvel's package made it): an install without the template
    // to copy names the folder it would copy into, and writes nothing there.
    const auto listing = [&] {
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(program.parent_path() / "Startup")) {
        names.push_back(entry.path().filename().string() + " " +
                        std::to_string(fs::last_write_time(entry).time_since_epoch().count()));
      }
      std::sort(names.begin(), names.end());
      return names;
    };
    const std::vector<std::string> before = listing();
    fs::remove(root_ / "orvel" / "KEO_WRDI_NEW.dot");
    EXPECT_EQ(Run(true), RunEnd::kWindowCloses);
    const std::string folder = program.parent_path().string();
    EXPECT_EQ(TakePrompts(),
              (Prompts{"ERROR IS ..File not found. WHILE  FILE COPY " + (root_ / "orvel").string() +
                           "\\KEO_WRDI_NEW.dot ," + folder + "\\Startup\\KEO_WRDI_NEW.DOT",
                       " There were some Errors while Installling."}));
    EXPECT_EQ(listing(), before);
    EXPECT_TRUE(fs::is_empty(root_ / "tmp"));
    return;
  }
  EXPECT_EQ(Run(true), RunEnd::kWindowStays);
  EXPECT_TRUE(fs::is_empty(root_ / "tmp"));
  // The folder really looked for, and who may make it: the office's program folder
  // belongs to root.
  const std::string mkdir = "mkdir -p '" + startup + "' -";
  const std::string who =
      ::access(program.parent_path().c_str(), W_OK) == 0
          ? "- YOU CAN CREATE IT: " + mkdir
          : "- ONLY root CAN CREATE IT (INSTALLING THE orvel PACKAGE DOES): sudo " + mkdir;
  EXPECT_EQ(TakePrompts(), Prompts{" THE STARET-UP FOLDER DOES NOT EXISTS FOR THE USER " + who +
                                   " THE FOLDER IS ..." + startup + " PLEASE CORRECT & RE-TRY"});
}

// Folders whose names hold "\\", as Linux allows: the office's and the installer's own.
TEST_F(EndToEndTest, BackslashesInFolderNamesAreKept) {
  const fs::path office = root_ / "my\\office" / "program";
  fs::create_directories(office / "Startup");
  fs::copy_file(office_ / "soffice", office / "soffice");
  ::setenv("ORVEL_SOFFICE", (office / "soffice").c_str(), 1);
  const fs::path program = root_ / "orvel\\1.0";
  fs::create_directories(program);
  fs::copy_file(ORVEL_TEMPLATE, program / "KEO_WRDI_NEW.dot");
  const auto run = [&](bool install) {
    SetupLogic logic(Services{*word_, *files_, pump_, program.string()});
    logic.Form_Activate();
    if (!install) logic.OPT_UN_Click();
    logic.Opt_accept_Click();
    return logic.Command1_Click();
  };

  EXPECT_EQ(run(true), RunEnd::kWindowCloses);
  EXPECT_EQ(TakePrompts(), Prompts{"WORD 'ORVEL' ADD-IN INSTALLED SUCCESSFULLY"});
  EXPECT_EQ(Read(office / "Startup" / "KEO_WRDI_NEW.DOT"), Read(ORVEL_TEMPLATE));
  EXPECT_EQ(run(false), RunEnd::kWindowCloses);
  EXPECT_EQ(TakePrompts(),
            Prompts{"UNINSTALL SUCCESSFUL AS THE FILES TO BE REMOVED HAVE BEEN REMOVED."});
  EXPECT_TRUE(fs::is_empty(office / "Startup"));
}

}  // namespace
}  // namespace setup
