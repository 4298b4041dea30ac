// The installer's logic over files in memory and a word processor without a program, with
// every message answered and recorded by a scripted message box.
#include "setup/setup_logic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fake_word_processor.h"
#include "platform/memory_file_system.h"
#include "vb/error_testing.h"
#include "vb/msgbox.h"

namespace setup {
namespace {

using Prompts = std::vector<std::string>;

// The office's program folder and the installer's own, in the machine's form. The startup
// folder and the target as the run names them ("\\" between the names it adds), then as
// the machine has them.
const std::string kOffice = "/opt/office/program";
const std::string kProgramFolder = "/opt/orvel";
const std::string kStartup = kOffice + "\\Startup\\";
const std::string kTarget = kStartup + "KEO_WRDI_NEW.DOT";
const std::string kNativeStartup = kOffice + "/Startup/";
const std::string kNativeTarget = kNativeStartup + "KEO_WRDI_NEW.DOT";
const std::string kSource = kProgramFolder + "/KEO_WRDI_NEW.dot";

const std::string kInstalled = "WORD 'ORVEL' ADD-IN INSTALLED SUCCESSFULLY";
const std::string kInstallFailed = " There were some Errors while Installling.";
const std::string kUninstalled =
    "UNINSTALL SUCCESSFUL AS THE FILES TO BE REMOVED HAVE BEEN REMOVED.";
const std::string kNotDeleted = "ERROR WHILE TRYING TO DELETE KEO_WRDI_NEW.DOT in start-up.";
const std::string kDoubtful = "UNINSTALL MAY NOT BE SUCCESSFUL. YOU MAY TRY ONCE AGAIN";
const std::string kCopyStage = " FILE COPY /opt/orvel\\KEO_WRDI_NEW.dot ," + kTarget;
const std::string kDeleteStage = " DELETING " + kTarget;

std::string StepFailed(const std::string& description, const std::string& stage) {
  return "ERROR IS .." + description + ". WHILE " + stage;
}

// Each prompt between visible delimiters, one a line, so that blanks show.
std::string Show(const Prompts& prompts) {
  std::string shown;
  for (const std::string& prompt : prompts) shown += "[" + prompt + "]\n";
  return shown;
}

class CountingPump final : public platform::MessagePump {
 public:
  void DoEvents() override { ++passes; }
  int passes = 0;
};

// A machine whose file-system objects cannot be created.
class NoFileSystemObjects final : public platform::FileSystem {
 public:
  explicit NoFileSystemObjects(platform::FileSystem& files) : files_(files) {}
  std::unique_ptr<platform::FileSystemObject> CreateFileSystemObject() override {
    throw vb::cannot_create_object();
  }
  void FileCopy(std::string_view source, std::string_view target) override {
    files_.FileCopy(source, target);
  }
  platform::FolderCreator WhoMayCreate(std::string_view path) override {
    return files_.WhoMayCreate(path);
  }

 private:
  platform::FileSystem& files_;
};

// A machine whose file-system objects cannot tell whether a file exists; everything else
// goes to the machine underneath.
class NoFileExists final : public platform::FileSystem {
 public:
  explicit NoFileExists(platform::FileSystem& files) : files_(files) {}
  std::unique_ptr<platform::FileSystemObject> CreateFileSystemObject() override {
    return std::make_unique<Object>(files_.CreateFileSystemObject());
  }
  void FileCopy(std::string_view source, std::string_view target) override {
    files_.FileCopy(source, target);
  }
  platform::FolderCreator WhoMayCreate(std::string_view path) override {
    return files_.WhoMayCreate(path);
  }

 private:
  class Object final : public platform::FileSystemObject {
   public:
    explicit Object(std::unique_ptr<platform::FileSystemObject> fso) : fso_(std::move(fso)) {}
    bool FolderExists(std::string_view path) override { return fso_->FolderExists(path); }
    bool FileExists(std::string_view) override {
      throw vb::testing::InjectedError(57, "Device I/O error");
    }
    std::unique_ptr<platform::File> GetFile(std::string_view path) override {
      return fso_->GetFile(path);
    }

   private:
    std::unique_ptr<platform::FileSystemObject> fso_;
  };
  platform::FileSystem& files_;
};

class SetupLogicTest : public ::testing::Test {
 protected:
  SetupLogicTest() {
    files_.AddFolder(kProgramFolder);
    files_.AddFolder(kNativeStartup);
  }

