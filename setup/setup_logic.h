// What the installer's window Form1 does, apart from the window itself: the two pairs of
// options, the action button's caption and enabled state, and the click run that installs
// the template "KEO_WRDI_NEW.dot" into the word processor's startup folder or removes it
// from there. Every message goes through vb::MsgBox. The run names paths in its messages
// as it builds them, with "\" between the names it adds, and hands the machine the same
// paths with those separators, and only those, in the machine's form. The Qt window binds its
// controls to this class and shows its state; tests drive it directly over stand-in platforms.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/program.h"
#include "platform/word_application.h"

namespace setup {

// The platform services a run uses; they must outlive the logic.
struct Services {
  platform::WordProcessor& word;
  platform::FileSystem& files;
  platform::MessagePump& pump;
  std::string program_folder;  // the folder of ADDIN_SETUP, without a final separator
};

// What the window does once a click run is over.
enum class RunEnd {
  kWindowStays,   // the run stopped before touching a file; the window is as it was
  kWindowCloses,  // the run went through; the window closes and the program ends
};

class SetupLogic {
 public:
  explicit SetupLogic(Services services);
  SetupLogic(const SetupLogic&) = delete;
  SetupLogic& operator=(const SetupLogic&) = delete;
  ~SetupLogic();

  // The options: exactly one of each pair is chosen. At start OPT_IN and Opt_reject are.
  bool OPT_IN() const { return install_; }
  bool OPT_UN() const { return !install_; }
  bool Opt_accept() const { return accepted_; }
  bool Opt_reject() const { return !accepted_; }

  // Command1 as the window shows it. At start it is disabled, with its design caption.
  bool Command1_enabled() const { return command1_enabled_; }
  const std::string& Command1_caption() const { return command1_caption_; }

  // The window's events. A click on an option chooses it, then runs its routine.
  void Form_Activate();
  void OPT_IN_Click();
  void OPT_UN_Click();
  void Opt_accept_Click();
  void Opt_reject_Click();
  void CMD_canc_Click();
  // The click run. A disabled Command1 cannot be clicked: the window then stays and nothing
  // happens.
  RunEnd Command1_Click();

  // The startup folder found by the last GET_STARTUP that got as far; ends with "\".
  const std::string& STARTUP_FOLDER() const { return STARTUP_FOLDER_; }

 private:
  void UN_IN();
  bool GET_STARTUP();
  void Install();
  void Uninstall();
  // Runs one step of the click run; a failure shows the step-failure message and sets
  // ERR_FLAG. Returns whether the step went through.
  template <typename Step>
  bool RunStep(Step&& step);

  // The target path as the run names it in its messages, and as the machine has it.
  std::string TargetPath() const;
  std::string NativeTargetPath() const;
  std::string WhoMayCreate(const std::string& folder) const;

  Services services_;
  bool install_ = true;
  bool accepted_ = false;
  bool command1_enabled_ = false;
  std::string command1_caption_;

  std::unique_ptr<platform::WordApplication> WRD_APP_;
  std::string word_folder_;  // Application.Path, in the machine's own form
  std::string STARTUP_FOLDER_;
  std::string STAGE_TXT_;  // what the click run is doing, for the step-failure message
  bool ERR_FLAG_ = false;  // set by every step failure
};

}  // namespace setup
