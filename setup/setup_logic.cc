// The installer's window logic: the options, the action button, GET_STARTUP and the click
// run with its step-failure handling, its seven delete attempts and its messages.
#include "setup/setup_logic.h"

#include <exception>
#include <utility>

#include "vb/error.h"
#include "vb/integer.h"
#include "vb/msgbox.h"

namespace setup {
namespace {

constexpr char kTemplate[] = "KEO_WRDI_NEW.dot";
constexpr char kTarget[] = "KEO_WRDI_NEW.DOT";
constexpr char kStartup[] = "\\Startup\\";
constexpr int kRepeatedDeletes = 6;  // after the first attempt: seven in all

constexpr char kDesignCaption[] = "INSTALL  FUNCTION FIGURE TO TEXT (VEK)";
constexpr char kInstallCaption[] = " INSTALL ";
constexpr char kUninstallCaption[] = " UN-INSTALL ";

constexpr char kFolderMissing[] = " THE STARET-UP FOLDER DOES NOT EXISTS FOR THE USER ";
constexpr char kFolderIs[] = " THE FOLDER IS ...";
constexpr char kCorrectAndRetry[] = " PLEASE CORRECT & RE-TRY";

constexpr char kNotStarted[] = "THE WORD PROCESSOR COULD NOT BE STARTED";
constexpr char kNoPath[] = "THE WORD PROCESSOR DID NOT TELL THE FOLDER OF ITS PROGRAM FILES";
constexpr char kNoQuit[] = "THE WORD PROCESSOR COULD NOT BE TOLD TO QUIT";
constexpr char kNoFileSystemObject[] = "THE FILE SYSTEM OBJECT COULD NOT BE CREATED";
constexpr char kFolderNotChecked[] = "THE STARTUP FOLDER COULD NOT BE LOOKED FOR";
constexpr char kNothingTouched[] = ". NO FILE HAS BEEN TOUCHED.";

constexpr char kStepFailed[] = "ERROR IS ..";
constexpr char kWhile[] = ". WHILE ";

constexpr char kInstallFailed[] = " There were some Errors while Installling.";
constexpr char kInstalled[] = "WORD 'ORVEL' ADD-IN INSTALLED SUCCESSFULLY";
constexpr char kNotDeleted[] = "ERROR WHILE TRYING TO DELETE KEO_WRDI_NEW.DOT in start-up.";
constexpr char kUninstallDoubtful[] = "UNINSTALL MAY NOT BE SUCCESSFUL. YOU MAY TRY ONCE AGAIN";
constexpr char kUninstalled[] =
    "UNINSTALL SUCCESSFUL AS THE FILES TO BE REMOVED HAVE BEEN REMOVED.";

// The object a reference holds; a reference that holds nothing fails as the runtime does.
template <typename T>
T& Need(const std::unique_ptr<T>& reference) {
  if (!reference) throw vb::object_not_set();
  return *reference;
}

// Runs an operation inside GET_STARTUP; a failure shows which operation failed and why.
template <typename Operation>
bool Attempt(const char* which, Operation&& operation) {
  try {
    operation();
    return true;
  } catch (const std::exception& failure) {
    vb::MsgBox(std::string(which) + ": " + failure.what() + kNothingTouched + kCorrectAndRetry);
    return false;
  }
}

}  // namespace

SetupLogic::SetupLogic(Services services)
    : services_(std::move(services)), command1_caption_(kDesignCaption) {}

SetupLogic::~SetupLogic() = default;

void SetupLogic::Form_Activate() { UN_IN(); }

void SetupLogic::OPT_IN_Click() {
  install_ = true;
  UN_IN();
}

void SetupLogic::OPT_UN_Click() {
  install_ = false;
  UN_IN();
}

void SetupLogic::Opt_accept_Click() {
  accepted_ = true;
  command1_enabled_ = Opt_accept();
}

void SetupLogic::Opt_reject_Click() {
  accepted_ = false;
  command1_enabled_ = !Opt_reject();
}

// The button that declines the terms has no action: clicking it does nothing, and the
// window stays as it is.
void SetupLogic::CMD_canc_Click() {}

void SetupLogic::UN_IN() { command1_caption_ = OPT_IN() ? kInstallCaption : kUninstallCaption; }

std::string SetupLogic::TargetPath() const { return STARTUP_FOLDER_ + kTarget; }

std::string SetupLogic::NativeTargetPath() const {
  return platform::NativePath(word_folder_, kStartup + std::string(kTarget));
}

// The middle part of the folder-missing message: who can create the folder, and how.
std::string SetupLogic::WhoMayCreate(const std::string& folder) const {
  const platform::FolderCreator creator = services_.files.WhoMayCreate(folder);
  const std::string command = "mkdir -p '" + folder + "'";
  if (creator.this_user) return "- YOU CAN CREATE IT: " + command + " -";
  const std::string owner = creator.owner.empty() ? "ITS OWNER" : creator.owner;
  return "- ONLY " + owner + " CAN CREATE IT (INSTALLING THE orvel PACKAGE DOES): sudo " + command +
         " -";
}

// A failure here comes before the step-failure handling: one message, no file touched.
bool SetupLogic::GET_STARTUP() {
  const auto drop_instance = [this] { WRD_APP_.reset(); };
  if (!Attempt(kNotStarted, [this] { WRD_APP_ = services_.word.NewInstance(); })) {
    drop_instance();
    return false;
  }
  if (!Attempt(kNoPath,
               [this] {
                 word_folder_ = WRD_APP_->Path();
                 STARTUP_FOLDER_ = word_folder_ + kStartup;
               }) ||
      !Attempt(kNoQuit, [this] { WRD_APP_->Quit(); })) {
    drop_instance();
    return false;
  }
  services_.pump.DoEvents();

  // The folder really looked for: the office's own folder, then the separators added here.
  const std::string startup = platform::NativePath(word_folder_, kStartup);
  std::unique_ptr<platform::FileSystemObject> fso;
  bool exists = false;
  if (!Attempt(kNoFileSystemObject,
               [this, &fso] { fso = services_.files.CreateFileSystemObject(); }) ||
      !Attempt(kFolderNotChecked,
               [&fso, &exists, &startup] { exists = fso->FolderExists(startup); })) {
    return false;
  }
  if (exists) return true;
  vb::MsgBox(std::string(kFolderMissing) + WhoMayCreate(startup) + kFolderIs + startup +
             kCorrectAndRetry);
  return false;
}

template <typename Step>
bool SetupLogic::RunStep(Step&& step) {
  try {
    step();
    return true;
  } catch (const std::exception& failure) {
    vb::MsgBox(kStepFailed + std::string(failure.what()) + kWhile + STAGE_TXT_);
    ERR_FLAG_ = true;
    return false;
  }
}

RunEnd SetupLogic::Command1_Click() {
  if (!command1_enabled_ || !GET_STARTUP()) return RunEnd::kWindowStays;
  ERR_FLAG_ = false;
  if (OPT_IN()) {
    Install();
  } else {
    Uninstall();
  }
  return RunEnd::kWindowCloses;
}

void SetupLogic::Install() {
  const std::string source =
      platform::NativePath(services_.program_folder, "\\" + std::string(kTemplate));
  const std::string target = NativeTargetPath();
  STAGE_TXT_ = " FILE COPY " + services_.program_folder + "\\" + kTemplate + " ," + TargetPath();
  RunStep([&] { services_.files.FileCopy(source, target); });
  vb::MsgBox(ERR_FLAG_ ? kInstallFailed : kInstalled);
}

void SetupLogic::Uninstall() {
  const std::string target = NativeTargetPath();
  STAGE_TXT_.clear();
  ERR_FLAG_ = false;
  std::unique_ptr<platform::FileSystemObject> fso;
  RunStep([&] { fso = services_.files.CreateFileSystemObject(); });
  STAGE_TXT_ = " DELETING " + TargetPath();

  std::unique_ptr<platform::File> file;
  RunStep([&] { file = Need(fso).GetFile(target); });
  RunStep([&] { Need(file).Delete(); });
  vb::Integer counter = 0;
  for (;;) {
    // A failed existence test has shown its message; it still makes a pass of the loop.
    bool exists = true;
    RunStep([&] { exists = Need(fso).FileExists(target); });
    if (!exists || counter >= kRepeatedDeletes) break;
    counter += 1;
    RunStep([&] { Need(file).Delete(); });
  }

  // Only whether the file is still there decides; a failed test counts as still there.
  ERR_FLAG_ = false;
  bool still_there = true;
  RunStep([&] { still_there = Need(fso).FileExists(target); });
  if (still_there) {
    ERR_FLAG_ = true;
    vb::MsgBox(kNotDeleted);
  }
  vb::MsgBox(ERR_FLAG_ ? kUninstallDoubtful : kUninstalled);
}

}  // namespace setup
