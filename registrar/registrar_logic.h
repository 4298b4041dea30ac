// What the window FRM_REG of DLL_REGISTRAR does, apart from the window itself: the choice
// between registering and unregistering the three component files, the caption that the
// choice gives Command1 (OPT_RG), and the click run of Command1, which has the registration
// tool regsvr32 register or unregister each component file of the program's own folder.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/process.h"
#include "platform/program.h"

namespace registrar {

// The component files, in the order in which their commands are started.
inline constexpr std::array<std::string_view, 3> kComponents = {"IND_WORDS.dll", "INTL_WORDS.dll",
                                                                "OS_GUARD.dll"};

// "regsvr32 " (register) or "regsvr32 /U " (unregister), then the component's path `folder`
// + "\" + `file` as one argument: between quotation marks, with any quotation mark inside
// escaped (platform::QuoteArgument), so that no folder name can add or change arguments. The
// registration tool takes the "\" between the folder and the file name as a separator on
// every platform.
std::string RegisterCommandLine(std::string_view folder, std::string_view file);
std::string UnregisterCommandLine(std::string_view folder, std::string_view file);

// The services a run uses, all owned by the caller and outliving the logic.
struct Services {
  platform::ProcessStarter& starter;
  platform::MessagePump& pump;
  // The program's own folder without a final separator; may raise vb::Error.
  std::function<std::string()> program_folder;
};

class RegistrarLogic {
 public:
  // `close` closes the window, which ends the program.
  RegistrarLogic(Services services, std::function<void()> close);
  RegistrarLogic(const RegistrarLogic&) = delete;
  RegistrarLogic& operator=(const RegistrarLogic&) = delete;

  // Which option is chosen; exactly one of the two at any time, OPT_REG at start.
  bool OPT_REG() const { return register_chosen_; }
  bool OPT_UNREG() const { return !register_chosen_; }
  // The caption of Command1: empty until OPT_RG first runs.
  const std::string& Command1_Caption() const { return command1_caption_; }

  // The window's events.
  void Form_Activate();
  void OPT_REG_Click();
  void OPT_UNREG_Click();
  void CMD_canc_Click();
  // Shows the notice, starts the three commands of the chosen option in order, letting
  // pending window messages be processed once after each, and closes the window. A step
  // that fails shows the step-failure message and the run goes on with the next step.
  // Raises only when the step-failure message itself cannot be shown.
  void Command1_Click();

 private:
  // Sets the caption of Command1 from the chosen option.
  void OPT_RG();
  // Runs one step of the click run; a vb::Error it raises becomes the step-failure message.
  void Step(const std::function<void()>& step);

  Services services_;
  std::function<void()> close_;
  bool register_chosen_ = true;
  std::string command1_caption_;
};

}  // namespace registrar