  SetupLogic& Logic() { return Logic(files_); }
  SetupLogic& Logic(platform::FileSystem& files) {
    logic_ = std::make_unique<SetupLogic>(Services{word_, files, pump_, kProgramFolder});
    logic_->Form_Activate();
    return *logic_;
  }

  // The window as the user leaves it before clicking Command1.
  RunEnd Click(bool install) {
    SetupLogic& logic = logic_ ? *logic_ : Logic();
    if (install) {
      logic.OPT_IN_Click();
    } else {
      logic.OPT_UN_Click();
    }
    logic.Opt_accept_Click();
    return logic.Command1_Click();
  }

  Prompts prompts() const { return box_->prompts(); }

  platform::MemoryFileSystem files_;
  platform::FakeWordProcessor word_{kOffice};
  CountingPump pump_;
  std::shared_ptr<vb::ScriptedMessageBox> box_ = std::make_shared<vb::ScriptedMessageBox>();
  vb::ScopedMessageBox scoped_box_{box_};
  std::unique_ptr<SetupLogic> logic_;
};

TEST_F(SetupLogicTest, Command1FollowsTheOptions) {
  struct Case {
    std::vector<std::string> clicks;
    bool enabled;
    std::string caption;
    bool install;
  };
  const Case cases[] = {
      {{}, false, "INSTALL  FUNCTION FIGURE TO TEXT (VEK)", true},
      {{"activate"}, false, " INSTALL ", true},
      {{"activate", "accept"}, true, " INSTALL ", true},
      {{"activate", "accept", "accept"}, true, " INSTALL ", true},
      {{"activate", "accept", "reject"}, false, " INSTALL ", true},
      {{"activate", "reject"}, false, " INSTALL ", true},
      {{"activate", "un"}, false, " UN-INSTALL ", false},
      {{"activate", "accept", "un"}, true, " UN-INSTALL ", false},
      {{"activate", "un", "accept", "in"}, true, " INSTALL ", true},
      {{"activate", "accept", "un", "reject", "in"}, false, " INSTALL ", true},
      {{"activate", "un", "reject", "accept", "un"}, true, " UN-INSTALL ", false},
      {{"activate", "un", "activate"}, false, " UN-INSTALL ", false},
      {{"un"}, false, " UN-INSTALL ", false},
      {{"accept"}, true, "INSTALL  FUNCTION FIGURE TO TEXT (VEK)", true},
      {{"activate", "accept", "cancel"}, true, " INSTALL ", true},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& click : c.clicks) trace += click + " ";
    SCOPED_TRACE("clicks: " + trace);
    SetupLogic logic(Services{word_, files_, pump_, kProgramFolder});
    for (const std::string& click : c.clicks) {
      if (click == "activate") logic.Form_Activate();
      if (click == "in") logic.OPT_IN_Click();
      if (click == "un") logic.OPT_UN_Click();
      if (click == "accept") logic.Opt_accept_Click();
      if (click == "reject") logic.Opt_reject_Click();
      if (click == "cancel") logic.CMD_canc_Click();
    }
    EXPECT_EQ(logic.Command1_enabled(), c.enabled);
    EXPECT_EQ("[" + logic.Command1_caption() + "]", "[" + c.caption + "]");
    EXPECT_EQ(logic.OPT_IN(), c.install);
    EXPECT_EQ(logic.OPT_UN(), !c.install);
    EXPECT_EQ(logic.Opt_accept(), c.enabled);
    EXPECT_EQ(logic.Opt_reject(), !c.enabled);
  }
  EXPECT_EQ(Show(prompts()), "");
  EXPECT_EQ(word_.started(), 0);
}

TEST_F(SetupLogicTest, DisabledCommand1DoesNothing) {
  SetupLogic& logic = Logic();
  EXPECT_EQ(logic.Command1_Click(), RunEnd::kWindowStays);
  logic.Opt_accept_Click();
  logic.Opt_reject_Click();
  EXPECT_EQ(logic.Command1_Click(), RunEnd::kWindowStays);
  EXPECT_EQ(Show(prompts()), "");
  EXPECT_EQ(word_.started(), 0);
}

TEST_F(SetupLogicTest, InstallReplacesTheTemplateInTheStartupFolder) {
  files_.AddFile(kSource, "template");
  files_.AddFile(kNativeTarget, "old template");
  EXPECT_EQ(Click(true), RunEnd::kWindowCloses);
  EXPECT_EQ(Show(prompts()), Show({kInstalled}));
  EXPECT_EQ(files_.Content(kOffice + "/Startup/KEO_WRDI_NEW.DOT"), "template");
  EXPECT_EQ(logic_->STARTUP_FOLDER(), kStartup);
  // One instance of the word processor was started and quit, then messages were pumped.
  EXPECT_EQ(word_.started(), 1);
  EXPECT_EQ(word_.quit(), 1);
  EXPECT_EQ(pump_.passes, 1);
}

TEST_F(SetupLogicTest, FailedInstallShowsTheStepAndTheClosingError) {
  struct Case {
    std::string name;
    bool template_present;
    bool target_read_only;
    std::string description;
  };
  const Case cases[] = {
      {"template missing", false, false, "File not found"},
      {"target read-only", true, true, "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::MemoryFileSystem files;
    files.AddFolder(kProgramFolder);
    files.AddFile(kNativeTarget, "old template");
    if (c.template_present) files.AddFile(kSource, "template");
    files.SetReadOnly(kNativeTarget, c.target_read_only);
    const auto box = std::make_shared<vb::ScriptedMessageBox>();
    vb::ScopedMessageBox scoped(box);
    logic_.reset();
    Logic(files);
    EXPECT_EQ(Click(true), RunEnd::kWindowCloses);
    // Two blanks stand after "WHILE": one its own, one the stage's.
    EXPECT_EQ(Show(box->prompts()), Show({StepFailed(c.description, kCopyStage), kInstallFailed}));
    EXPECT_EQ(files.Content(kNativeTarget), "old template");
  }
}

TEST_F(SetupLogicTest, UninstallRemovesThePresentTemplate) {
  files_.AddFile(kNativeTarget, "template");
  EXPECT_EQ(Click(false), RunEnd::kWindowCloses);
  EXPECT_EQ(Show(prompts()), Show({kUninstalled}));
  EXPECT_EQ(files_.Content(kNativeTarget), std::nullopt);
  EXPECT_EQ(files_.DeleteAttempts(kNativeTarget), 1);
}

TEST_F(SetupLogicTest, UninstallOfAbsentTemplateFailsTwiceThenSucceeds) {
  EXPECT_EQ(Click(false), RunEnd::kWindowCloses);
  // The look-up fails, and the delete without a file object fails in turn.
  EXPECT_EQ(Show(prompts()),
            Show({StepFailed("File not found", kDeleteStage),
                  StepFailed("Object variable or With block variable not set", kDeleteStage),
                  kUninstalled}));
}

TEST_F(SetupLogicTest, UndeletableTemplateIsTriedSevenTimes) {
  struct Case {
    std::string name;
    bool read_only;  // else held open by another program for good
  };
  for (const Case& c : {Case{"read-only", true}, Case{"in use", false}}) {
    SCOPED_TRACE(c.name);
    platform::MemoryFileSystem files;
    files.AddFile(kNativeTarget, "template");
    if (c.read_only) {
      files.SetReadOnly(kNativeTarget, true);
    } else {
      files.HoldOpen(kNativeTarget, platform::MemoryFileSystem::kForever);
    }
    const auto box = std::make_shared<vb::ScriptedMessageBox>();
    vb::ScopedMessageBox scoped(box);
    logic_.reset();
    Logic(files);
    EXPECT_EQ(Click(false), RunEnd::kWindowCloses);
    Prompts expected(7, StepFailed("Permission denied", kDeleteStage));
    expected.push_back(kNotDeleted);
    expected.push_back(kDoubtful);
    EXPECT_EQ(Show(box->prompts()), Show(expected));
    EXPECT_EQ(files.DeleteAttempts(kNativeTarget), 7);
    EXPECT_EQ(files.Content(kNativeTarget), "template");
  }
}

TEST_F(SetupLogicTest, TemplateGoneAfterTheThirdAttemptEndsTheLoop) {
  files_.AddFile(kNativeTarget, "template");
  files_.HoldOpen(kNativeTarget, 2);
  EXPECT_EQ(Click(false), RunEnd::kWindowCloses);
  EXPECT_EQ(Show(prompts()), Show({StepFailed("Permission denied", kDeleteStage),
                                   StepFailed("Permission denied", kDeleteStage), kUninstalled}));
  EXPECT_EQ(files_.DeleteAttempts(kNativeTarget), 3);
  EXPECT_EQ(files_.Content(kNativeTarget), std::nullopt);
}

TEST_F(SetupLogicTest, FailingExistenceTestStillEndsTheLoopAfterSixPasses) {
  files_.AddFile(kNativeTarget, "template");
  NoFileExists files(files_);
  Logic(files);
  EXPECT_EQ(Click(false), RunEnd::kWindowCloses);
  // The first delete removes the file. Each failed test makes a pass: the failure, then a
  // delete that finds nothing. After six passes the loop's test fails once more and ends
  // it; the verdict's test fails too and counts as "still there".
  const std::string no_test = StepFailed("Device I/O error", kDeleteStage);
  Prompts expected;
  for (int pass = 1; pass <= 6; ++pass) {
    expected.push_back(no_test);
    expected.push_back(StepFailed("File not found", kDeleteStage));
  }
  expected.push_back(no_test);
  expected.push_back(no_test);
  expected.push_back(kNotDeleted);
  expected.push_back(kDoubtful);
  EXPECT_EQ(Show(prompts()), Show(expected));
  EXPECT_EQ(files_.DeleteAttempts(kNativeTarget), 7);
  EXPECT_EQ(files_.Content(kNativeTarget), std::nullopt);
}

TEST_F(SetupLogicTest, MissingStartupFolderLeavesFilesAndWindow) {
  // The message shows the folder really looked for, and who can create it.
  const std::string mkdir = "mkdir -p '" + kNativeStartup + "' -";
  struct Case {
    bool install;
    bool office_writable;
    std::string who;
  };
  const Case cases[] = {
      {true, true, "- YOU CAN CREATE IT: " + mkdir},
      {false, true, "- YOU CAN CREATE IT: " + mkdir},
      {true, false, "- ONLY root CAN CREATE IT (INSTALLING THE orvel PACKAGE DOES): sudo " + mkdir},
  };
  for (const Case& c : cases) {
    const bool install = c.install;
    SCOPED_TRACE(c.who + (install ? " install" : " uninstall"));
    platform::MemoryFileSystem files;
    files.AddFile(kSource, "template");
    files.AddFile(kOffice + "/Other/KEO_WRDI_NEW.DOT", "elsewhere");
    files.SetFolderWritable(kOffice, c.office_writable);
    const auto box = std::make_shared<vb::ScriptedMessageBox>();
    vb::ScopedMessageBox scoped(box);
    logic_.reset();
    SetupLogic& logic = Logic(files);
    EXPECT_EQ(Click(install), RunEnd::kWindowStays);
    EXPECT_EQ(Show(box->prompts()),
              Show({" THE STARET-UP FOLDER DOES NOT EXISTS FOR THE USER " + c.who +
                    " THE FOLDER IS ..." + kNativeStartup + " PLEASE CORRECT & RE-TRY"}));
    EXPECT_FALSE(files.CreateFileSystemObject()->FolderExists(kNativeStartup));
    EXPECT_EQ(files.Content(kSource), "template");
    EXPECT_EQ(files.Content(kOffice + "/Other/KEO_WRDI_NEW.DOT"), "elsewhere");
    // The window is as it was: the same choice, Command1 still enabled, the same caption.
    EXPECT_EQ(logic.OPT_IN(), install);
    EXPECT_TRUE(logic.Command1_enabled());
    EXPECT_EQ(logic.Command1_caption(), install ? " INSTALL " : " UN-INSTALL ");
  }
  EXPECT_EQ(word_.running(), 0);
}

TEST_F(SetupLogicTest, FailingWordProcessorTouchesNoFile) {
  struct Case {
    std::string name;
    void (platform::FakeWordProcessor::*fail)(std::optional<vb::Error>);
    vb::Error error;
    std::string message;
  };
  const std::string tail = ". NO FILE HAS BEEN TOUCHED. PLEASE CORRECT & RE-TRY";
  const Case cases[] = {
      {"start", &platform::FakeWordProcessor::FailStart, vb::cannot_create_object(),
       "THE WORD PROCESSOR COULD NOT BE STARTED: ActiveX component can't create object" + tail},
      {"path", &platform::FakeWordProcessor::FailPath,
       vb::testing::InjectedError(-2147417851, "The server threw an exception."),
       "THE WORD PROCESSOR DID NOT TELL THE FOLDER OF ITS PROGRAM FILES: The server threw an "
       "exception." +
           tail},
      {"quit", &platform::FakeWordProcessor::FailQuit, vb::server_unavailable(),
       "THE WORD PROCESSOR COULD NOT BE TOLD TO QUIT: The remote server machine does not exist "
       "or is unavailable" +
           tail},
  };
  for (const bool install : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (install ? " install" : " uninstall"));
      platform::MemoryFileSystem files;
      files.AddFile(kSource, "template");
      files.AddFile(kNativeTarget, "old template");
      platform::FakeWordProcessor word(kOffice);
      (word.*c.fail)(c.error);
      const auto box = std::make_shared<vb::ScriptedMessageBox>();
      vb::ScopedMessageBox scoped(box);
      SetupLogic logic(Services{word, files, pump_, kProgramFolder});
      logic.Form_Activate();
      if (!install) logic.OPT_UN_Click();
      logic.Opt_accept_Click();
      EXPECT_EQ(logic.Command1_Click(), RunEnd::kWindowStays);
      EXPECT_EQ(Show(box->prompts()), Show({c.message}));
      EXPECT_EQ(files.Content(kNativeTarget), "old template");
      EXPECT_EQ(files.DeleteAttempts(kNativeTarget), 0);
      // No instance is left running.
      EXPECT_EQ(word.running(), 0);
    }
  }
}

