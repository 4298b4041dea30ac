// The registrar's choice, its caption routine and its click run, over the process starter,
// the message pump and the process's message box.
#include "registrar/registrar_logic.h"

#include <utility>

#include "platform/command_line.h"
#include "vb/error.h"
#include "vb/msgbox.h"

namespace registrar {
namespace {

// The component path is quoted by the command-line rules, so that it stays one argument
// whatever it holds; a path without quotation marks is written between two marks as it is.
std::string CommandLine(std::string_view command, std::string_view folder, std::string_view file) {
  std::string path(folder);
  path += '\\';
  path += file;
  return std::string(command) + platform::QuoteArgument(path);
}

}  // namespace

std::string RegisterCommandLine(std::string_view folder, std::string_view file) {
  return CommandLine("regsvr32 ", folder, file);
}

std::string UnregisterCommandLine(std::string_view folder, std::string_view file) {
  return CommandLine("regsvr32 /U ", folder, file);
}

RegistrarLogic::RegistrarLogic(Services services, std::function<void()> close)
    : services_(std::move(services)), close_(std::move(close)) {}

void RegistrarLogic::Form_Activate() { OPT_RG(); }

void RegistrarLogic::OPT_REG_Click() {
  register_chosen_ = true;
  OPT_RG();
}

void RegistrarLogic::OPT_UNREG_Click() {
  register_chosen_ = false;
  OPT_RG();
}

// The cancel button has no action: clicking it does nothing, and the window stays as it is.
void RegistrarLogic::CMD_canc_Click() {}

void RegistrarLogic::OPT_RG() {
  command1_caption_ = register_chosen_ ? " REGISTER DLL" : " UN-REGISTER DLL";
}

void RegistrarLogic::Step(const std::function<void()>& step) {
  try {
    step();
  } catch (const vb::Error& error) {
    vb::MsgBox("ERROR ENCOUNTERED. ERROR IS.." + error.description() + ". CONTINUING FURTHER..");
  }
}

void RegistrarLogic::Command1_Click() {
  Step([] {
    vb::MsgBox(
        "THE DLL REGISTRATION HAS TO BESUCCESSFUL FOR WORKING OF VEK."
        "PLEASE ENSURE THAT YOU ARE RUNNING THIS WITH ADMIN PREVILAGES.");
  });
  const bool unregister = OPT_UNREG();
  for (const std::string_view file : kComponents) {
    Step([&] {
      const std::string folder = services_.program_folder();
      services_.starter.Start(unregister ? UnregisterCommandLine(folder, file)
                                         : RegisterCommandLine(folder, file));
    });
    Step([&] { services_.pump.DoEvents(); });
  }
  Step([&] { close_(); });
}

}  // namespace registrar