TEST_F(SetupLogicTest, FileSystemObjectThatCannotBeCreatedTouchesNoFile) {
  files_.AddFile(kSource, "template");
  NoFileSystemObjects files(files_);
  Logic(files);
  EXPECT_EQ(Click(true), RunEnd::kWindowStays);
  EXPECT_EQ(Show(prompts()),
            Show({"THE FILE SYSTEM OBJECT COULD NOT BE CREATED: ActiveX component can't create "
                  "object. NO FILE HAS BEEN TOUCHED. PLEASE CORRECT & RE-TRY"}));
  EXPECT_EQ(files_.Content(kNativeTarget), std::nullopt);
}

// Linux lets a folder's name hold "\\": only the separators the run adds are read as such.
TEST_F(SetupLogicTest, BackslashesInFolderNamesAreKept) {
  const std::string office = "/opt/my\\office/program";
  const std::string program = "/opt/orvel\\1.0";
  platform::MemoryFileSystem files;
  files.AddFile(program + "/KEO_WRDI_NEW.dot", "template");
  files.AddFolder(office + "/Startup");
  platform::FakeWordProcessor word(office);
  for (const bool install : {true, false}) {
    SCOPED_TRACE(install ? "install" : "uninstall");
    SetupLogic logic(Services{word, files, pump_, program});
    logic.Form_Activate();
    if (!install) logic.OPT_UN_Click();
    logic.Opt_accept_Click();
    EXPECT_EQ(logic.Command1_Click(), RunEnd::kWindowCloses);
    EXPECT_EQ(logic.STARTUP_FOLDER(), office + "\\Startup\\");
    EXPECT_EQ(files.Content(office + "/Startup/KEO_WRDI_NEW.DOT"),
              install ? std::optional<std::string>("template") : std::nullopt);
  }
  EXPECT_EQ(Show(prompts()), Show({kInstalled, kUninstalled}));
}

TEST_F(SetupLogicTest, EveryClickStartsAndQuitsOneInstance) {
  // A first click stopped by the missing folder, a second after the folder was made.
  platform::MemoryFileSystem empty;
  empty.AddFile(kSource, "template");
  Logic(empty);
  EXPECT_EQ(Click(true), RunEnd::kWindowStays);
  empty.AddFolder(kNativeStartup);
  EXPECT_EQ(logic_->Command1_Click(), RunEnd::kWindowCloses);
  EXPECT_EQ(word_.started(), 2);
  EXPECT_EQ(word_.quit(), 2);
  EXPECT_EQ(empty.Content(kNativeTarget), "template");
  EXPECT_EQ(prompts().back(), kInstalled);
}

}  // namespace
}  // namespace setup
